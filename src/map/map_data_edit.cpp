// The editing operations of the live map: its size, the selection mask and its per-cell
// colour record, placing and removing events and stairs, terrain changes with the rebuild of
// the clusters they touch (at once or batched), the scene-name rules and the sea chip search.
#include <algorithm>
#include <cstdint>
#include <regex>

#include "binding/draw_info.h"
#include "binding/scene_util.h"
#include "data/catalog.h"
#include "data/event.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "map/map_cluster_builder.h"
#include "map/map_data.h"
#include "map/map_object_instance.h"
#include "services/graphics.h"

namespace Orvel::Engine {

using Common::Rom::Map;

namespace {

// Cells along one side of a cluster. Dividing a cell coordinate by it gives the cluster, and the
// remainder gives the place inside that cluster, where 0 and N - 1 are the edges.
constexpr int N = MapData::TIPS_IN_CLUSTER;

// The colour record is kept [x, z] at x * 256 + z.
size_t maskIndex(int x, int z) {
  // No range check here: (1, 2) gives 258, but (0, 256) would land on the entry of (1, 0), so
  // callers clip both coordinates to 0..255 first.
  return static_cast<size_t>(x) * MapData::MASK_COLOR_MAP_SIZE + static_cast<size_t>(z);
}

// Invalidates and rebuilds a cluster at once, whatever geomUpdatable says.
void rebuildNow(MapClusterBuilder* c) {
  // getClusterByPosition gives null for a cell outside the map, so callers may pass its result
  // straight in.
  if (!c) return;
  c->geomInvalidate();
  c->updateGeometry();
}

}  // namespace

VantorMath::Vector2 MapData::getSize() const {
  if (!mapRom) return {0, 0};
  return {static_cast<float>(mapRom->Width()), static_cast<float>(mapRom->Height())};
}

// ---------------------------------------------------------------- the selection mask

void MapData::paintSelection(int x, int z, int w, int h, uint32_t color) {
  if (w <= 0 || h <= 0) return;
  // The record keeps 256 x 256 cells and the mask 512 x 512 pixels; what lies outside
  // either is not written there.
  const int rx0 = std::max(x, 0), rz0 = std::max(z, 0);
  // The ends are exclusive: x = 250 with w = 20 stops at 256, so the record takes columns 250 to
  // 255.
  const int rx1 = std::min(x + w, MASK_COLOR_MAP_SIZE), rz1 = std::min(z + h, MASK_COLOR_MAP_SIZE);
  for (int cz = rz0; cz < rz1; ++cz)
    for (int cx = rx0; cx < rx1; ++cx) maskColorMap[maskIndex(cx, cz)] = color;
  // Clipped again because the mask reaches further than the record: the same x = 250, w = 20
  // paints mask columns 250 to 269, and those from 256 on cannot be read back through
  // getTerrainSelectionColor.
  const int mx0 = std::max(x, 0), mz0 = std::max(z, 0);
  const int mx1 = std::min(x + w, MASKMAPSIZE), mz1 = std::min(z + h, MASKMAPSIZE);
  // The record is already written at this point, so colour queries work even while there is no
  // mask texture.
  if (!masktexture || mx1 <= mx0 || mz1 <= mz0) return;
  const int bw = mx1 - mx0, bh = mz1 - mz0;
  std::vector<uint32_t> block(static_cast<size_t>(bw) * static_cast<size_t>(bh), color);
  masktexture->storeSubPixel2D(mx0, mz0, bw, bh, std::span<const uint32_t>(block), VantorGfx::TEXTUREFFORMAT::kRGBA, 0,
                               0, bw);
}

uint32_t MapData::getTerrainSelectionColor(int x, int z) const {
  if (x < 0 || z < 0 || x >= MASK_COLOR_MAP_SIZE || z >= MASK_COLOR_MAP_SIZE) return 0;
  return maskColorMap[maskIndex(x, z)];
}

// Unlike paintSelection, which clips, this refuses a negative origin outright. Only two opposite
// corners are compared, so the early exit costs two lookups whatever the size of the area.
void MapData::setTerrainSelectionColor(int x, int z, int w, int h, uint32_t color) {
  if (x < 0 || z < 0 || w <= 0 || h <= 0) return;
  const uint32_t first = getTerrainSelectionColor(x, z);
  const uint32_t last = getTerrainSelectionColor(x + w - 1, z + h - 1);
  // Already that colour, or an event range, which a selection does not paint over.
  if ((first == color && last == color) || (first == COLOR_EVENT_RANGE && last == COLOR_EVENT_RANGE)) return;
  paintSelection(x, z, w, h, color);
}

// Paints the whole map without the corner test, so event ranges are overwritten as well.
void MapData::clearTerrainSelectionColor(uint32_t color) {
  if (!mapRom) return;
  paintSelection(0, 0, mapRom->Width(), mapRom->Height(), color);
}

void MapData::deselectTerrain(int x, int z, int w, int h) {
  if (getTerrainSelectionColor(x, z) == COLOR_CLEAR && getTerrainSelectionColor(x + w - 1, z + h - 1) == COLOR_CLEAR)
    return;
  paintSelection(x, z, w, h, COLOR_CLEAR);
}

void MapData::setEventRangeColor(const std::vector<std::unique_ptr<Map::EventRef>>& events) {
  for (const auto& e : events)
    if (e) setEventRangeColor(*e, COLOR_EVENT_RANGE);
}

void MapData::setEventRangeColor(const Map::EventRef& eventRef, uint32_t color) {
  const auto* ev = catalog_.getItemFromGuid<Common::Rom::Event>(eventRef.guId);
  // Only the first sheet decides the range; an event missing from the catalog or without sheets
  // paints nothing.
  if (!ev || ev->sheetList.empty()) return;
  const auto& sheet = ev->sheetList.front();
  constexpr int kAll = 255;
  if ((sheet.movingLimitLeft == kAll && sheet.movingLimitRight == kAll && sheet.movingLimitUp == kAll &&
       sheet.movingLimitDown == kAll) ||
      !sheet.isUsingMovingLimit())
    return;
  const VantorMath::Rectangle area = GetDrawArea();
  const int x = eventRef.x, z = eventRef.y;
  // Left, top, right and bottom are inclusive cells, hence the + 1 when painting. An event at (3,
  // 10) with limits left 5, right 2, up 1, down 1 gives columns 0 to 5 and rows 9 to 11, a 6 by 3
  // block, if the area is large enough.
  const int left = std::max(x - sheet.movingLimitLeft, 0);
  const int top = std::max(z - sheet.movingLimitUp, 0);
  // 255 is the last column the colour record holds. Going past it would make the corner test below
  // read 0 instead of a stored colour.
  const int right = std::min({x + sheet.movingLimitRight, static_cast<int>(area.width), 255});
  const int bottom = std::min({z + sheet.movingLimitDown, static_cast<int>(area.height), 255});
  if (getTerrainSelectionColor(left, top) == color && getTerrainSelectionColor(right, bottom) == color) return;
  paintSelection(left, top, right - left + 1, bottom - top + 1, color);
}

VantorMath::Rectangle MapData::GetDrawArea() const {
  VantorMath::Rectangle r(0, 0, static_cast<float>(clusterColumns() * N), static_cast<float>(clusterRows() * N));
  if (!mapRom) return r;
  if (mapRom->outsideType == Map::OutsideType::REPEAT) {
    const float w = static_cast<float>(mapRom->Width()), h = static_cast<float>(mapRom->Height());
    r.x -= w;
    r.y -= h;
    r.width += w;
    r.height += h;
  } else if (mapRom->outsideType == Map::OutsideType::MAPCHIP) {
    r.x -= N;
    r.y -= N;
    r.width += N;
    r.height += N;
  }
  return r;
}

void MapData::copyImage(std::span<uint32_t> tgt, int tx, int ty, std::span<const uint32_t> src, int sx, int sy, int w,
                        int h, int stride) {
  // Both arrays have 512-wide rows at their origin; a word outside either is skipped.
  for (int i = 0; i < w; ++i)
    for (int k = 0; k < h; ++k) {
      // Worked out in 64 bits so that large offsets cannot overflow before the range test. With tx
      // = 2, ty = 1, i = 3, k = 1 and a stride of 512 the word is 512 + 2 + 3 + 512 = 1029.
      const std::int64_t t = static_cast<std::int64_t>(ty) * MASKMAPSIZE + tx + i +
                             static_cast<std::int64_t>(k) * stride;
      const std::int64_t s = static_cast<std::int64_t>(sy) * MASKMAPSIZE + sx + i +
                             static_cast<std::int64_t>(k) * stride;
      if (t < 0 || s < 0 || t >= static_cast<std::int64_t>(tgt.size()) || s >= static_cast<std::int64_t>(src.size()))
        continue;
      tgt[static_cast<size_t>(t)] = src[static_cast<size_t>(s)];
    }
}

// ---------------------------------------------------------------- objects, events and stairs

std::shared_ptr<Map::MapObjectRef> MapData::addMapObject(int x, int z, const Common::Guid& guid) {
  if (!mapRom) return nullptr;
  for (const auto& inst : mapobjects) {
    const Map::MapObjectRef* i = inst ? inst->info.get() : nullptr;
    // New objects start with rotation 0, so only an unturned object of the same resource on the
    // same cell counts as a duplicate; a turned one does not block the placement.
    if (i && i->x == x && i->y == z && i->r == 0 && i->guId == guid) return nullptr;
  }
  auto mr = std::make_shared<Map::MapObjectRef>();
  mr->x = x;
  mr->y = z;
  mr->r = 0;
  mr->guId = guid;
  addMapObject(mr);
  return mr;
}

void MapData::addMapObject(const std::shared_ptr<Map::MapObjectRef>& mr) {
  if (!mapRom || !mr) return;
  // The map must hold the reference before the grids are refreshed, because
  // updateMapHeightAndWalkableState stamps the objects it finds in the map's own list.
  mapRom->addMapObject(mr);
  addMapObjectInstance(mr, catalog_.getFilteredItemList<Common::Rom::MapObject>(true));
  updateMapHeightAndWalkableState(true);
  recalcMapObjectInstanceMaxCount();
}

void MapData::removeMapObject(const Map::MapObjectRef* m) {
  if (!mapRom || !m) return;
  // The live instance is matched by the address of its reference, not by cell or resource, so
  // callers must pass the very reference that was placed.
  auto it = std::find_if(mapobjects.begin(), mapobjects.end(), [m](const auto& o) { return o && o->info.get() == m; });
  if (it != mapobjects.end()) {
    // Ownership of the model moves to Graphics before the instance is erased; an instance without
    // a model has nothing to unload.
    if ((*it)->minst) Graphics::UnloadModel(std::move((*it)->minst));
    mapobjects.erase(it);
  }
  mapRom->removeMapObject(m);
  updateMapHeightAndWalkableState(true);
  recalcMapObjectInstanceMaxCount();
}

MapObjectInstance* MapData::getMapObjectInstance(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(mapobjects.size())) return nullptr;
  return mapobjects[static_cast<size_t>(idx)].get();
}

