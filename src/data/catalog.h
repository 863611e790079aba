#pragma once
// The game database in memory: every record of the record files, by GUID and in load
// order, the project settings record and the registry of content packs.
//
// The catalog owns its records; lookups hand out pointers that stay valid until the record
// is replaced or deleted (the player does neither after the load) and may be null.
#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "data/game_settings.h"
#include "data/map.h"
#include "data/record_type.h"
#include "data/resource_item.h"
#include "data/rom_item.h"

namespace Orvel::Common {

class Catalog {
 public:
  enum class OVERWRITE_RULES { NEVER = 0, ALWAYS = 1, EQUAL_TO_IGNOREITEM = 2 };

  static constexpr std::string_view ROM_HEADER = "ORVEL";
  static constexpr std::string_view ROM_EXTENSION = ".qrm";
  static constexpr int GUID_SIZE = 16;
  static constexpr int GUID_STR_SIZE = 36;
  static constexpr std::int16_t ROM_VERSION = 9;
  static constexpr int RESULT_NOERROR = 0;
  static constexpr int RESULT_ERROR = -1;
  static constexpr int RESULT_IO_ERROR = 1;
  static constexpr std::string_view BACKUPDIR_PREFIX = "qels_backup_";

  static constexpr std::int16_t SIGNATURE_ROOT = 1;
  static constexpr std::int16_t SIGNATURE_SETTINGS = 256;
  static constexpr std::int16_t SIGNATURE_HERO = 512;
  static constexpr std::int16_t SIGNATURE_MAP = 768;
  static constexpr std::int16_t SIGNATURE_FIELD = 784;
  static constexpr std::int16_t SIGNATURE_MAPOBJECT_REF = 800;
  static constexpr std::int16_t SIGNATURE_STAIR_REF = 816;
  static constexpr std::int16_t SIGNATURE_ITEM = 1024;
  static constexpr std::int16_t SIGNATURE_SKILL = 1280;
  static constexpr std::int16_t SIGNATURE_BATTLE_COMMAND = 1536;
  static constexpr std::int16_t SIGNATURE_EVENT = 1792;
  static constexpr std::int16_t SIGNATURE_SCRIPT = 1808;
  static constexpr std::int16_t SIGNATURE_MONSTER = 2048;
  static constexpr std::int16_t SIGNATURE_EFFECT = 2304;
  static constexpr std::int16_t SIGNATURE_RESOURCE = 4352;
  static constexpr std::int16_t SIGNATURE_BGM = 4353;
  static constexpr std::int16_t SIGNATURE_SE = 4354;
  static constexpr std::int16_t SIGNATURE_MAPCHIP_OLD = 4355;
  static constexpr std::int16_t SIGNATURE_CHARACTER = 4356;
  static constexpr std::int16_t SIGNATURE_ICON = 4357;
  static constexpr std::int16_t SIGNATURE_MONSTER_IMG = 4358;
  static constexpr std::int16_t SIGNATURE_SPRITE = 4359;
  static constexpr std::int16_t SIGNATURE_WINDOW = 4360;
  static constexpr std::int16_t SIGNATURE_EFFECT_SOURCE = 4361;
  static constexpr std::int16_t SIGNATURE_SYSTEM_IMG = 4368;
  static constexpr std::int16_t SIGNATURE_BUILDING = 4369;
  static constexpr std::int16_t SIGNATURE_MAPITEM = 4370;
  static constexpr std::int16_t SIGNATURE_FACE = 4371;
  static constexpr std::int16_t SIGNATURE_BGS = 4372;
  static constexpr std::int16_t SIGNATURE_BATTLE_BG = 4373;
  static constexpr std::int16_t SIGNATURE_MAPCHIP = 4374;
  static constexpr std::int16_t SIGNATURE_ITEM_MODEL = 4375;
  static constexpr std::int16_t SIGNATURE_MAP_BG = 4376;
  static constexpr std::int16_t SIGNATURE_IGNORE = 4608;

  // One content pack.
  struct DlcInfo {
    Guid guid;
    std::string path;
    std::string name;
    bool allowExport = true;
    std::optional<std::vector<Guid>> disallowExportGuidList;
    friend bool operator==(const DlcInfo&, const DlcInfo&) = default;
  };

  // Sets the reading version for a scope and puts the old one back.
  class RomVersionScope {
   public:
    explicit RomVersionScope(std::int32_t version) : saved_(sRomVersion) { sRomVersion = version; }
    ~RomVersionScope() { sRomVersion = saved_; }
    RomVersionScope(const RomVersionScope&) = delete;
    RomVersionScope& operator=(const RomVersionScope&) = delete;

   private:
    std::int32_t saved_;
  };

