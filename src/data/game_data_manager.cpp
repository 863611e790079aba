// Slot keys, the chunk framing, the slot codec and the new game. What touches the store
// is in game_data_manager_store.cpp, so the codec links without it.
#include "data/game_data_manager.h"

#include <cstring>
#include <ctime>

#include "data/base64.h"
#include "data/catalog.h"
#include "data/composite_format.h"
#include "data/console_log.h"
#include "data/new_game_settings.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"

namespace Orvel::Common {

// Index 3 gives the file name Save_03.qsv, padded to two digits; legacyPath leaves out the
// savedata directory.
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
  // The text takes 19 characters and a terminator, so it fits the buffer.
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

void GameDataManager::saveChunk(const IGameDataItem& chunk, BinaryWriter& writer) {
  // The length stands before the bytes but is known only after saving, so the chunk goes to its
  // own buffer first. A chunk of 10 bytes takes 14 in the output.
  BinaryWriter inner;
  chunk.save(inner);
  writer.WriteInt32(static_cast<std::int32_t>(inner.Length()));
  writer.WriteBytes(inner.data());
}

void GameDataManager::readChunk(Catalog& catalog, IGameDataItem& chunk, BinaryReader& reader) {
  std::int32_t length = reader.ReadInt32();
  // Taken after the length is read, so start is the chunk's first byte and start - 4 in the
  // messages is its length field.
  std::int64_t start = reader.Position();
  if (length < 0)
    throw DamagedSlotError("a chunk at byte " + std::to_string(start - 4) + " has a negative length (" +
                           std::to_string(length) + ")");
  if (length > reader.Remaining())
    throw DamagedSlotError("a chunk at byte " + std::to_string(start - 4) + " declares " + std::to_string(length) +
                           " bytes but only " + std::to_string(reader.Remaining()) + " follow");
  // The inner reader sees this chunk's bytes alone, so a short chunk cannot run on into the next
  // one.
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
  // Moves to the declared end however much the chunk consumed, so unread extra bytes are skipped.
  // With the length field at byte 12 and a length of 40, start is 16 and reading goes on at 56.
  reader.Seek(start + length);
}

// Constructor and destructor are defined here because the unique_ptr members need the complete
// types, which the header only declares.
GameDataManager::GameDataManager() = default;
GameDataManager::~GameDataManager() = default;

// Everything is built in locals and moved into the members at the end, so an exception on the way
// leaves the current play state as it was.
void GameDataManager::inititalize(Catalog& catalog) {
  NewGameSettings settings = newGameSettingsOf(catalog);
  auto newParty = std::make_unique<GameData::Party>(catalog);
  for (const Guid& g : settings.party)
    if (GameData::Hero* h = newParty->AddMember(catalog.getItemFromGuid<Rom::Hero>(g))) h->consistency();
  newParty->SetMoney(settings.money);
  auto newSystem = std::make_unique<GameData::SystemData>();
  // Must come before system is replaced below; a manager without system data keeps the new
  // object's defaults.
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
  for (std::uint8_t b : SIGNATURE) w.WriteByte(b);
  w.WriteInt32(CURRENT_DATA_VERSION);
  // All three parts must be present. Their order is fixed by the format and must match the chunks
  // array in decodeSlot.
  saveChunk(*party, w);
  saveChunk(*system, w);
  saveChunk(*start, w);
  return w.take();
}

std::unique_ptr<GameDataManager> GameDataManager::decodeSlot(Catalog& catalog, std::span<const std::uint8_t> bytes) {
  // The size is tested first so that memcmp does not read past the end of short data.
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
  // Must be set before the chunks are read, since the system-data reader looks at it during its
  // load.
  sRecentDataVersion = version;
  try {
    const std::pair<const char*, IGameDataItem*> chunks[] = {
        {"party", data->party.get()}, {"system data", data->system.get()}, {"resume state", data->start.get()}};
    for (const auto& [name, chunk] : chunks) {
      if (r.Remaining() < 4) throw DamagedSlotError(std::string("the data ends before the ") + name + " chunk");
      try {
        readChunk(catalog, *chunk, r);
      } catch (const DamagedSlotError& e) {
        throw DamagedSlotError(std::string("in the ") + name + " chunk, " + e.what());
      }
    }
  } catch (...) {
    // Catches every exception type, so the old version number comes back whatever stopped the
    // load.
    sRecentDataVersion = previous;
    throw;
  }
  return data;
}

std::unique_ptr<GameDataManager> GameDataManager::decodeSlotText(Catalog& catalog, std::string_view text,
                                                                 std::string* error) {
  auto bytes = Base64::decode(text);
  try {
    // Thrown inside the try so that bad Base64 takes the same path to error as a damaged slot.
    if (!bytes) throw DamagedSlotError("the value is not Base64 text");
    return decodeSlot(catalog, *bytes);
  } catch (const DamagedSlotError& e) {
    if (error != nullptr) *error = e.what();
  }
  return nullptr;
}

}  // namespace Orvel::Common
