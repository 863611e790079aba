#pragma once
// The live map: the map record shown, loaded step by step on one of two routes (built from
// the record by the player, or shown by the map's pre-built scene), its chip atlas, terrain
// clusters, sea tile, light, sky and weather, the query maps, the fog values every drawer
// shares, and the lookups that turn palette keys into chips, flags and atlas coordinates.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "binding/color.h"
#include "binding/coroutine.h"
#include "binding/draw_info.h"
#include "binding/font.h"
#include "binding/light.h"
#include "binding/matrix4.h"
#include "binding/rectangle.h"
#include "binding/render.h"
#include "binding/shader.h"
#include "binding/sprite_batch.h"
#include "binding/texture.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "binding/vertex_buffer.h"
#include "map/cell_grid.h"
#include "map/chip_set_info.h"
#include "map/height_map_result.h"
#include "map/map_object_list.h"
#include "services/environment_effect.h"
#include "services/fog_param.h"

#include "data/map.h"

namespace Orvel::Common {
class Catalog;
namespace Rom {
class MapChip;
class MapObject;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Engine {

class MapClusterBuilder;
class SkyDrawer;
class WaterMesh;

class MapData : public VantorGfx::Drawable, public FogParam {
 public:
  static constexpr int TIPS_IN_CLUSTER = 16;
  static constexpr int s_bbMax = 1024;
  static constexpr int s_evMax = 1024;
  static constexpr int MASKMAPSIZE = 512;
  static constexpr std::uint32_t COLOR_CLEAR = 0xFF000000u;
  static constexpr std::uint32_t COLOR_EVENT_RANGE = 0x89000088u;
  static constexpr const char* INVALID_NAME_REGEX =
      R"([\x00-\x1f<>:"/\\|?*]|^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9]|CLOCK\$)(\.|$)|[\. |\.. ])";

  // Which map objects a picking pass draws (picking passes never happen).
  enum class PICKUP_DRAW_MAPOBJECT : int { kALL = 0, kBUILDING_ONLY = 1, kNONE = 2 };
  // An owner's drawing inside the map's pass: (render, whether it is a shadow pass).
  using MapDrawCallBack = std::function<void(VantorGfx::Render*, bool)>;
  // A receiver of load progress: (reports made so far, reports to come, text); its result is
  // not read.
  using ProgressListener = std::function<bool(int, int, const std::string&)>;

  // The most recently created live map; null before the first and after any Destroy.
  static inline MapData* sInstance = nullptr;
  static inline VantorGfx::Render* pickupscene = nullptr;  // null throughout
  // The fog every drawer applies: two projected depths and two colours.
  static inline float fognear = 1;
  static inline float fogfar = 1;
  static inline VantorGfx::Color fogDisabledColor{0, 0, 0, 0};
  static inline VantorGfx::Color fogColor{0, 0, 0, 0};
  // The statics back to their first values.
  static void reset();

  // Constructing makes the map the current one (sInstance).
  explicit MapData(const Common::Catalog& catalog);
  ~MapData() override;
  MapData(const MapData&) = delete;
  MapData& operator=(const MapData&) = delete;

  // ---- loading ----
  // Loads data, one step per advance; the record already loaded through setRom is skipped
  // unless forced. Sets currentrom when done.
  Vantor::Coroutine setRom(Common::Rom::Map* data, bool isForcedUpdate);
  // The load itself (isChangeScene has no effect): reset, the pre-built scene swapped on that
  // route, then set-up, one cluster per step, on the built route one map object per step,
  // the query grids, stair states worked out, one cluster's geometry per step.
  Vantor::Coroutine setRomImpl(Common::Rom::Map* data, bool isChangeScene);
  Common::Rom::Map* getRom() const { return currentrom; }
  // Whether the next load builds the map itself (not from its pre-built scene).
  static bool isBuiltRoute();
  // Shows map at once: set-up without light, sea, sky or weather, and every cluster made (no
  // geometry yet). For tools and tests that look at one part of a live map.
  void setMap(Common::Rom::Map* map);
  // Back to an empty, reusable map: clusters, objects, atlas, chip images, sea tile, sky,
  // weather and light go; the record, cluster counts, query grids, selection mask and fog
  // values stay.
  void Reset();
  // Reset, then everything the constructor made is released; the map is not used again.
  // Clears sInstance whichever map it names.
  void Destroy();
  void restoreStaticInstance() { sInstance = this; }
  void reportProgress(const std::string& state);
  void reportMaxProgress(int max) { maxProgress = max; }

  // ---- fog ----
  // The fog depths from the projection pm: the projected depths of view depths -75 and -135
  // (-20 and -200 in the expanded view). Nothing without a record.
  void updateFogParam(const VantorMath::Matrix4& pm);
  // The current fog handed to one draw state; additive ones get the disabled colour.
  static void setFogParam(VantorGfx::DrawInfo* di);
  void applyFog(VantorGfx::DrawInfo* di) const override { setFogParam(di); }

  // ---- light ----
  // The light's posture: turned by the record's shadow angles about the shadow centre.
  VantorMath::Matrix4 getLightMatrix() const;
  VantorGfx::Light* getLight() const { return light.get(); }
  SkyDrawer* GetSkyDrawer() const { return sky.get(); }
  EnvironmentEffect* GetEnvironmentEffect() const { return envEffect.get(); }
  VantorGfx::DrawInfo* GetDrawInfo() const { return di.get(); }
  int getClusterHCount() const { return mHcount; }
  int getClusterDCount() const { return mDcount; }

  // ---- drawing (map_data_draw.cpp) ----
  // What the last pass drew, for tools and tests.
  struct PassStats {
    int seaTiles = 0;
    int drawTerrainCalls = 0;
    int drawTerrainRepeatCalls = 0;  // calls whose copies use vertex-buffer mode 1
    int clusterDraws = 0;
    int animatedObjects = 0;
    int staticObjects = 0;
    int placeholderBoxes = 0;
    int skippedObjects = 0;  // without their resource
    int batchersDrawn = 0;
    float billboardAngle = 0;
  };
  // One pass of the map: sea, terrain, sky, objects, weather, the owners' callbacks, the
  // frame-rate estimate and the statistics overlay. Nothing while the map has no clusters.
  void draw(VantorGfx::Render* scn) override;
  // One copy of the terrain, moved by (flgx x W, 0, flgz x H).
  void DrawTerrain(int flgx, int flgz, float range, VantorGfx::Render* scn);
  // After the owner stored its camera in scn: view range, fog depths and light radius.
  void afterViewPositionFixProc(VantorGfx::Render* scn);
  // The focus point of the light, the view range and the weather; poses the light.
  void setShadowCenter(VantorMath::Vector3 p);
  void Update(float elapsed);
  bool isShadowScene(VantorGfx::Render* scn) const;
  VantorMath::Vector3 GetEnvironmentEffectPos() const;
  // The billboard angle of a view: the horizontal part of the camera's z axis turned into
  // an angle about y, or 0 when that part is 0.1 long or shorter.
  static float billboardAngle(const VantorMath::Matrix4& view);
  // The light radius for a view whose half-extent at the shadow centre is D.
  float lightRadiusFor(float D) const { return D < 15 && isExpandViewRange ? 45.0f : 3.0f * D; }
  // Adds one pass's frame time to the frame-rate estimate (20 passes make one estimate).
  void advanceFrameEstimate(float elapsed);
  void initializeVolumeCheck(const VantorMath::Matrix4& proj);
  bool viewVolumeCheck(const VantorMath::Matrix4& view, VantorMath::Vector3 center, float radius) const;
  bool viewVolumeCheckSub(int x, int z, int flgx, int flgz, const VantorMath::Matrix4& view) const;
  bool isInViewRange(float x, float z) const;
  bool ShowPerformance() const { return mShowPerformance; }
  void ShowPerformance(bool v) { mShowPerformance = v; }
  float getAspect() const;
  PassStats lastPass;
  float lastLightRadius = 0;  // what afterViewPositionFixProc gave the light, 0 before

  // ---- map objects (map_data_objects.cpp) ----
  // Places the object of mor: the resource's model path, or none when list holds no resource
  // of its GUID. The instance is kept whether or not its model loads.
  std::optional<std::string> addMapObjectInstance(const std::shared_ptr<Common::Rom::Map::MapObjectRef>& mor,
                                                  const std::vector<Common::Rom::MapObject*>& list);
  // Gives each model's batcher the number of objects using it, at most 32.
  void recalcMapObjectInstanceMaxCount();
  // Switches the textures of draw states 0, 1, ... of drawState (none ends the list) to
  // nearest filtering, at most 100 of them: a batcher never runs out of draw states.
  // Returns how many draw states were visited.
  static int nearestFilterDrawStates(const std::function<VantorGfx::DrawInfo*(int)>& drawState);
  // The object step of a pass with the billboard angle b of its view.
  void drawMapObjects(VantorGfx::Render* scn, float b, bool billboardValid);

  // ---- editing (map_data_edit.cpp) ----
  static constexpr int MASK_COLOR_MAP_SIZE = 256;

  // (Width, Height) of the record.
  VantorMath::Vector2 getSize() const;
  // Every mask pixel and every maskColorMap entry back to COLOR_CLEAR.
  void clearTerrainSelection();
  // The colour last written to the cell; 0 outside the 256 x 256 record.
  std::uint32_t getTerrainSelectionColor(int x, int z) const;
  // Paints cells x .. x + w - 1, z .. z + h - 1, unless both corner cells already have the
  // colour or are both an event range. What lies outside the record or the mask is left out.
  void setTerrainSelectionColor(int x, int z, int w, int h, std::uint32_t color);
  void clearTerrainSelectionColor(std::uint32_t color);
  void deselectTerrain(int x, int z, int w, int h);
  // Each event's movement range in COLOR_EVENT_RANGE.
  void setEventRangeColor(const std::vector<std::unique_ptr<Common::Rom::Map::EventRef>>& events);
  void setEventRangeColor(const Common::Rom::Map::EventRef& eventRef, std::uint32_t color);
  // The cells the drawing covers, with the border of a repeating or chip-surrounded map.
  VantorMath::Rectangle GetDrawArea() const;
  // Copies a w x h block between two arrays with 512-wide rows at their origin; words that
  // would fall outside either array are skipped.
  static void copyImage(std::span<std::uint32_t> tgt, int tx, int ty, std::span<const std::uint32_t> src, int sx,
                        int sy, int w, int h, int stride);

  // Null when an object of that GUID already stands on the cell unturned. Adds the placement
  // to the record and its instance to mapobjects, and refreshes the query maps.
  std::shared_ptr<Common::Rom::Map::MapObjectRef> addMapObject(int x, int z, const Common::Guid& guid);
  void addMapObject(const std::shared_ptr<Common::Rom::Map::MapObjectRef>& mr);
  void removeMapObject(const Common::Rom::Map::MapObjectRef* m);
  // Null outside the list, or when no instance places inRef.
  MapObjectInstance* getMapObjectInstance(int idx) const;
  MapObjectInstance* getMapObjectInstance(const Common::Rom::Map::MapObjectRef* inRef) const;
  // Null when an event already stands on the cell.
  Common::Rom::Map::EventRef* addEvent(int x, int z);
  void addEvent(std::unique_ptr<Common::Rom::Map::EventRef> ev);
  void removeEvent(const Common::Rom::Map::EventRef* ev);
  // Null when a stair already stands on the cell or no cluster holds it. Rebuilds the cell's
  // cluster and those beside an edge cell at once.
  Common::Rom::Map::StairRef* addStair(int x, int z, int index);
  void addStair(std::unique_ptr<Common::Rom::Map::StairRef> sr);
  // Only the record changes.
  void removeStair(const Common::Rom::Map::StairRef* s);

  // Heights MIN_HEIGHT to MAX_HEIGHT; the cell's own height and key change nothing. The
  // clusters beside an edge or corner cell are rebuilt after the cell's own.
  void setTerrain(int x, int z, int height, int attrib);
  void setTerrainHeight(int x, int z, int height);
  void setTerrainAttr(int x, int z, int attr);
  // Marks c for a rebuild, done at once while geomUpdatable.
  void callUpdateGeometry(MapClusterBuilder* c);
  // Switched back on, the query maps and every marked cluster are rebuilt.
  void updateGeomEnable(bool flg);
  void updateUndoGeometry(int x, int y, int w, int h);

  // Any dot, space or "|" makes a name invalid, as INVALID_NAME_REGEX is written.
  static bool isValidName(const std::string& inName);
  // The scene file name of a map: its scene name, or its GUID, with our scene extension.
  static std::string convertValidName(const Common::Rom::Map& inMap);
  // The first system map chip whose name holds "Sea"; the empty GUID when there is none.
  Common::Guid getSeaGuid() const;

  // ---- chips and palette keys ----
  const Common::Rom::MapChip* getBgChip() const;
  // The palette key of parts, or -1; with autoAdd a missing chip gets the smallest free key.
  int getChipIndex(const Common::Rom::MapChip* parts, bool autoAdd);
  const Common::Rom::MapChip* getTerrainInfo(int key) const;
  bool getTerrainLiquidArea(int key) const;
  bool getTerrainSquareShape(int key) const;
  bool getTerrainWalkable(int key) const;
  VantorMath::Vector2 getTerrainTexCoordTopLeft(int key, int height) const;
  VantorMath::Vector2 getTerrainTexCoordBottomRight(int key, int height) const;
  VantorMath::Vector2 getWaveTexCoordTopLeft(int key) const;
  VantorMath::Vector2 getWaveTexCoordBottomRight(int key) const;

  // ---- stairs ----
  // The stair state of a cell: the side or corner toward which it rises one level.
  enum class STAIR_STAT : int {
    NONE = -1,
    POS_Z = 0,  // straight, high at the +z edge
    NEG_Z = 1,
    POS_X = 2,
    NEG_X = 3,
    RIDGE_POSZ_POSX = 4,  // outer corner, high at the (+x, +z) corner
    RIDGE_NEGZ_NEGX = 5,
    RIDGE_NEGZ_POSX = 6,
    RIDGE_POSZ_NEGX = 7,
    VALLEY_POSZ_POSX = 8,  // inner corner, high along the +x and +z edges
    VALLEY_NEGZ_NEGX = 9,
    VALLEY_NEGZ_POSX = 10,
    VALLEY_POSZ_NEGX = 11,
  };
  // The state of the first stair placed on the cell (no wrapping, no bounds test), -1 for
  // none; sr, when given, is set to that stair.
  int getStairDir(int x, int z) const;
  int getStairStat(int x, int z, const Common::Rom::Map::StairRef** sr = nullptr) const;
  // Whether the stair chip of key is drawn as steps (false: as a slope, also for no chip).
  bool isStair(int key) const;
  // Pixel (u, v) of frame of the first stair chip of key with at least minFrames frames, as an
  // atlas coordinate; the pixel pair itself when there is no such chip.
  VantorMath::Vector2 getStairFrameCoord(int key, int frame, int minFrames, float u, float v);
  // A state 0 to 11 worked out from the neighbours one level above the cell and the stairs
  // beside it. Rebuilds the height grids, without and then with foothold objects.
  int getStairDirAuto(int x, int z);
  // The same on grids already built without foothold objects (the stair states and the
  // grids do not depend on each other, so one such build serves every stair).
  int getStairDirOnPlainGrids(int x, int z) const;
  // Every stair of the record whose stored state is unknown (the automatic rule's -100) gets
  // the state the rule gives, as a built load does; the query grids are built again.
  void workOutUnknownStairStates();

  // ---- height maps and cell queries (map_data_height.cpp) ----
  using HeightMapResult = Engine::HeightMapResult;
  using MapObjectLIst = Engine::MapObjectLIst;

  // Rebuilds the furniture, collision, walkable and roof grids from the terrain and the
  // record's object placements, then the per-cell object lists (unless isEditor). Without
  // isEnableCalcBuildingObjectHeight foothold objects are left out.
  void updateMapHeightAndWalkableState(bool isEnableCalcBuildingObjectHeight);
  // The resource's collision map turned by angle quarter turns, built once per resource and
  // turn and then kept in heightMapCache.
  const HeightMapResult& heightMapRotate(const Common::Rom::MapObject& mo, int angle);
  // The per-cell object lists of the record's placements.
  void createMapObjectsInfo();
  // Lists inst on its anchor cell and the next maxx cells along its own turned +x axis.
  void createMapObjectPosition(const std::shared_ptr<MapObjectInstance>& inst);
  // The cell key moved one cell in the direction of rotation (0 to 3; others stay).
  static int calculateMapObjectPosition(int key, int rotation);

  // A point brought into a repeating map; false (and the point unchanged) when it lies
  // outside the map, or is not a finite number.
  bool getAdjustedPosition(float x, float z, float& ax, float& az) const;
  // The queries below wrap on a repeating map (isWalkable excepted) and give their fixed
  // outside value elsewhere: 0, 0, 1, false, false, 10000, 0, null.
  float getTerrainHeight(int x, int z) const;
  float getCollisionHeight(int x, int z) const;
  // With height 0 or more, height itself when an object listed on the (unwrapped) cell stands
  // on terrain one level below it; otherwise the furniture grid. Callers pass -1 for the grid.
  float getFurnitureHeight(int x, int z, int height) const;
  bool getCellIsRoof(int x, int z) const;
  bool isWalkable(int x, int z) const;
  // The height of the walking surface at a point: the collision height, or on a stair cell
  // the slope through h + 0.6 at its centre.
  float getAdjustedHeight(float x, float z) const;
  // On a roof cell the furniture or terrain height, whichever is nearer dy; else the walking
  // surface.
  float getRoofAdjustedHeight(float dx, float dz, float dy) const;
  float getCharacterHeight(int x, int z) const;
  MapClusterBuilder* getClusterByPosition(int x, int z) const;

  // ---- geometry ----
  // Rebuilds every cluster's geometry and renews the sea tile. Asked for while a cluster or
  // the sea tile is being built, it runs once that build has ended.
  void updateGeom();
  // Builds the sea tile anew (none when the map has no background chip).
  void createWaterMesh();
  int clusterColumns() const { return mHcount; }
  int clusterRows() const { return mDcount; }
  // Null while the map has no clusters or outside the cluster grid.
  MapClusterBuilder* getCluster(int ix, int iz) const;
  MapClusterBuilder* getClusterByClusterIndex(int idxx, int idxz) const { return getCluster(idxx, idxz); }

  // A build of a cluster or of the sea tile runs between these.
  void beginBuild() { ++building_; }
  void endBuild();

  const Common::Catalog& catalog() const { return catalog_; }

  int MIN_HEIGHT = 1;
  int MAX_HEIGHT = 20;
  // The terrain clusters, [column, row] at column * mDcount + row; null while not loaded.
  std::unique_ptr<std::vector<std::unique_ptr<MapClusterBuilder>>> mClusters;
  int mHcount = 0;
  int mDcount = 0;
  std::unique_ptr<VantorGfx::VertexBuffer> bb_new_vertexBuffer;
  std::vector<MapDrawCallBack> mapDrawCallBack;
  std::unique_ptr<VantorGfx::Texture> masktexture;
  std::unique_ptr<VantorGfx::Shader> terrainShader;
  std::unique_ptr<VantorGfx::Shader> waterShader;
  std::unique_ptr<VantorGfx::Light> light;
  VantorMath::Vector3 shadowcenter;
  std::unique_ptr<SkyDrawer> sky;
  std::unique_ptr<EnvironmentEffect> envEffect;
  VantorMath::Vector3 lvn, rvn, bvn, tvn;
  float lx = 0, rx = 0, tx = 0, bx = 0, nearZ = 0, farZ = 0;
  bool shadowUneditableArea = false;
  bool isExpandViewRange = false;
  std::vector<std::shared_ptr<MapObjectInstance>> mapobjects;
  float elapsedTime = 0;
  Common::Rom::Map* currentrom = nullptr;  // the record whose setRom completed last
  float elapsedSum = 0;
  float lastElapsed = 60;
  int elapsedCount = 0;
  std::unique_ptr<VantorGfx::SpriteBatch> sprite;
  std::unique_ptr<VantorGfx::Font> fnt;
  bool mShowPerformance = false;
  std::unique_ptr<VantorGfx::DrawInfo> di;  // made only for the built route
  PICKUP_DRAW_MAPOBJECT drawMapObject = PICKUP_DRAW_MAPOBJECT::kALL;
  ProgressListener progressListener;  // none in the player
  int progress = 0;
  int maxProgress = 100;
  // The colour last written to the selection mask per cell, [x, z] at x * 256 + z.
  std::vector<std::uint32_t> maskColorMap;
  float clusterviewrange = 0;
  int tic = TIPS_IN_CLUSTER;
  bool geomUpdatable = true;

  Common::Rom::Map* mapRom = nullptr;
  ChipSetInfo chipSetInfo;
  std::unique_ptr<VantorGfx::Texture> maptexture;
  std::unique_ptr<WaterMesh> waterMesh;

  // The query grids, [Width, Height], as of the last updateMapHeightAndWalkableState.
  CellGrid<int> furnitureHeight;
  CellGrid<int> collisionHeight;
  CellGrid<bool> walkableMap;
  CellGrid<bool> roofMap;
  MapObjectLIst mapObjectList;
  std::unordered_map<Common::Guid, std::array<std::unique_ptr<HeightMapResult>, 4>> heightMapCache;
  // Editor mode: the per-cell object lists are not rebuilt.
  bool isEditor = false;

 private:
  const ChipInfo* terrainChip(int key) const;
  const ChipInfo* waveChip(int key) const;
  void rebuildAtlas();
  void runUpdateGeom();
  void paintSelection(int x, int z, int w, int h, std::uint32_t color);
  // Load step 4: the record, the cluster counts, an empty cluster grid, the atlas and, on the
  // built route, light, fog colour, sea tile, sky and weather.
  void setUp(Common::Rom::Map* data, bool built);
  MapClusterBuilder* makeCluster(int x, int z);
  void releaseOwned();

  const Common::Catalog& catalog_;
  int building_ = 0;
  bool geomPending_ = false;
};

}  // namespace Orvel::Engine