  Catalog();
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  // ---- reading ----
  // Reads one record file. 0 when it was read (also when it ended early), -1 when it was
  // rejected (bad magic, newer version). fileName only names the file in log lines.
  int load(std::span<const std::uint8_t> file, OVERWRITE_RULES overwrite, std::string_view fileName = {});
  // Reads the whole file set of the game through the packaged file system; returns 0.
  // The files are parsed on loadThreads threads and added in the set's order, so the
  // catalog, its log lines and its missing list come out the same for any count.
  int load(bool autoAddNewResource, const std::optional<std::string>& useBackup);
  void loadSystemContainer(BinaryReader& reader);
  // Reads the list and keeps nothing of it.
  static void loadMissingRomList(BinaryReaderWrapper& reader);
  static void resetCurrentRomVersion() { sRomVersion = ROM_VERSION; }
  void reportProgress(const std::string& path);

  // ---- the signature table ----
  // Null (with a log line) when no class is given.
  static std::unique_ptr<Rom::RomItem> createItem(const RecordType* type);
  static std::optional<std::int16_t> getSignatureFromType(std::type_index type);
  template <class T>
  static std::optional<std::int16_t> getSignatureFromType() {
    return getSignatureFromType(std::type_index(typeid(T)));
  }
  static const RecordType* getTypeFromSignature(std::int16_t signature);
  // The table entry of a record's exact class; null for a class not in the table.
  static const RecordType* getTypeOf(const Rom::RomItem& item);
  // Reads an int16 signature: its class, or null when it is unknown.
  static const RecordType* getType(BinaryReader& reader);
  static void writeType(BinaryWriter& writer, const RecordType& currentCategory);
  static std::string getRomFileName(const RecordType& type);

  // ---- writing ----
  int save(const std::vector<Rom::RomItem*>& romList, BinaryWriter& stream, bool writeMissingRomList);
  int save(BinaryWriter& stream);  // every record in catalog order, no missing-record list
  void saveSystemContainer(BinaryWriter& writer);
  void saveMissingRomList(BinaryWriter& writer);

  // ---- adding and removing ----
  // Registers a record; returns it, or null when it was dropped (empty GUID, GUID taken).
  Rom::RomItem* addItem(std::unique_ptr<Rom::RomItem> item, OVERWRITE_RULES overwrite);
  void deleteItem(const Rom::RomItem* item);
  void deleteItem(const Guid& guid);
  void appendItem(const Rom::RomItem* oldItem, std::unique_ptr<Rom::RomItem> newItem);
  void clear(bool userResOnly);
  template <class T>
  void sort() {
    auto list = getFilteredItemList<T>(true);
    sortRecords(std::vector<Rom::RomItem*>(list.begin(), list.end()));
  }
  void reorder(const std::vector<const Rom::RomItem*>& order);
  // Deletes the record and leaves a tombstone with its GUID and name.
  void deleteAndIgnoreItem(const Rom::RomItem* rom);
  // Reads one record file of the shared system resources again; its records replace the
  // tombstones of their GUIDs.
  void restoreSystemResources(const std::string& fileName);

  // ---- queries ----
  // Null for an absent GUID and, unless includeIgnoreItem, for a tombstone.
  Rom::RomItem* getItemFromGuid(const Guid& guId, bool includeIgnoreItem = false) const;
  template <class T>
  T* getItemFromGuid(const Guid& guId) const {
    return dynamic_cast<T*>(getItemFromGuid(guId, false));
  }
  // First record of class T (or derived) whose name is exactly name.
  template <class T>
  T* getItemFromName(std::string_view name) const {
    for (const auto& item : itemList)
      if (auto* t = dynamic_cast<T*>(item.get()); t != nullptr && item->name == name) return t;
    return nullptr;
  }
  // First resource record one of whose asset paths denotes the same file, letter case aside.
  Rom::ResourceItem* getItemFromPath(std::string_view path) const;
  // Records of class T (or derived) in catalog order. For T = Map and excludeReadOnlyMap,
  // the maps of the shared system resources are left out.
  template <class T>
  std::vector<T*> getFilteredItemList(bool excludeReadOnlyMap) const {
    std::vector<T*> out;
    for (const auto& item : itemList) {
      T* t = dynamic_cast<T*>(item.get());
      if (t == nullptr) continue;
      if constexpr (std::is_same_v<T, Rom::Map>) {
        if (excludeReadOnlyMap && t->isReadOnly()) continue;
      }
      out.push_back(t);
    }
    return out;
  }
  template <class T>
  std::vector<T*> getFilteredItemList(std::string_view option) const {
    std::vector<T*> out;
    std::string opt(option);
    for (const auto& item : itemList)
      if (T* t = dynamic_cast<T*>(item.get()); t != nullptr && t->isOptionMatched(opt)) out.push_back(t);
    return out;
  }
  template <class T>
  std::vector<T*> getFilteredItemList(const char* option) const {
    return getFilteredItemList<T>(std::string_view(option));
  }
  template <class T>
  T* findFirstItem() const {
    for (const auto& item : itemList)
      if (T* t = dynamic_cast<T*>(item.get())) return t;
    return nullptr;
  }
  // Null for an index outside the list.
  Rom::RomItem* getItemFromIndex(int idx) const;
  const std::vector<std::unique_ptr<Rom::RomItem>>& getFullList() const { return itemList; }
  // The project settings; a default record is made and added when the data holds none.
  Rom::GameSettings* getGameSettings();
  std::vector<DlcInfo> getUsingDlcInfoList();
  std::vector<Rom::RomItem*> getEventRomList(const Guid& evRef) const;
  Rom::ResourceItem* getRemovedRomInfo(const Guid& guid) const;
  // Resource records set aside because their asset file was missing, in the order met.
  const std::vector<std::unique_ptr<Rom::ResourceItem>>& getMissingItemList() const { return missingItemList; }

