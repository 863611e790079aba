#pragma once
// The stored record of one map: its cell grids of heights and chip keys, the chip and stair
// palettes that give those keys meaning, the placements of events, map objects and stairs,
// groups of objects, and the map's battle, light, fog, sky, weather, camera and sound
// settings; with the versioned body reader (layouts 1 to 8) and the writer (layout 8), the
// palettes' fallback to a legacy chip bank, the process-wide cache of built terrain vertex
// lists and the battle-background conversion between 2D and 3D battles.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/camera_settings.h"
#include "data/ordered_map.h"
#include "data/rom_item.h"
#include "xna/color.h"
#include "xna/rectangle.h"
#include "xna/vector2.h"
#include "xna/vector3.h"
#include "xna/vector4.h"

namespace Orvel::Common {
class Catalog;
}

namespace Orvel::Common::Rom {

class Map : public RomItem {
 public:
  static constexpr int nowVersion = 8;
  static constexpr int MAX_CACHE_NUM = 512;
  static constexpr int maxAreaBattleSettings = 999;
  static constexpr int maxEncounts = 999;
  static constexpr int minEncountSteps = 1;
  static constexpr int maxEncountSteps = 100;
  static constexpr int defaultEncountSteps = 20;
  static constexpr int defaultEncountMinStepPercent = 75;
  static constexpr int defaultEncountMaxStepPercent = 125;
  static constexpr int defaultEncountMinSteps = 15;
  static constexpr int defaultEncountMaxSteps = 25;
  static constexpr int defaultEncountPercent = 100;
  static constexpr int defaultMaxMonsters = 3;
  static constexpr int defaultEncountWeight = 10;
  static constexpr int TERRAIN_DEFAULT_WIDTH = 30;
  static constexpr int TERRAIN_DEFAULT_HEIGHT = 30;
  static constexpr int DEFAULT_WIDTH = 20;
  static constexpr int DEFAULT_HEIGHT = 12;
  static constexpr int MAXMAPSIZE = 256;
  static constexpr int ILLEGAL_STAIR_STAT = -100;
  static constexpr const char* READ_ONLY_CATEGORY = "!ReadOnly";
  // Palette keys lie in 0..PALETTE_KEY_COUNT - 1 (the writer's usage tables).
  static constexpr int PALETTE_KEY_COUNT = 32767;
  // The oldest layout holds at most this many encounter entries.
  static constexpr int MAX_OLD_ENCOUNTS = 64;

  enum class CameraControlMode : std::int32_t { UNKNOWN = -1, NORMAL = 0, VIEW = 1, NUM = 2 };
  enum class OutsideType : std::int32_t { NOTHING = 0, REPEAT = 1, MAPCHIP = 2 };
  enum class BgType : std::int32_t { COLOR = 0, MODEL = 1 };
  enum class EnvironmentEffectType : std::int32_t {
    NONE = 0,
    RAIN = 1,
    SNOW = 2,
    STORM = 3,
    MIST = 4,
    COLD_WIND = 5,
    CONFETTI = 6
  };

  // One value per cell, indexed [x, z]; kept with x varying fastest, as the file lists them.
  // The file holds each value in 16 bits (8 in old versions), and so does the grid: the
  // grids are most of a map record's memory.
  class Grid {
   public:
    using Cell = std::int16_t;
    Grid() = default;
    Grid(int width, int depth, Cell fill)
        : width_(width),
          depth_(depth),
          cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(depth), fill) {}
    int GetLength(int dimension) const { return dimension == 0 ? width_ : depth_; }
    // Unchecked: callers test the bounds (the record's accessors do).
    Cell& operator()(int x, int z) { return cells_[index(x, z)]; }
    Cell operator()(int x, int z) const { return cells_[index(x, z)]; }
    const std::vector<Cell>& cells() const { return cells_; }
    std::vector<Cell>& cells() { return cells_; }
    friend bool operator==(const Grid&, const Grid&) = default;

   private:
    std::size_t index(int x, int z) const {
      return static_cast<std::size_t>(z) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int depth_ = 0;
    std::vector<Cell> cells_;
  };

  // Key of the terrain vertex cache: a map and a cluster column and row.
  struct CacheInfo {
    Guid guid;
    int x = 0;
    int y = 0;
    friend bool operator==(const CacheInfo&, const CacheInfo&) = default;
    struct Hash {
      std::size_t operator()(const CacheInfo& c) const noexcept {
        return std::hash<Guid>()(c.guid) ^ (static_cast<std::size_t>(c.x) + static_cast<std::size_t>(c.y) * 256u);
      }
    };
  };

  // A terrain vertex as the cache keeps it. The data layer sits below the binding and cannot
  // name the binding's VertexPositionNormalTexture2Color; these are its fields in its order
  // (colour r, g, b, a; normal; position; two texture coordinates), which the binding
  // converts from and to.
  struct CacheVertex {
    xna::Vector4 color;
    xna::Vector3 normal;
    xna::Vector3 pos;
    xna::Vector2 tc;
    xna::Vector2 tc2;
  };
  using VertexList = std::vector<CacheVertex>;

