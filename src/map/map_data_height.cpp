// The live map's query grids (furniture and collision heights, walkable and roof flags), the
// per-cell object lists, the turned collision maps of map objects, every cell query, and the
// stair state worked out from the neighbourhood.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/catalog.h"
#include "data/float_to_int.h"
#include "data/map.h"
#include "data/map_object.h"
#include "map/map_data.h"
#include "map/map_object_instance.h"

namespace Orvel::Engine {

using Common::truncateToInt32;
using Common::Rom::Map;
using Common::Rom::MapObject;

namespace {

// Past this many map sizes a coordinate is wrapped by remainder rather than by repeated steps:
// a step of one size no longer moves a float far from zero, and nearer in the steps give the
// same result as always.
constexpr float kStepWrapSizes = 8.0f;

float wrapAxis(float v, float size) {
  if (v < -kStepWrapSizes * size || v >= kStepWrapSizes * size) v = std::fmod(v, size);
  while (v < 0) v += size;
  while (v >= size) v -= size;
  return v;
}

// The half size of a collision map as the turned map can hold it.
int usableHalf(const MapObject& mo) { return std::clamp(mo.heightMapHalfSize, 0, HeightMapResult::SZ / 2); }

}  // namespace

bool MapData::getAdjustedPosition(float x, float z, float& ax, float& az) const {
  ax = x;
  az = z;
  if (!mapRom) return false;
  const float W = static_cast<float>(mapRom->Width()), H = static_cast<float>(mapRom->Height());
  if (!std::isfinite(x) || !std::isfinite(z)) return false;
  if (mapRom->outsideType == Map::OutsideType::REPEAT && W > 0 && H > 0) {
    ax = wrapAxis(ax, W);
    az = wrapAxis(az, H);
  }
  return ax >= 0 && ax < W && az >= 0 && az < H;
}

namespace {

// A cell brought into the map as the float wrap brings it; false outside.
bool wrapCell(const MapData& d, int x, int z, int& cx, int& cz) {
  float ax = 0, az = 0;
  if (!d.getAdjustedPosition(static_cast<float>(x), static_cast<float>(z), ax, az)) return false;
  cx = static_cast<int>(ax);
  cz = static_cast<int>(az);
  return true;
}

}  // namespace

float MapData::getTerrainHeight(int x, int z) const {
  int cx = 0, cz = 0;
  if (!wrapCell(*this, x, z, cx, cz)) return 0;
  return static_cast<float>(mapRom->getTerrainHeight(cx, cz));
}

float MapData::getCollisionHeight(int x, int z) const {
  int cx = 0, cz = 0;
  if (!wrapCell(*this, x, z, cx, cz) || !collisionHeight.contains(cx, cz)) return 0;
  return static_cast<float>(collisionHeight(cx, cz));
}

float MapData::getFurnitureHeight(int x, int z, int height) const {
  if (height >= 0) {
    if (const auto* list = mapObjectList.getMapObjects(MapObjectLIst::MapObjectsSamePositionXZ::GetPositionHash(x, z)))
      for (const auto& inst : *list) {
        if (!inst || !inst->info) continue;
        const int base = truncateToInt32(getTerrainHeight(inst->info->x, inst->info->y));
        if (static_cast<std::int64_t>(base) + 1 == height) return static_cast<float>(height);
      }
  }
  int cx = 0, cz = 0;
  if (!wrapCell(*this, x, z, cx, cz) || !furnitureHeight.contains(cx, cz)) return 1;
  return static_cast<float>(furnitureHeight(cx, cz));
}

bool MapData::getCellIsRoof(int x, int z) const {
  int cx = 0, cz = 0;
  if (!wrapCell(*this, x, z, cx, cz) || !roofMap.contains(cx, cz)) return false;
  return roofMap(cx, cz);
}

bool MapData::isWalkable(int x, int z) const {
  if (!mapRom || mapRom->outOfData(x, z) || !walkableMap.contains(x, z)) return false;
  return walkableMap(x, z);
}

float MapData::getAdjustedHeight(float x, float z) const {
  float ax = 0, az = 0;
  if (!getAdjustedPosition(x, z, ax, az)) return 10000;
  const int cx = static_cast<int>(ax), cz = static_cast<int>(az);
  if (!collisionHeight.contains(cx, cz)) return 10000;
  const float h = static_cast<float>(collisionHeight(cx, cz));
  const int state = getStairStat(cx, cz);
  if (state < 0 || state > 11) return h;
  const float dx = ax - (static_cast<float>(cx) + 0.5f), dz = az - (static_cast<float>(cz) + 0.5f);
  const float f = h + 0.6f;
  using enum STAIR_STAT;
  switch (static_cast<STAIR_STAT>(state)) {
    case POS_Z:
      return f + dz;
    case NEG_Z:
      return f - dz;
    case POS_X:
      return f + dx;
    case NEG_X:
      return f - dx;
    case RIDGE_POSZ_POSX:
      return dx < 0 ? f + dx : dz < 0 ? f + dz : f;
    case RIDGE_NEGZ_NEGX:
      return dx > 0 ? f - dx : dz > 0 ? f - dz : f;
    case RIDGE_NEGZ_POSX:
      return dx < 0 ? f + dx : dz > 0 ? f - dz : f;
    case RIDGE_POSZ_NEGX:
      return dx > 0 ? f - dx : dz < 0 ? f + dz : f;
    case VALLEY_POSZ_POSX:
      return dx > 0 ? f + dx : dz > 0 ? f + dz : f;
    case VALLEY_NEGZ_NEGX:
      return dx < 0 ? f - dx : dz < 0 ? f - dz : f;
    case VALLEY_NEGZ_POSX:
      return dx > 0 ? f + dx : dz < 0 ? f - dz : f;
    case VALLEY_POSZ_NEGX:
    default:
      return dx < 0 ? f - dx : dz > 0 ? f + dz : f;
  }
}

float MapData::getRoofAdjustedHeight(float dx, float dz, float dy) const {
  const float a = getAdjustedHeight(dx, dz);
  const int ix = truncateToInt32(dx), iz = truncateToInt32(dz);
  const float f = getFurnitureHeight(ix, iz, truncateToInt32(dy));
  const float t = getTerrainHeight(ix, iz);
  if ((dy >= 1 || f == t) && getCellIsRoof(ix, iz)) return std::fabs(dy - f) <= std::fabs(dy - t) ? f : t;
  return a;
}

float MapData::getCharacterHeight(int x, int z) const {
  float ax = 0, az = 0;
  if (!getAdjustedPosition(static_cast<float>(x), static_cast<float>(z), ax, az)) return 0;
  return getAdjustedHeight(ax, az);
}

MapClusterBuilder* MapData::getClusterByPosition(int x, int z) const {
  if (!mapRom) return nullptr;
  const int W = mapRom->Width(), H = mapRom->Height();
  if (mapRom->outsideType == Map::OutsideType::REPEAT && W > 0 && H > 0) {
    x = (x % W + W) % W;
    z = (z % H + H) % H;
  }
  if (mapRom->outOfData(x, z)) return nullptr;
  return getCluster(x / TIPS_IN_CLUSTER, z / TIPS_IN_CLUSTER);
}

const HeightMapResult& MapData::heightMapRotate(const MapObject& mo, int angle) {
  const int slot = (angle % 4 + 4) % 4;
  auto& slots = heightMapCache[mo.guId];
  if (slots[static_cast<std::size_t>(slot)]) return *slots[static_cast<std::size_t>(slot)];
  auto result = std::make_unique<HeightMapResult>();
  // Written only inside the turned map; entries beyond the resource's grid read as empty.
  const int N = std::min(2 * std::max(mo.heightMapHalfSize, 0), HeightMapResult::SZ);
  auto read = [&](int x, int z) -> MapObject::CollisionInfo {
    if (x < 0 || z < 0 || x >= N || z >= N) return {};
    return mo.collisionMap.at(static_cast<std::size_t>(x), static_cast<std::size_t>(z));
  };
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      switch (slot) {
        case 0:
          (*result)(i, j) = read(i, j);
          break;
        case 1:
          (*result)(i, j) = read(N - j, i);
          break;
        case 2:
          (*result)(i, j) = read(N - i, N - j);
          break;
        default:
          (*result)(i, j) = read(j, N - i);
          break;
      }
    }
  slots[static_cast<std::size_t>(slot)] = std::move(result);
  return *slots[static_cast<std::size_t>(slot)];
}