  // ---- content packs ----
  static void createDlcList(bool jpPreferred);
  static const DlcInfo* findDlc(const Guid& guid);

  std::int32_t romVersion = ROM_VERSION;
  std::int32_t lastUsedSwitch = 0;
  std::int32_t currentProgress = 0;
  std::int32_t maxProgress = 0;
  // Threads that parse the record files of a file-set load: 0 takes one per core (at most
  // one per file), 1 parses them on the calling thread.
  int loadThreads = 0;

  static inline Catalog* sInstance = nullptr;
  // The version of the record file being read. Each thread reads files with its own, so
  // the file-set load's parsing threads share nothing while they parse.
  static inline thread_local std::int32_t sRomVersion = 0;
  static inline std::string sResourceDir = ".\\";
  static inline std::optional<std::string> sCommonResourceDir;
  static inline std::function<bool(int, int, const std::string&)> sProgressListener;
  static inline std::optional<std::string> sDlcDir;
  // Content packs in the order found (at most one per GUID).
  static inline std::vector<DlcInfo> sDlcDictionary;
  // Puts every static of the catalog back as the program starts.
  static void reset() {
    sInstance = nullptr;
    sRomVersion = 0;
    sResourceDir = ".\\";
    sCommonResourceDir.reset();
    sProgressListener = nullptr;
    sDlcDir.reset();
    sDlcDictionary.clear();
  }

 private:
  // One record file read without touching any catalog: what adding it takes, in file order.
  struct ParsedFile {
    struct Record {
      std::unique_ptr<Rom::RomItem> item;
      Guid guid;             // the item's, taken while it is fresh in the cache
      bool missing = false;  // a resource record whose asset file is absent
    };
    int result = RESULT_NOERROR;
    bool headerRead = false;        // the magic was there: the reading version ends at 9
    bool takesSettings = false;     // the read ran to the end: the first settings record is taken
    bool versionFromStart = false;  // the container held no version: records were read under the one before
    std::optional<std::int32_t> romVersion;
    std::optional<std::int32_t> lastUsedSwitch;
    std::vector<Record> records;
    std::vector<std::string> log;      // standard-output lines, in order
    std::vector<std::string> hostLog;  // host log lines, in order
    Guid lastGuid, lastEventGuid;      // the reading state the file left
    std::string lastEventName;
    std::exception_ptr failure;  // a failure the reader does not handle, passed on when added
  };
  // One file of a file-set load.
  struct FileJob {
    std::string path;
    ResourceSource source;
    bool reportProgress;
  };

  static ParsedFile readFile(std::span<const std::uint8_t> file, std::string_view fileName);
  static ParsedFile readJob(const FileJob& job, std::int32_t startVersion, bool freshState);
  int addFile(ParsedFile& parsed, OVERWRITE_RULES overwrite);
  // addItem for an item whose GUID is known: the item itself is touched only on a clash.
  Rom::RomItem* addItemWithGuid(std::unique_ptr<Rom::RomItem> item, const Guid& guid, OVERWRITE_RULES overwrite);
  std::vector<FileJob> listFileSet(const std::string& dir, bool withMapFolder, ResourceSource source,
                                   bool reportEach) const;
  void readFileSet(const std::vector<FileJob>& jobs);
  void sortRecords(std::vector<Rom::RomItem*> list);
  void removeFromList(const Rom::RomItem* item);

  std::vector<std::unique_ptr<Rom::RomItem>> itemList;
  std::vector<std::unique_ptr<Rom::ResourceItem>> missingItemList;
  std::unordered_map<Guid, Rom::ResourceItem*> missingItemDic;
  // The records by their own GUID, which does not change while the catalog holds them, so
  // the table holds only pointers.
  struct ByGuid {
    std::size_t operator()(const Guid& g) const {
      // Two multiply-xor rounds over the 16 bytes: enough for GUIDs, random or counted.
      std::uint64_t lo, hi;
      std::memcpy(&lo, g.ToByteArray().data(), 8);
      std::memcpy(&hi, g.ToByteArray().data() + 8, 8);
      std::uint64_t h = (lo ^ (hi * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
      h *= 0x94D049BB133111EBull;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  // Keyed by a copy of each record's GUID: growing and probing never touch the records,
  // which a large load has long pushed out of the cache when it adds them.
  absl::flat_hash_map<Guid, Rom::RomItem*, ByGuid> itemDic;
  Rom::GameSettings* gameSettings = nullptr;
};

}  // namespace Orvel::Common