MapObjectInstance* MapData::getMapObjectInstance(const Map::MapObjectRef* inRef) const {
  if (!inRef) return nullptr;
  for (const auto& o : mapobjects)
    if (o && o->info.get() == inRef) return o.get();
  return nullptr;
}

Map::EventRef* MapData::addEvent(int x, int z) {
  if (!mapRom || mapRom->getEvent(x, z)) return nullptr;
  auto ev = std::make_unique<Map::EventRef>();
  ev->x = x;
  ev->y = z;
  // Taken before the move, which leaves ev null. The map owns the event, so the returned pointer
  // must not be deleted by the caller.
  Map::EventRef* added = ev.get();
  mapRom->addEvent(std::move(ev));
  return added;
}

// Takes a ready-made event as it is, without the occupied-cell test of the other overload.
void MapData::addEvent(std::unique_ptr<Map::EventRef> ev) {
  if (mapRom && ev) mapRom->addEvent(std::move(ev));
}

void MapData::removeEvent(const Map::EventRef* ev) {
  if (mapRom) mapRom->removeEvent(ev);
}

Map::StairRef* MapData::addStair(int x, int z, int index) {
  if (!mapRom) return nullptr;
  for (const auto& s : mapRom->stairs)
    if (s && s->x == x && s->y == z) return nullptr;
  // Looked up before anything is created, so a cell that belongs to no cluster leaves the map
  // unchanged.
  MapClusterBuilder* own = getClusterByPosition(x, z);
  if (!own) return nullptr;
  auto sr = std::make_unique<Map::StairRef>();
  sr->x = x;
  sr->y = z;
  sr->stat = getStairDirAuto(x, z);
  sr->gfxId = index;
  Map::StairRef* added = sr.get();
  mapRom->addStair(std::move(sr));
  rebuildNow(own);
  const int lx = x % N, lz = z % N;
  std::vector<MapClusterBuilder*> near;
  auto gather = [&](int cx, int cz) {
    if (MapClusterBuilder* c = getClusterByPosition(cx, cz)) near.push_back(c);
  };
  // A stair on a cluster edge also affects the clusters it borders. For x = N, z = 2N - 1 the
  // remainders are 0 and N - 1, so the clusters holding (N - 1, 2N), (N, 2N) and (N - 1, 2N - 1)
  // are gathered; neighbours outside the map are dropped.
  if (lz == 0) {
    if (lx == N - 1)
      gather(x + 1, z - 1);
    else if (lx == 0)
      gather(x - 1, z - 1);
  }
  if (lz == N - 1) {
    if (lx == N - 1)
      gather(x + 1, z + 1);
    else if (lx == 0)
      gather(x - 1, z + 1);
  }
  if (lz == 0) gather(x, z - 1);
  if (lz == N - 1) gather(x, z + 1);
  if (lx == N - 1) gather(x + 1, z);
  if (lx == 0) gather(x - 1, z);
  for (MapClusterBuilder* c : near) rebuildNow(c);
  return added;
}