namespace {

// Stamps an object's turned collision map on the grid, anchored at (x, z) on base: a cell
// takes an entry of height 1 or more that reaches above it, and becomes walkable with the
// entry's roof flag. Cells outside the map are skipped, also on repeating maps.
void stamp(const HeightMapResult& turned, int half, int x, int z, int base, CellGrid<int>& grid,
           CellGrid<bool>& walkable, CellGrid<bool>& roof) {
  for (int dx = -half; dx < half; ++dx)
    for (int dz = -half; dz < half; ++dz) {
      const std::int64_t cx = static_cast<std::int64_t>(x) + dx, cz = static_cast<std::int64_t>(z) + dz;
      if (cx < 0 || cz < 0 || cx >= grid.GetLength(0) || cz >= grid.GetLength(1)) continue;
      const auto& e = turned(half + dx, half + dz);
      if (e.height < 1) continue;
      const int c = static_cast<int>(cx), d = static_cast<int>(cz);
      const std::int64_t top = static_cast<std::int64_t>(base) + e.height;
      if (grid(c, d) >= top) continue;
      grid(c, d) = static_cast<int>(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX));
      walkable(c, d) = true;
      roof(c, d) = e.isRoof;
    }
}

}  // namespace

void MapData::updateMapHeightAndWalkableState(bool isEnableCalcBuildingObjectHeight) {
  if (!mapRom) return;
  const int W = mapRom->Width(), H = mapRom->Height();
  if (furnitureHeight.GetLength(0) != W || furnitureHeight.GetLength(1) != H || furnitureHeight.empty()) {
    furnitureHeight = CellGrid<int>(W, H);
    collisionHeight = CellGrid<int>(W, H);
    walkableMap = CellGrid<bool>(W, H);
    roofMap = CellGrid<bool>(W, H);
  }
  for (int x = 0; x < W; ++x)
    for (int z = 0; z < H; ++z) {
      furnitureHeight(x, z) = truncateToInt32(getTerrainHeight(x, z));
      walkableMap(x, z) = getTerrainWalkable(mapRom->getTerrainAttrib(x, z));
      roofMap(x, z) = false;
    }

  auto resourceOf = [&](const Map::MapObjectRef& ref) { return catalog_.getItemFromGuid<MapObject>(ref.guId); };

  if (isEnableCalcBuildingObjectHeight) {
    for (const auto& ref : mapRom->mapobjects) {
      const MapObject* mo = ref ? resourceOf(*ref) : nullptr;
      if (!mo || !mo->isFoothold) continue;
      const int base = truncateToInt32(getTerrainHeight(ref->x, ref->y));
      stamp(heightMapRotate(*mo, ref->r), usableHalf(*mo), ref->x, ref->y, base, furnitureHeight, walkableMap, roofMap);
    }
  }

  collisionHeight.cells() = furnitureHeight.cells();

  for (const auto& ref : mapRom->mapobjects) {
    const MapObject* mo = ref ? resourceOf(*ref) : nullptr;
    if (!mo || mo->isFoothold) continue;
    const int base = truncateToInt32(getFurnitureHeight(ref->x, ref->y, -1));
    stamp(heightMapRotate(*mo, ref->r), usableHalf(*mo), ref->x, ref->y, base, collisionHeight, walkableMap, roofMap);
  }

  if (!isEditor) {
    mapObjectList.clearAll();
    createMapObjectsInfo();
  }
}

