// Saving and loading slots in the persistent store.
#include "data/base64.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "host/kv_store.h"

namespace Orvel::Common {

// The slot key alone decides whether a slot exists: without it the result is empty, even if a date
// entry were still stored. A slot that has no date entry reports the current date text instead of
// an empty string, so a caller can read empty as "no save here".
std::string GameDataManager::LoadDate(int idx, const host::KvStore& store) {
  std::string key = GetDataPath(idx, false);
  if (!store.contains(key)) return "";
  if (auto date = store.get(key + std::string(SAVE_DATENAME))) return *date;
  return currentDateText();
}

std::string GameDataManager::LoadDate(int idx) {
  const host::KvStore* store = host::KvStore::shared();
  return store != nullptr ? LoadDate(idx, *store) : std::string();
}

// Refuses before touching the store when the party, system or start part is missing, so an
// existing slot is not overwritten by half a game. The result is that of the flush, which comes
// after both entries are set.
bool GameDataManager::Save(const GameDataManager& data, int index, host::KvStore& store) {
  if (!data.party || !data.system || !data.start) return false;
  std::string key = GetDataPath(index, false);
  store.set(key, Base64::encode(data.encodeSlot()));
  store.set(key + std::string(SAVE_DATENAME), currentDateText());
  return store.flush();
}

bool GameDataManager::Save(const GameDataManager& data, int index) {
  host::KvStore* store = host::KvStore::shared();
  return store != nullptr && Save(data, index, *store);
}

// A missing slot is not an error: it yields a freshly initialised game. Null is returned just for
// a slot that exists but can't be decoded, and then the reason goes to error if given.
std::unique_ptr<GameDataManager> GameDataManager::Load(Catalog& catalog, int index, host::KvStore& store,
                                                       std::string* error) {
  std::string key = GetDataPath(index, false);
  std::optional<std::string> value = store.get(key);
  if (!value) {
    auto data = std::make_unique<GameDataManager>();
    data->inititalize(catalog);
    return data;
  }
  // The lines of chunks that ended early are kept back until the slot is known to be
  // whole: a damaged slot reports one line only.
  std::vector<std::string> lines;
  std::string why;
  std::unique_ptr<GameDataManager> data;
  {
    ConsoleLog::Capture capture;
    data = decodeSlotText(catalog, *value, &why);
    lines = capture.lines();
  }
  if (!data) {
    ConsoleLog::writeLine("Save slot " + std::to_string(index) + " (" + key + ") is damaged: " + why + ".");
    if (error != nullptr) *error = why;
    return nullptr;
  }
  for (const auto& line : lines) ConsoleLog::writeLine(line);
  return data;
}

std::unique_ptr<GameDataManager> GameDataManager::Load(Catalog& catalog, int index, std::string* error) {
  host::KvStore* store = host::KvStore::shared();
  // Without a shared store, loading acts as for an empty slot.
  if (store == nullptr) {
    auto data = std::make_unique<GameDataManager>();
    data->inititalize(catalog);
    return data;
  }
  return Load(catalog, index, *store, error);
}

}  // namespace Orvel::Common