void MapData::addStair(std::unique_ptr<Map::StairRef> sr) {
  if (!mapRom || !sr) return;
  Map::StairRef* added = sr.get();
  mapRom->addStair(std::move(sr));
  // Replaces whatever state the reference came with. The state is worked out from the surrounding
  // cells, not from this cell's own stair, so it can be found after the add here and before it in
  // the other overload.
  added->stat = getStairDirAuto(added->x, added->y);
  callUpdateGeometry(getClusterByPosition(added->x, added->y));
}

// No cluster is invalidated or rebuilt here.
void MapData::removeStair(const Map::StairRef* s) {
  if (mapRom) mapRom->removeStair(s);
}

// ---------------------------------------------------------------- terrain

void MapData::setTerrain(int x, int z, int height, int attrib) {
  if (!mapRom || height < MIN_HEIGHT || height > MAX_HEIGHT) return;
  // An unchanged cell returns early, which spares the grid refresh and up to four cluster
  // rebuilds.
  if (getTerrainHeight(x, z) == static_cast<float>(height) && mapRom->getTerrainAttrib(x, z) == attrib) return;
  mapRom->setTerrain(x, z, attrib, height);
  // Refreshed before the clusters so that height queries made during a rebuild see the new
  // terrain. While batching, this waits for updateGeomEnable(true).
  if (geomUpdatable) updateMapHeightAndWalkableState(true);
  callUpdateGeometry(getClusterByPosition(x, z));
  // The clusters beside an edge or corner cell show its cliff sides too.
  const int lx = x % N, lz = z % N;
  const bool l = lx == 0, r = lx == N - 1, f = lz == 0, n = lz == N - 1;
  auto touch = [&](bool when, int cx, int cz) {
    if (when) callUpdateGeometry(getClusterByPosition(cx, cz));
  };
  touch(l, x - 1, z);
  touch(r, x + 1, z);
  touch(f, x, z - 1);
  touch(n, x, z + 1);
  // A corner cell also touches the diagonal cluster: cell (N, N) updates its own cluster and those
  // of (N - 1, N), (N, N - 1) and (N - 1, N - 1).
  touch(l && f, x - 1, z - 1);
  touch(f && r, x + 1, z - 1);
  touch(l && n, x - 1, z + 1);
  touch(r && n, x + 1, z + 1);
  if (geomUpdatable) updateMapHeightAndWalkableState(true);
}

