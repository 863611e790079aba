#pragma once
// The live map: the map record shown, its chip atlas, its terrain clusters and sea tile, and
// the lookups that turn palette keys into chips, flags and atlas coordinates. Loading and the
// query maps fill in the rest of it.
#include <memory>
#include <vector>

#include "binding/texture.h"
#include "binding/vector2.h"
#include "map/chip_set_info.h"

#include "data/map.h"

namespace Orvel::Common {
class Catalog;
namespace Rom {
class MapChip;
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
  // The state of the first stair placed on the cell (no wrapping, no bounds test), -1 for
  // none; sr, when given, is set to that stair.
  int getStairDir(int x, int z) const;
  int getStairStat(int x, int z, const Common::Rom::Map::StairRef** sr = nullptr) const;
  // Whether the stair chip of key is drawn as steps (false: as a slope, also for no chip).
  bool isStair(int key) const;
  // Pixel (u, v) of frame of the first stair chip of key with at least minFrames frames, as an
  // atlas coordinate; the pixel pair itself when there is no such chip.
  VantorMath::Vector2 getStairFrameCoord(int key, int frame, int minFrames, float u, float v);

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
