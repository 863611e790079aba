#include "map/map_data.h"

#include "data/catalog.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "map/map_cluster_builder.h"
#include "map/water_mesh.h"

namespace Orvel::Engine {

using Common::Rom::Map;
using Common::Rom::MapChip;

MapData::MapData(const Common::Catalog& catalog) : catalog_(catalog) {}

MapData::~MapData() { Reset(); }

void MapData::setMap(Map* map) {
  Reset();
  mapRom = map;
  if (!map) return;
  rebuildAtlas();
  clusterW_ = (map->Width() + TIPS_IN_CLUSTER - 1) / TIPS_IN_CLUSTER;
  clusterH_ = (map->Height() + TIPS_IN_CLUSTER - 1) / TIPS_IN_CLUSTER;
  for (int iz = 0; iz < clusterH_; ++iz)
    for (int ix = 0; ix < clusterW_; ++ix)
      clusters_.push_back(std::make_unique<MapClusterBuilder>(ix, iz, *this, *map));
}

void MapData::Reset() {
  for (auto& c : clusters_) c->Dispose();
  clusters_.clear();
  clusterW_ = clusterH_ = 0;
  if (waterMesh) waterMesh->Reset();
  waterMesh.reset();
  if (maptexture) maptexture->Release();
  maptexture.reset();
  chipSetInfo.Reset();
  heightMapCache.clear();
  mapRom = nullptr;
  geomPending_ = false;
}

void MapData::rebuildAtlas() {
  if (maptexture) maptexture->Release();
  maptexture = chipSetInfo.build(*mapRom, catalog_);
}

const MapChip* MapData::getBgChip() const {
  if (!mapRom) return nullptr;
  return catalog_.getItemFromGuid<MapChip>(mapRom->bgChip);
}

int MapData::getChipIndex(const MapChip* parts, bool autoAdd) {
  if (parts == nullptr || mapRom == nullptr) return -1;
  const bool stair = parts->type == MapChip::ChipType::STAIR_OR_SLOPE;
  auto& palette = stair ? mapRom->getStairList() : mapRom->getChipList();
  auto& rev = stair ? mapRom->getStairListRev() : mapRom->getChipListRev();
  if (const int* key = rev.find(parts->guId)) return *key;
  if (!autoAdd) return -1;
  int key = 0;
  while (key <= 32766 && palette.contains(key)) ++key;
  if (key > 32766) return -1;
  palette.set(key, parts->guId);
  rev.set(parts->guId, key);
  rebuildAtlas();
  updateGeom();
  return key;
}

const ChipInfo* MapData::terrainChip(int key) const {
  for (const auto& c : chipSetInfo.chipVariations) {
    if (!c.info || c.info->wave) continue;
    if (const_cast<MapData*>(this)->getChipIndex(c.info, false) == key) return &c;
  }
  return nullptr;
}

const ChipInfo* MapData::waveChip(int key) const {
  for (const auto& c : chipSetInfo.chipVariations) {
    if (!c.info || !c.info->wave) continue;
    if (const_cast<MapData*>(this)->getChipIndex(c.info, false) == key) return &c;
  }
  return nullptr;
}

const MapChip* MapData::getTerrainInfo(int key) const {
  const ChipInfo* c = terrainChip(key);
  return c ? c->info : nullptr;
}

bool MapData::getTerrainLiquidArea(int key) const {
  const ChipInfo* c = terrainChip(key);
  return c && c->info->liquid;
}

bool MapData::getTerrainSquareShape(int key) const {
  const ChipInfo* c = terrainChip(key);
  return c && c->info->squareShape;
}

bool MapData::getTerrainWalkable(int key) const {
  const ChipInfo* c = terrainChip(key);
  return !c || c->info->walkable;
}

namespace {

// The placed frame for a height, or null: heights past the last frame take the last one.
const VantorMath::Vector2* frameOf(const ChipInfo* c, int height) {
  if (!c) return nullptr;
  int f = height >= c->frameCount ? c->frameCount - 1 : height;
  if (f < 0 || f >= static_cast<int>(c->uvlist.size())) return nullptr;
  return &c->uvlist[static_cast<size_t>(f)];
}

}  // namespace

VantorMath::Vector2 MapData::getTerrainTexCoordTopLeft(int key, int height) const {
  const VantorMath::Vector2* p = frameOf(terrainChip(key), height);
  if (!p || !maptexture) return {0, 0};
  const float W = static_cast<float>(maptexture->getWidth()), H = static_cast<float>(maptexture->getHeight());
  return {(p->x + 0.1f) / W, 1.0f - (p->y + 0.1f) / H};
}

VantorMath::Vector2 MapData::getTerrainTexCoordBottomRight(int key, int height) const {
  const VantorMath::Vector2* p = frameOf(terrainChip(key), height);
  if (!p || !maptexture) return {0, 0};
  const float W = static_cast<float>(maptexture->getWidth()), H = static_cast<float>(maptexture->getHeight());
  return {(p->x + 47.9f) / W, (H - (p->y + 47.9f)) / H};
}

VantorMath::Vector2 MapData::getWaveTexCoordTopLeft(int key) const {
  const ChipInfo* c = waveChip(key);
  if (!c || c->uvlist.empty() || !maptexture) return {0, 0};
  const float W = static_cast<float>(maptexture->getWidth()), H = static_cast<float>(maptexture->getHeight());
  return {(c->uvlist[0].x + 1) / W, 1.0f - (c->uvlist[0].y + 1) / H};
}

VantorMath::Vector2 MapData::getWaveTexCoordBottomRight(int key) const {
  const ChipInfo* c = waveChip(key);
  if (!c || c->uvlist.empty() || !maptexture) return {0, 0};
  const float W = static_cast<float>(maptexture->getWidth()), H = static_cast<float>(maptexture->getHeight());
  return {(c->uvlist[0].x + 47) / W, 1.0f - (c->uvlist[0].y + 47) / H};
}

int MapData::getStairDir(int x, int z) const { return getStairStat(x, z, nullptr); }

int MapData::getStairStat(int x, int z, const Map::StairRef** sr) const {
  if (!mapRom) return -1;
  for (const auto& s : mapRom->stairs)
    if (s && s->x == x && s->y == z) {
      if (sr) *sr = s.get();
      return s->stat;
    }
  return -1;
}

bool MapData::isStair(int key) const {
  for (const auto& s : chipSetInfo.stairVariations)
    if (s.index == key) return s.info && s.info->stair;
  return false;
}

VantorMath::Vector2 MapData::getStairFrameCoord(int key, int frame, int minFrames, float u, float v) {
  for (const auto& s : chipSetInfo.stairVariations) {
    if (!s.info || static_cast<int>(s.uvlist.size()) < minFrames || getChipIndex(s.info, true) != key) continue;
    const auto& o = s.uvlist[static_cast<size_t>(frame)];
    const float W = static_cast<float>(maptexture->getWidth()), H = static_cast<float>(maptexture->getHeight());
    return {(o.x + u) / W, 1.0f - (o.y + v) / H};
  }
  return {u, v};
}

MapClusterBuilder* MapData::getCluster(int ix, int iz) const {
  if (ix < 0 || iz < 0 || ix >= clusterW_ || iz >= clusterH_) return nullptr;
  return clusters_[static_cast<size_t>(iz * clusterW_ + ix)].get();
}

void MapData::updateGeom() {
  if (building_ > 0) {
    geomPending_ = true;
    return;
  }
  runUpdateGeom();
}

void MapData::runUpdateGeom() {
  beginBuild();
  for (auto& c : clusters_) {
    c->geomInvalidate();
    c->updateGeometry();
  }
  endBuild();
  createWaterMesh();
}

void MapData::createWaterMesh() {
  if (waterMesh) waterMesh->Reset();
  waterMesh.reset();
  beginBuild();
  auto mesh = std::make_unique<WaterMesh>(*this);
  waterMesh = std::move(mesh);
  endBuild();
}

void MapData::endBuild() {
  if (--building_ > 0 || !geomPending_) return;
  geomPending_ = false;
  runUpdateGeom();
}

}  // namespace Orvel::Engine