void MapData::setTerrainHeight(int x, int z, int height) {
  if (mapRom) setTerrain(x, z, height, mapRom->getTerrainAttrib(x, z));
}

void MapData::setTerrainAttr(int x, int z, int attr) {
  if (mapRom) setTerrain(x, z, mapRom->getTerrainHeight(x, z), attr);
}

// While geomUpdatable is off the cluster is only marked invalid, so many edits can share one later
// rebuild.
void MapData::callUpdateGeometry(MapClusterBuilder* c) {
  if (!c) return;
  c->geomInvalidate();
  if (geomUpdatable) c->updateGeometry();
}

// Ends or starts a batch. Switching off just sets the flag; switching on refreshes the grids first
// and then updates every cluster, relying on the marks callUpdateGeometry left.
void MapData::updateGeomEnable(bool flg) {
  geomUpdatable = flg;
  if (!flg) return;
  updateMapHeightAndWalkableState(true);
  for (int iz = 0; iz < clusterRows(); ++iz)
    for (int ix = 0; ix < clusterColumns(); ++ix)
      if (MapClusterBuilder* c = getCluster(ix, iz)) c->updateGeometry();
}

void MapData::updateUndoGeometry(int x, int y, int w, int h) {
  // Exclusive ends, held to the cluster count. An area from x = 0 with w = N gives N / N + 1 = 2,
  // so the cluster just past the area's far edge is included too.
  const int cx1 = std::min((x + w) / N + 1, clusterColumns()), cz1 = std::min((y + h) / N + 1, clusterRows());
  for (int iz = y / N; iz < cz1; ++iz)
    for (int ix = x / N; ix < cx1; ++ix) callUpdateGeometry(getCluster(ix, iz));
  updateMapHeightAndWalkableState(true);
}

// ---------------------------------------------------------------- names and the sea chip

bool MapData::isValidName(const std::string& inName) {
  // Static, so the pattern is compiled only on the first call. The search looks for a match
  // anywhere in the name, and one match makes it invalid.
  static const std::regex invalid(INVALID_NAME_REGEX, std::regex::ECMAScript | std::regex::icase);
  return !std::regex_search(inName, invalid);
}

std::string MapData::convertValidName(const Map& inMap) {
  // A map without a scene name falls back to the text of its guid.
  const std::string name = inMap.mapSceneName.empty() ? inMap.guId.ToString() : inMap.mapSceneName;
  return name + SceneUtil::kSceneExtension;
}

Common::Guid MapData::getSeaGuid() const {
  for (const auto& item : catalog_.getFullList()) {
    const auto* chip = dynamic_cast<const Common::Rom::MapChip*>(item.get());
    // The first match in catalog order wins. The name test is case-sensitive, and a chip that is
    // not a system resource is passed over even when its name contains the word; with no match the
    // result is a default guid.
    if (chip && chip->name.find("Sea") != std::string::npos && chip->isSystemResource()) return chip->guId;
  }
  return Common::Guid();
}

}  // namespace Orvel::Engine