void MapData::createMapObjectsInfo() {
  if (!mapRom) return;
  for (const auto& ref : mapRom->mapobjects) {
    auto inst = std::make_shared<MapObjectInstance>();
    inst->mo = ref ? catalog_.getItemFromGuid<MapObject>(ref->guId) : nullptr;
    if (!inst->mo) continue;  // nothing lists an instance without a resource
    inst->info = ref;
    createMapObjectPosition(inst);
  }
}

void MapData::createMapObjectPosition(const std::shared_ptr<MapObjectInstance>& inst) {
  if (!inst || !inst->info || !inst->mo) return;
  int key = MapObjectLIst::MapObjectsSamePositionXZ::GetPositionHash(inst->info->x, inst->info->y);
  const int r = inst->info->r;
  // A resource's maxx is at most its half size, so this stays within the footprint.
  const std::int64_t count = static_cast<std::int64_t>(inst->mo->maxx) + 1;
  for (std::int64_t i = 0; i < count; ++i) {
    if (auto* list = mapObjectList.getSamePosition(key)) {
      list->addMapObject(inst);
    } else {
      mapObjectList.addNewPositonMapObject(key, inst);
    }
    key = calculateMapObjectPosition(key, r);
  }
}

int MapData::calculateMapObjectPosition(int key, int rotation) {
  int dx = 0, dz = 0;
  switch (rotation) {
    case 0:
      dx = 1;
      break;
    case 1:
      dz = -1;
      break;
    case 2:
      dx = -1;
      break;
    case 3:
      dz = 1;
      break;
    default:
      break;
  }
  return static_cast<int>(static_cast<std::uint32_t>(key) + static_cast<std::uint32_t>(dx) +
                          static_cast<std::uint32_t>(dz) * 10000u);
}