  // A placement on a cell; y is the cell's z.
  struct MapObjectBase {
    std::int32_t x = 0;
    std::int32_t y = 0;
  };

  struct EventRef : MapObjectBase {
    Guid guId;               // the Rom.Event record
    std::int32_t prevX = 0;  // a previous cell, not stored
    std::int32_t prevY = 0;
  };

  // Also a record class of its own in the signature table (its base part only); inside a
  // map its guId is the map-object resource it places.
  class MapObjectRef : public RomItem, public MapObjectBase {
   public:
    std::int32_t r = 0;  // quarter turns
  };

  // Also a record class of its own in the signature table (its base part only).
  class StairRef : public RomItem, public MapObjectBase {
   public:
    std::int32_t gfxId = 0;  // stair palette key
    std::int32_t stat = ILLEGAL_STAIR_STAT;
  };

  // Members are stored as indices into currentMap's object list; its own GUID and name are
  // never stored (each load gives it a fresh GUID).
  class ObjectGroup : public RomItem {
   public:
    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    // The map whose objects the group being read or written refers to; set only around the
    // groups of one Map::load or Map::save, on the thread doing it (record files are parsed
    // on several).
    static inline thread_local Map* currentMap = nullptr;
    static void reset() { currentMap = nullptr; }

    std::vector<std::shared_ptr<MapObjectRef>> mapobjects;  // the same objects as the map's
  };

  struct Encount {
    std::int32_t weight = defaultEncountWeight;
    Guid enemy;  // a Rom.Monster record
  };

  class BattleSetting : public RomItem {
   public:
    BattleSetting() = default;
    // Chunk form: the base part, then the raw form.
    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;
    // Raw form; the two step values are clamped to 1..100 and put in order.
    virtual void Load(BinaryReader& reader);

    // The shared empty setting (zero steps, chance, monsters and stage centre), made at the
    // first call.
    static BattleSetting& Empty();
    static void reset();  // forgets the shared empty setting

    // The entries whose enemy is a monster record of the catalog, in order.
    std::vector<Encount> getAvailableEncounts(const Catalog& catalog) const;
    int getAvailableMonsterCount(const Catalog& catalog) const;

    std::int32_t encountMinSteps = defaultEncountMinSteps;
    std::int32_t encountMaxSteps = defaultEncountMaxSteps;
    std::int32_t encountPercent = defaultEncountPercent;
    std::vector<Encount> encounts;
    std::int32_t maxMonsters = defaultMaxMonsters;
    Guid battleBg;  // a 2D BattleBackground resource or a map used as 3D stage
    std::int32_t battleBgCenterX = 0;
    std::int32_t battleBgCenterY = 0;
    bool useDefaultBattleBgm = true;
    Guid battleBgm;
    Guid battleBgs;

   protected:
    void saveRaw(BinaryWriter& writer) const;
  };

  class AreaBattleSetting : public BattleSetting {
   public:
    // The whole battle setting chunk body, then the rectangle and the flag.
    void save(BinaryWriter& writer) override;
    void Load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;

    bool enable = true;
    xna::Rectangle areaRect;  // in cells
  };

  Map();
  ~Map() override;

  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  bool isOptionMatched(const std::string& option) const override { return category == option; }
  void describe(FieldSink& sink) const override;

  // ---- grid ----
  bool HasCategory() const { return !category.empty(); }
  int Width() const { return heightMap.GetLength(0); }
  int Height() const { return heightMap.GetLength(1); }
  bool outOfData(int x, int z) const { return x < 0 || z < 0 || x >= Width() || z >= Height(); }
  bool InnerOfData(int x, int z) const { return !outOfData(x, z); }
  // 0 outside the grid (no wrapping: the live map wraps repeating maps itself).
  int getTerrainAttrib(int x, int z) const { return outOfData(x, z) ? 0 : attribMap(x, z); }
  int getTerrainHeight(int x, int z) const { return outOfData(x, z) ? 0 : heightMap(x, z); }
  // Nothing outside the grid.
  void setTerrain(int x, int z, int attrib, int height);
  void setTerrainAttrib(int x, int z, int attrib);
  void setTerrainHeight(int x, int z, int height);
  // New w x h grids keeping the overlapping cells; new cells key 0, height 1. Sizes below 1
  // count as 1. Placements and palettes are not touched.
  void setSize(int w, int h);

  // ---- placements (the record's own lists; removal is by identity) ----
  void addMapObject(std::shared_ptr<MapObjectRef> obj);
  void removeMapObject(const MapObjectRef* obj);
  MapObjectRef* getMapObject(int index) const;
  int getMapObjectNum() const { return static_cast<int>(mapobjects.size()); }
  void addStair(std::unique_ptr<StairRef> stair);
  void removeStair(const StairRef* stair);
  StairRef* getStair(int index) const;
  void addEvent(std::unique_ptr<EventRef> ev);
  void removeEvent(const EventRef* ev);
  EventRef* getEvent(int index) const;
  EventRef* getEvent(int x, int z) const;  // the first in list order on that cell
  EventRef* getEvent(const Guid& guid) const;
  std::vector<std::unique_ptr<EventRef>>& getEvents() { return events; }
  const std::vector<std::unique_ptr<EventRef>>& getEvents() const { return events; }

