#pragma once
// The live map: the map record shown, its chip atlas, its terrain clusters and sea tile, and
// the lookups that turn palette keys into chips, flags and atlas coordinates. Loading and the
// query maps fill in the rest of it.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "binding/texture.h"
#include "binding/vector2.h"
#include "map/cell_grid.h"
#include "map/chip_set_info.h"
#include "map/height_map_result.h"
#include "map/map_object_list.h"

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
class WaterMesh;

class MapData {
 public:
  static constexpr int TIPS_IN_CLUSTER = 16;
  static constexpr int MASKMAPSIZE = 512;

  explicit MapData(const Common::Catalog& catalog);
  ~MapData();
  MapData(const MapData&) = delete;
  MapData& operator=(const MapData&) = delete;

  // Shows map: builds its atlas and creates its clusters (no geometry yet).
  void setMap(Common::Rom::Map* map);
  // Takes the map down: clusters, sea tile, atlas and chip images.
  void Reset();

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
  int clusterColumns() const { return clusterW_; }
  int clusterRows() const { return clusterH_; }
  MapClusterBuilder* getCluster(int ix, int iz) const;

  // A build of a cluster or of the sea tile runs between these.
  void beginBuild() { ++building_; }
  void endBuild();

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

  const Common::Catalog& catalog_;
  std::vector<std::unique_ptr<MapClusterBuilder>> clusters_;
  int clusterW_ = 0, clusterH_ = 0;
  int building_ = 0;
  bool geomPending_ = false;
};

}  // namespace Orvel::Engine
