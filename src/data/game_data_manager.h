#pragma once
// The owner of one play's mutable state (party, system data, resume state): new-game
// set-up from the project settings, and the save slots in the persistent store.
//
// A slot is the Base64 text of "ORVLDATA", an int32 version and three length-prefixed
// chunks (party, system data, resume state) under the key "savedata/Save_NN.qsv", with
// its save date under the same key + ".date". Both are written in one transaction.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_data_item.h"

namespace host {
class KvStore;
}

namespace Orvel::Common {

class Catalog;
class StartSettings;
namespace GameData {
class Party;
class SystemData;
}  // namespace GameData

class GameDataManager {
 public:
  static constexpr std::string_view SAVE_FILENAME = "Save_{0:D2}.qsv";
  static constexpr std::string_view SAVE_DATENAME = ".date";
  static constexpr std::int32_t CURRENT_DATA_VERSION = 1;
  static constexpr std::array<std::uint8_t, 8> SIGNATURE{'O', 'R', 'V', 'L', 'D', 'A', 'T', 'A'};
  // Prefix of every slot key.
  static constexpr std::string_view dataPath = "";

  // The version of the slot read last (0 before any); the system-data reader consults it.
  static inline std::int32_t sRecentDataVersion = 0;
  static void reset() { sRecentDataVersion = 0; }

  GameDataManager();  // no party, system data or resume state yet
  ~GameDataManager();
  GameDataManager(const GameDataManager&) = delete;
  GameDataManager& operator=(const GameDataManager&) = delete;

  static void InititalizeAccount() {}

  // Replaces the play state by a new game's; the player's options survive.
  void inititalize(Catalog& catalog);

  static std::string GetDataPath(int index, bool legacyPath);

  // Writes slot index and its date in one transaction and flushes the store. False when
  // the store refused it (the previous slot stays) or the manager holds no play state.
  static bool Save(const GameDataManager& data, int index, host::KvStore& store);
  static bool Save(const GameDataManager& data, int index);  // the player's store

  // A new manager: the slot's play state, or a new game when the slot is empty. Null for
  // a damaged slot, with one log line and the reason in error; nothing else changes.
  static std::unique_ptr<GameDataManager> Load(Catalog& catalog, int index, host::KvStore& store,
                                               std::string* error = nullptr);
  static std::unique_ptr<GameDataManager> Load(Catalog& catalog, int index, std::string* error = nullptr);

  // The stored date text of a slot: empty without a slot, the current time when the slot
  // has no date.
  static std::string LoadDate(int idx, const host::KvStore& store);
  static std::string LoadDate(int idx);

  // The slot's bytes before Base64, and back. decodeSlot throws DamagedSlotError; it sets
  // sRecentDataVersion only when the whole slot was read.
  std::vector<std::uint8_t> encodeSlot() const;
  static std::unique_ptr<GameDataManager> decodeSlot(Catalog& catalog, std::span<const std::uint8_t> bytes);
  // The stored text form of a slot: Base64 first. Null for a damaged value (reason in
  // error); logs nothing.
  static std::unique_ptr<GameDataManager> decodeSlotText(Catalog& catalog, std::string_view text, std::string* error);

  // One nested play-state chunk: int32 length, then the chunk's bytes. Reading parses the
  // chunk from exactly its bytes; one that ends early is logged and keeps what it read.
  // A negative length or one beyond the data makes the slot damaged.
  static void saveChunk(const IGameDataItem& chunk, BinaryWriter& writer);
  static void readChunk(Catalog& catalog, IGameDataItem& chunk, BinaryReader& reader);

  // The current local time in the stored date form ("2024-03-07 18:05:09").
  static std::string currentDateText();

  std::unique_ptr<GameData::Party> party;
  std::unique_ptr<GameData::SystemData> system;
  std::unique_ptr<StartSettings> start;
};

}  // namespace Orvel::Common