  void setToReadOnly() { category = READ_ONLY_CATEGORY; }
  bool isReadOnly() const { return category == READ_ONLY_CATEGORY; }

  // ---- palettes ----
  // The record's own palette, filled from the legacy chip bank (chipSet) while it is empty.
  OrderedMap<int, Guid>& getChipList();
  OrderedMap<int, Guid>& getStairList();
  OrderedMap<Guid, int>& getChipListRev();
  OrderedMap<Guid, int>& getStairListRev();

  // ---- terrain vertex cache (process-wide, keyed by this record's GUID) ----
  // Stores the list as the newest; past MAX_CACHE_NUM lists the one stored longest ago goes.
  void setCache(int x, int z, std::shared_ptr<VertexList> list);
  // The very list stored, or null; reading does not make it newer.
  std::shared_ptr<VertexList> getCache(int x, int z) const;
  void clearCache();
  static void clearAllCaches();
  // Clears every piece of static state of the record class (cache, group map, empty setting).
  static void reset();

  // ---- battle backgrounds ----
  // The background to use for battleBg in the project's battle form; changes nothing.
  static Guid doConvertBattleBg(Catalog& catalog, const Guid& battleBg);
  // Converts the setting's background and stores the result back into it.
  static Guid getBattleBg(Catalog& catalog, BattleSetting& inBattleSetting);

  // Legacy background ids 0..6 to sky model records.
  static const std::array<Guid, 7> MAPBG_DICT_ID_TO_GUID;
  static const Guid DEFAULT_3D_BATTLEBG;
  static const std::unordered_map<Guid, Guid> BATTLEBG_DICT_2D_TO_3D;
  static const std::unordered_map<Guid, Guid> BATTLEBG_DICT_3D_TO_2D;

  // ---- fields, in declaration order ----
  Grid heightMap{TERRAIN_DEFAULT_WIDTH, TERRAIN_DEFAULT_HEIGHT, 1};
  Grid attribMap{TERRAIN_DEFAULT_WIDTH, TERRAIN_DEFAULT_HEIGHT, 0};
  static inline std::unordered_map<CacheInfo, std::shared_ptr<VertexList>, CacheInfo::Hash> caches;
  static inline std::deque<CacheInfo> cachesLog;  // oldest store first
  Guid chipSet;                                   // legacy chip bank (MapChipOld), used while the chip palette is empty
  xna::Color dirLightColor{214, 202, 188, 255};
  xna::Color ambLightColor{188, 174, 156, 255};
  bool lightOnForBuildings = false;
  std::string category;
  std::vector<std::unique_ptr<EventRef>> events;
  std::vector<std::shared_ptr<MapObjectRef>> mapobjects;  // shared with the groups
  std::vector<std::unique_ptr<StairRef>> stairs;
  std::vector<std::unique_ptr<ObjectGroup>> groups;
  BattleSetting mapBattleSetting;
  std::vector<std::unique_ptr<AreaBattleSetting>> areaBattleSettings;
  Guid mapBgm;
  Guid mapBgs;
  bool fixCamera = false;
  bool fixCameraMode = false;
  CameraControlMode cameraMode = CameraControlMode::NORMAL;
  CameraControlMode origCameraMode = CameraControlMode::NORMAL;
  std::unique_ptr<ThirdPersonCameraSettings> tpCamera;
  std::unique_ptr<FirstPersonCameraSettings> fpCamera;
  OutsideType outsideType = OutsideType::NOTHING;
  std::array<float, 4> bgcolor{0, 0, 0, 0};
  Guid bgChip;
  EnvironmentEffectType envEffect = EnvironmentEffectType::NONE;
  BgType bgType = BgType::COLOR;
  Guid skyModel;
  std::array<float, 4> fogColor{0, 0, 0, 0};
  std::array<float, 3> skyPos{0, 0, 0};
  bool skyFollowPlayer = true;
  // Edit times as stored: 100 ns ticks since 0001-01-01. A count outside the date range
  // (below 0 or past 9999-12-31) is kept as it was read.
  std::int64_t modifiedTime = 0;
  std::int64_t loadedTime = 0;
  OrderedMap<int, Guid> chipList;
  OrderedMap<int, Guid> stairList;
  OrderedMap<Guid, int> chipListRev;  // first key read for each GUID
  OrderedMap<Guid, int> stairListRev;
  float shadowRotateY = -0.7f;
  float shadowRotateX = -1.2f;
  std::string mapSceneName;  // empty: the scene is named by the GUID
  bool mapSceneNameModified = false;

 private:
  void loadBody(BinaryReader& reader);
};

}  // namespace Orvel::Common::Rom
