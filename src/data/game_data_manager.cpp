// Slot keys, dates and the chunk framing. The slot codec and the new game are in
// game_data_manager_slot.cpp.
#include "data/game_data_manager.h"

#include <ctime>

#include "data/composite_format.h"
#include "data/console_log.h"
#include "host/kv_store.h"

namespace Orvel::Common {

std::string GameDataManager::GetDataPath(int index, bool legacyPath) {
  std::string name = CompositeFormat::format(SAVE_FILENAME, {index});
  if (legacyPath) return std::string(dataPath) + name;
  return std::string(dataPath) + "savedata" + "/" + name;
}

std::string GameDataManager::currentDateText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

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

void GameDataManager::saveChunk(const IGameDataItem& chunk, BinaryWriter& writer) {
  BinaryWriter inner;
  chunk.save(inner);
  writer.WriteInt32(static_cast<std::int32_t>(inner.Length()));
  writer.WriteBytes(inner.data());
}

void GameDataManager::readChunk(Catalog& catalog, IGameDataItem& chunk, BinaryReader& reader) {
  std::int32_t length = reader.ReadInt32();
  std::int64_t start = reader.Position();
  if (length < 0)
    throw DamagedSlotError("a chunk at byte " + std::to_string(start - 4) + " has a negative length (" +
                           std::to_string(length) + ")");
  if (length > reader.Remaining())
    throw DamagedSlotError("a chunk at byte " + std::to_string(start - 4) + " declares " + std::to_string(length) +
                           " bytes but only " + std::to_string(reader.Remaining()) + " follow");
  BinaryReader inner(reader.view(length));
  try {
    chunk.load(catalog, inner);
  } catch (const EndOfStreamError& e) {
    // A shorter chunk of an older version: the fields it lacks keep their defaults.
    ConsoleLog::writeLine(e.what());
  } catch (const FormatError& e) {
    // This player never writes a malformed text.
    throw DamagedSlotError(std::string("a chunk holds malformed data (") + e.what() + ")");
  }
  reader.Seek(start + length);
}

}  // namespace Orvel::Common