namespace {

// v + d held at the int range: a neighbour past the range reads as the cell at its end, which
// lies outside the map (and wraps to the same cell as the float wrap would).
int beside(int v, int d) {
  return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(v) + d, INT32_MIN, INT32_MAX));
}

}  // namespace

int MapData::getStairDirAuto(int x, int z) {
  updateMapHeightAndWalkableState(false);
  const int dir = getStairDirOnPlainGrids(x, z);
  updateMapHeightAndWalkableState(true);
  return dir;
}

int MapData::getStairDirOnPlainGrids(int x, int z) const {
  const float t = getTerrainHeight(x, z) + 1;
  static constexpr int kSide[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  static constexpr int kDiagonal[4][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
  bool sideHigher[4] = {}, diagonalHigher[4] = {};
  int S = 0, D = 0;
  for (int k = 0; k < 4; ++k) {
    sideHigher[k] = getFurnitureHeight(beside(x, kSide[k][0]), beside(z, kSide[k][1]), -1) == t;
    diagonalHigher[k] = getFurnitureHeight(beside(x, kDiagonal[k][0]), beside(z, kDiagonal[k][1]), -1) == t;
    S += sideHigher[k];
    D += diagonalHigher[k];
  }

  using enum STAIR_STAT;
  auto state = [](STAIR_STAT s) { return static_cast<int>(s); };
  if (S == 3) {  // rising away from the open side
    static constexpr STAIR_STAT kAwayFromOpen[4] = {NEG_Z, POS_Z, NEG_X, POS_X};
    for (int k = 0; k < 4; ++k)
      if (!sideHigher[k]) return state(kAwayFromOpen[k]);
  }
  if (S == 1)
    for (int k = 0; k < 4; ++k)  // side k is the high side of state k
      if (sideHigher[k]) return k;
  if (S == 0 && D == 1) {
    static constexpr STAIR_STAT kRidge[4] = {RIDGE_POSZ_POSX, RIDGE_NEGZ_NEGX, RIDGE_POSZ_NEGX, RIDGE_NEGZ_POSX};
    for (int k = 0; k < 4; ++k)
      if (diagonalHigher[k]) return state(kRidge[k]);
  }
  bool stair[4] = {};
  int stairs = 0;
  for (int k = 0; k < 4; ++k) {
    const Map::StairRef* sr = nullptr;  // any state, -1 included
    getStairStat(beside(x, kSide[k][0]), beside(z, kSide[k][1]), &sr);
    stair[k] = sr != nullptr;
    stairs += stair[k];
  }
  if (stairs == 2) {
    if (stair[0] && stair[2]) return state(VALLEY_NEGZ_NEGX);
    if (stair[0] && stair[3]) return state(VALLEY_NEGZ_POSX);
    if (stair[1] && stair[2]) return state(VALLEY_POSZ_NEGX);
    if (stair[1] && stair[3]) return state(VALLEY_POSZ_POSX);
  }
  for (int k = 0; k < 4; ++k)  // side k is the high side of state k
    if (sideHigher[k]) return k;
  return state(POS_Z);
}

}  // namespace Orvel::Engine
