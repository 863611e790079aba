// The slot codec, saving and loading a slot, and the new game.
#include <cstring>

#include "data/base64.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/new_game_settings.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "host/kv_store.h"

namespace Orvel::Common {

GameDataManager::GameDataManager() = default;
GameDataManager::~GameDataManager() = default;

void GameDataManager::inititalize(Catalog& catalog) {
  NewGameSettings settings = newGameSettingsOf(catalog);
  auto newParty = std::make_unique<GameData::Party>(catalog);
  // A GUID for which AddMember returns no hero is passed over, and the new game starts without
  // that member.
  for (const Guid& g : settings.party)
    if (GameData::Hero* h = newParty->AddMember(catalog.getItemFromGuid<Rom::Hero>(g))) h->consistency();
  newParty->SetMoney(settings.money);
  auto newSystem = std::make_unique<GameData::SystemData>();
  if (system) newSystem->copyConfigFrom(*system);
  auto newStart = std::make_unique<StartSettings>();
  newStart->map = settings.startMap;
  newStart->x = settings.startX;
  newStart->y = settings.startY;
  party = std::move(newParty);
  system = std::move(newSystem);
  start = std::move(newStart);
}

std::vector<std::uint8_t> GameDataManager::encodeSlot() const {
  BinaryWriter w;
  // The signature takes 8 bytes and the version 4, so the first chunk's length field is at byte
  // 12.
  for (std::uint8_t b : SIGNATURE) w.WriteByte(b);
  w.WriteInt32(CURRENT_DATA_VERSION);
  saveChunk(*party, w);
  saveChunk(*system, w);
  saveChunk(*start, w);
  return w.take();
}

// Works on a new manager throughout, so a failure discards the half-read state and touches no
// running play.
std::unique_ptr<GameDataManager> GameDataManager::decodeSlot(Catalog& catalog, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < SIGNATURE.size() || std::memcmp(bytes.data(), SIGNATURE.data(), SIGNATURE.size()) != 0)
    throw DamagedSlotError("the data does not start with \"ORVLDATA\"");
  BinaryReader r(bytes);
  r.Seek(static_cast<std::int64_t>(SIGNATURE.size()));
  if (r.Remaining() < 4) throw DamagedSlotError("the data ends inside the version number");
  std::int32_t version = r.ReadInt32();

  auto data = std::make_unique<GameDataManager>();
  data->party = std::make_unique<GameData::Party>(catalog);
  data->system = std::make_unique<GameData::SystemData>();
  data->start = std::make_unique<StartSettings>();
  // The system-data reader consults the version; it stays set only when the slot loads.
  const std::int32_t previous = sRecentDataVersion;
  sRecentDataVersion = version;
  try {
    const std::pair<const char*, IGameDataItem*> chunks[] = {
        {"party", data->party.get()}, {"system data", data->system.get()}, {"resume state", data->start.get()}};
    for (const auto& [name, chunk] : chunks) {
      // Checked here so that a missing length field is reported as damage under the chunk's name.
      if (r.Remaining() < 4) throw DamagedSlotError(std::string("the data ends before the ") + name + " chunk");
      try {
        readChunk(catalog, *chunk, r);
      } catch (const DamagedSlotError& e) {
        // Adds the chunk's name to the reason, as in "in the party chunk, a chunk at byte 12 has a
        // negative length (-1)". The new exception still passes through the outer handler, which
        // restores the version.
        throw DamagedSlotError(std::string("in the ") + name + " chunk, " + e.what());
      }
    }
  } catch (...) {
    sRecentDataVersion = previous;
    throw;
  }
  return data;
}

std::unique_ptr<GameDataManager> GameDataManager::decodeSlotText(Catalog& catalog, std::string_view text,
                                                                 std::string* error) {
  auto bytes = Base64::decode(text);
  try {
    if (!bytes) throw DamagedSlotError("the value is not Base64 text");
    // Only DamagedSlotError turns into a null result; other exceptions reach the caller. On
    // success error is not written.
    return decodeSlot(catalog, *bytes);
  } catch (const DamagedSlotError& e) {
    if (error != nullptr) *error = e.what();
  }
  return nullptr;
}

bool GameDataManager::Save(const GameDataManager& data, int index, host::KvStore& store) {
  // encodeSlot dereferences all three parts without a check, so an incomplete manager is turned
  // away here.
  if (!data.party || !data.system || !data.start) return false;
  std::string key = GetDataPath(index, false);
  // The slot is encoded before the store is touched, so an exception while encoding leaves both
  // keys alone. The text and its date are set before the single flush, which keeps them together.
  store.set(key, Base64::encode(data.encodeSlot()));
  store.set(key + std::string(SAVE_DATENAME), currentDateText());
  return store.flush();
}

bool GameDataManager::Save(const GameDataManager& data, int index) {
  host::KvStore* store = host::KvStore::shared();
  // Without a shared store the result is false, the same answer as for a refused write.
  return store != nullptr && Save(data, index, *store);
}

std::unique_ptr<GameDataManager> GameDataManager::Load(Catalog& catalog, int index, host::KvStore& store,
                                                       std::string* error) {
  std::string key = GetDataPath(index, false);
  std::optional<std::string> value = store.get(key);
  // A key that is absent means an empty slot, not an error: the caller gets a new game, nothing is
  // logged and error stays as it was.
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
    // The capture lives only in this block. Its lines are copied out before it ends, and the
    // writeLine calls below come after it, so they are not captured themselves.
    ConsoleLog::Capture capture;
    data = decodeSlotText(catalog, *value, &why);
    lines = capture.lines();
  }
  if (!data) {
    // The captured lines are dropped on this path, and the reason goes both to the log and to
    // error.
    ConsoleLog::writeLine("Save slot " + std::to_string(index) + " (" + key + ") is damaged: " + why + ".");
    if (error != nullptr) *error = why;
    return nullptr;
  }
  // The slot is whole, so the held-back lines are now written in their original order.
  for (const auto& line : lines) ConsoleLog::writeLine(line);
  return data;
}

std::unique_ptr<GameDataManager> GameDataManager::Load(Catalog& catalog, int index, std::string* error) {
  host::KvStore* store = host::KvStore::shared();
  // With no shared store there is nothing to read, so this counts as an empty slot and starts a
  // new game.
  if (store == nullptr) {
    auto data = std::make_unique<GameDataManager>();
    data->inititalize(catalog);
    return data;
  }
  return Load(catalog, index, *store, error);
}

}  // namespace Orvel::Common
