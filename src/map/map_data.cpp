/*
 * Holds a live map together: chip atlas, grid of cluster builders, placed objects, sea, sky, light
 * and fog, plus the chip and stair lookups the builders call. setRom loads over several frames:
 * setRomImpl clears the old map, setUp sizes the grid and packs the atlas, and the clusters
 * follow. On the built route objects, height grids and stair states come next, and geometry last,
 * because the mesh reads the stair states. A chip added by getChipIndex repacks the atlas and
 * calls for new geometry; while a build is open such calls are only noted, and the endBuild that
 * closes it carries them out.
 */
#include "map/map_data.h"

#include <algorithm>

#include "binding/app_link.h"
#include "binding/scene_util.h"
#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "map/map_cluster_builder.h"
#include "map/map_object_instance.h"
#include "map/sky_drawer.h"
#include "map/water_mesh.h"
#include "services/graphics.h"

namespace Orvel::Engine {

using Common::Rom::Map;
using Common::Rom::MapChip;

namespace {

// "Arial" as the UTF-16 little-endian bytes the system-font loader takes.
std::string arialUtf16() {
  std::string out;
  for (char c : std::string("Arial")) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// "{0}/{1}" of a step's place among all clusters, as the progress texts show it.
std::string stepText(const char* what, int n, int total) {
  return std::string(what) + " " + std::to_string(n) + "/" + std::to_string(total);
}

}  // namespace

// Puts the shared values back to their defaults, unlike Reset, which frees a loaded map. The fog
// colour is copied from the disabled colour, so that one is set first.
void MapData::reset() {
  sInstance = nullptr;
  pickupscene = nullptr;
  fognear = fogfar = 1;
  fogDisabledColor = {0, 0, 0, 0};
  fogColor = fogDisabledColor;
}

// True when this code builds the whole map itself; false when a prepared scene is loaded for it.
// With divided map scenes the answer is true only while an installed app link is importing one.
bool MapData::isBuiltRoute() {
  if (!Common::Rom::GameSettings::IsDivideMapScene) return true;
  const Vantor::AppLink* app = Vantor::AppLink::installed();
  return app && app->isImportMapScene();
}

MapData::MapData(const Common::Catalog& catalog)
    : maskColorMap(static_cast<size_t>(256) * 256, COLOR_CLEAR), catalog_(catalog) {
  if (isBuiltRoute()) di = std::make_unique<VantorGfx::DrawInfo>();
  sInstance = this;
  terrainShader = VantorGfx::Shader::load("terrain");
  waterShader = VantorGfx::Shader::load("map");
  masktexture = std::make_unique<VantorGfx::Texture>();
  masktexture->create(MASKMAPSIZE, MASKMAPSIZE);
  // Has to follow the creation of the mask texture, or only the array in memory would be cleared.
  clearTerrainSelection();
  sprite = std::make_unique<VantorGfx::SpriteBatch>();
  fnt = VantorGfx::Font::newSystemFont(arialUtf16(), 10, 512, 512);
}

MapData::~MapData() {
  Reset();
  releaseOwned();
  // Unlike Destroy, a map going away leaves a later map current.
  if (sInstance == this) sInstance = nullptr;
}

// Pointers are tested and then emptied, so the destructor can run this again after Destroy.
void MapData::releaseOwned() {
  if (di) di->Release();
  if (terrainShader) terrainShader->Release();
  if (waterShader) waterShader->Release();
  if (masktexture) masktexture->Release();
  Drawable::Release();
  if (sprite) sprite->Release();
  if (fnt) fnt->Release();
  di.reset();
  masktexture.reset();
  terrainShader.reset();
  waterShader.reset();
  sprite.reset();
  fnt.reset();
  FogParam::uninstall(this);
}

void MapData::Destroy() {
  Reset();
  releaseOwned();
  sInstance = nullptr;
  mapRom = nullptr;
}

void MapData::clearTerrainSelection() {
  std::fill(maskColorMap.begin(), maskColorMap.end(), COLOR_CLEAR);
  if (!masktexture) return;
  const std::vector<std::uint32_t> clear(static_cast<size_t>(MASKMAPSIZE) * MASKMAPSIZE, COLOR_CLEAR);
  masktexture->storeSubPixel2D(0, 0, MASKMAPSIZE, MASKMAPSIZE, clear, VantorGfx::TEXTUREFFORMAT::kRGBA, 0, 0,
                               MASKMAPSIZE);
}

// Reports the count before raising it, so the first report of a load is 0. With 2 x 2 clusters
// maxProgress is 8: terrain reports 1 to 4 and geometry 5 to 8. Without a listener the count
// stands still.
void MapData::reportProgress(const std::string& state) {
  if (!progressListener) return;
  progressListener(progress, maxProgress, state);
  ++progress;
}

// Outside the editor, asking for the map already loaded does nothing unless forced. The inner
// coroutine is stepped once per frame, so its waits become waits of this one.
Vantor::Coroutine MapData::setRom(Map* data, bool isForcedUpdate) {
  if (!isEditor && data == currentrom && !isForcedUpdate) co_return;
  Vantor::Coroutine inner = setRomImpl(data, false);
  while (!inner.done()) {
    co_await Vantor::NextFrame{};
    inner.step();
  }
  // Set only after the load is over, since Reset clears it on the way; a load still running does
  // not count as the current map.
  currentrom = data;
}

Vantor::Coroutine MapData::setRomImpl(Map* data, bool) {
  progress = 0;
  reportProgress("");
  const bool built = isBuiltRoute();
  Reset();
  if (!built) {
    Vantor::Entry::gfxMemoryCleanup();
    SceneUtil::unloadSceneAsync();
    co_await Vantor::NextFrame{};
    while (!SceneUtil::isUnloadScene()) co_await Vantor::NextFrame{};
    if (data) SceneUtil::loadSceneAsync(*data);
    co_await Vantor::NextFrame{};
    while (!SceneUtil::isLoadScene()) co_await Vantor::NextFrame{};
  } else {
    Vantor::Entry::gfxMemoryCleanup();
  }
  if (!data) co_return;  // nothing to show: the map stays empty

  // Sizes the grid and sets mapRom, both of which makeCluster needs.
  setUp(data, built);
  const int total = mHcount * mDcount;
  for (int x = 0; x < mHcount; ++x)
    for (int z = 0; z < mDcount; ++z) {
      makeCluster(x, z);
      reportProgress(stepText("Terrain", z + x * mDcount + 1, total));
      co_await Vantor::NextFrame{};
    }

  if (built) {
    const auto list = catalog_.getFilteredItemList<Common::Rom::MapObject>(true);
    for (int i = 0;; ++i) {
      // The list ends at the first index without an object, so the index used below is one that
      // getMapObject has accepted.
      if (!data->getMapObject(i)) break;
      addMapObjectInstance(data->mapobjects[static_cast<size_t>(i)], list);
      co_await Vantor::NextFrame{};
    }
    recalcMapObjectInstanceMaxCount();
  }

  // Follows the placing of objects, so that those with footholds are counted in the grids.
  updateMapHeightAndWalkableState(true);
  if (!built) co_return;

  // Must come before the geometry, as both the cliff test and the stair meshes depend on the stair
  // states.
  workOutUnknownStairStates();

  for (int x = 0; x < mHcount; ++x)
    for (int z = 0; z < mDcount; ++z) {
      (*mClusters)[static_cast<size_t>(x * mDcount + z)]->updateGeometry();
      reportProgress(stepText("Geometry", z + x * mDcount + 1, total));
      co_await Vantor::NextFrame{};
    }
}

// Prepares what the clusters rely on but leaves the grid's slots empty. mapRom is set first
// because the atlas and the light matrix read it. Sizes round up to whole clusters: with 16 cells
// to a cluster, a map 40 wide gets (40 + 15) / 16 = 3. Light, sea, sky and effects are made only
// on the built route.
void MapData::setUp(Map* data, bool built) {
  mapRom = data;
  mHcount = (data->Width() + TIPS_IN_CLUSTER - 1) / TIPS_IN_CLUSTER;
  mDcount = (data->Height() + TIPS_IN_CLUSTER - 1) / TIPS_IN_CLUSTER;
  maxProgress = 2 * mHcount * mDcount;
  mClusters = std::make_unique<std::vector<std::unique_ptr<MapClusterBuilder>>>(static_cast<size_t>(mHcount) *
                                                                                static_cast<size_t>(mDcount));
  bb_new_vertexBuffer = std::make_unique<VantorGfx::VertexBuffer>();
  rebuildAtlas();
  if (built) {
    const auto& c = data->dirLightColor;
    light = VantorGfx::Light::createDirection({c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 1}, 1, getLightMatrix(), 30, 0,
                                              60, 1024);
    fogColor = {data->fogColor[0], data->fogColor[1], data->fogColor[2], data->fogColor[3]};
    createWaterMesh();
    const Vantor::AppLink* app = Vantor::AppLink::installed();
    if (!app || !app->isReimportMapScene()) sky = std::make_unique<SkyDrawer>(*this);
    envEffect = std::make_unique<EnvironmentEffect>(*data);
  }
  FogParam::install(this);
}

// Slots run along z first: with 3 clusters in depth, cluster (2, 1) is slot 2 * 3 + 1 = 7.
// getCluster and the loading loops use the same formula.
MapClusterBuilder* MapData::makeCluster(int x, int z) {
  auto& slot = (*mClusters)[static_cast<size_t>(x * mDcount + z)];
  slot = std::make_unique<MapClusterBuilder>(x, z, *this, *mapRom);
  return slot.get();
}

void MapData::workOutUnknownStairStates() {
  if (!mapRom) return;
  // Between one build of the grids without foothold objects and one with: what one
  // getStairDirAuto per stair gives, without two builds each.
  auto unknown = [](const auto& s) { return s && (s->stat < -1 || s->stat > 11); };
  // States from -1 to 11 are taken as known. If no stair falls outside them, both rebuilds of the
  // grids are saved.
  if (!std::any_of(mapRom->stairs.begin(), mapRom->stairs.end(), unknown)) return;
  updateMapHeightAndWalkableState(false);
  for (auto& s : mapRom->stairs)
    if (unknown(s)) s->stat = getStairDirOnPlainGrids(s->x, s->y);
  updateMapHeightAndWalkableState(true);
}

// Sets a map up in one go, without objects, height grids or a geometry build. currentrom stays
// null after Reset, so a later setRom of the same map still loads it.
void MapData::setMap(Map* map) {
  Reset();
  if (!map) return;
  setUp(map, false);
  for (int x = 0; x < mHcount; ++x)
    for (int z = 0; z < mDcount; ++z) makeCluster(x, z);
}

// Frees what belongs to the loaded map and keeps the shaders, font and mask texture for the next
// one. mapRom is left as it is; Destroy clears it.
void MapData::Reset() {
  if (mClusters) {
    for (auto& c : *mClusters)
      if (c) c->Dispose();
    mClusters.reset();
  }
  for (auto& o : mapobjects)
    if (o && o->minst) Graphics::UnloadModel(std::move(o->minst));
  mapobjects.clear();
  chipSetInfo.Reset();
  if (maptexture) maptexture->Release();
  maptexture.reset();
  if (bb_new_vertexBuffer) bb_new_vertexBuffer->Release();
  bb_new_vertexBuffer.reset();
  if (waterMesh) waterMesh->Reset();
  waterMesh.reset();
  if (sky) sky->Reset();
  sky.reset();
  if (envEffect) envEffect->Reset();
  envEffect.reset();
  if (light) light->Release();
  light.reset();
  heightMapCache.clear();
  currentrom = nullptr;
  // A postponed rebuild was meant for the clusters just dropped. The build counter is left alone,
  // because builds still open will lower it themselves.
  geomPending_ = false;
}

void MapData::updateFogParam(const VantorMath::Matrix4& pm) {
  if (!mapRom) return;
  const float nearDepth = isExpandViewRange ? -20.0f : -75.0f;
  const float farDepth = isExpandViewRange ? -200.0f : -135.0f;
  // Points on the z axis at the two depths go through pm and are divided by w, which gives the fog
  // limits in the depth that pm produces. The expanded view range starts the fog nearer and ends
  // it farther away.
  const VantorMath::Vector4 n = pm * VantorMath::Vector4{0, 0, nearDepth, 1};
  const VantorMath::Vector4 f = pm * VantorMath::Vector4{0, 0, farDepth, 1};
  fognear = n.z / n.w;
  fogfar = f.z / f.w;
}

// The parameter hides the member of the same name. Additive drawing takes the disabled colour, as
// a real fog colour would be added on top of the picture and brighten it.
void MapData::setFogParam(VantorGfx::DrawInfo* di) {
  if (!di) return;
  di->setFPColor("fogcolor", di->blendType == VantorGfx::BLENDTYPE::kADD ? fogDisabledColor : fogColor);
  di->setFPValue("fognear", fognear);
  di->setFPValue("fogfar", fogfar);
}

VantorMath::Matrix4 MapData::getLightMatrix() const {
  using VantorMath::Matrix4;
  const float rx = mapRom ? mapRom->shadowRotateX : Map().shadowRotateX;
  const float ry = mapRom ? mapRom->shadowRotateY : Map().shadowRotateY;
  // The distance grows as the tilt gets smaller: rx = -1 gives 22 and rx = -0.5 gives 34. Read
  // from the right, the product moves out by d, tilts, turns and then shifts to the shadow centre.
  const float d = 10.0f - 12.0f / rx;
  return Matrix4::translate(shadowcenter.x, shadowcenter.y, shadowcenter.z) * Matrix4::rotateY(ry) *
         Matrix4::rotateX(rx) * Matrix4::translate(0, 0, d);
}

void MapData::rebuildAtlas() {
  if (maptexture) maptexture->Release();
  maptexture = chipSetInfo.build(*mapRom, catalog_);
}

const MapChip* MapData::getBgChip() const {
  if (!mapRom) return nullptr;
  return catalog_.getItemFromGuid<MapChip>(mapRom->bgChip);
}

// Finds the palette key of a chip, in the stair palette or the terrain one according to its type.
// If it is missing and autoAdd is set, the lowest free key is taken: with 0, 1 and 3 in use, the
// chip gets 2. The result is -1 for a null chip, no map, a missing chip without autoAdd, or a
// palette full up to 32766.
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
  // Both directions are entered before the repacking, so the new atlas includes the chip. Geometry
  // follows because the vertices carry texture coordinates worked out from the old atlas.
  palette.set(key, parts->guId);
  rev.set(parts->guId, key);
  rebuildAtlas();
  updateGeom();
  return key;
}

// Matches the key by looking up each chip's GUID in the palette. The const_cast is needed for
// getChipIndex, which changes nothing when autoAdd is false. Wave chips are passed over here and
// found by waveChip.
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

// Unlike the liquid and square tests, an unknown key answers true here, so a cell without a
// terrain chip is not blocked.
bool MapData::getTerrainWalkable(int key) const {
  const ChipInfo* c = terrainChip(key);
  return !c || c->info->walkable;
}

namespace {

// The placed frame for a height, or null: heights past the last frame take the last one.
const VantorMath::Vector2* frameOf(const ChipInfo* c, int height) {
  if (!c) return nullptr;
  // With 3 frames, height 5 takes frame 2. If only two of them fitted into the atlas, frame 2 has
  // no place and the result is null, as it is for a chip without frames.
  int f = height >= c->frameCount ? c->frameCount - 1 : height;
  if (f < 0 || f >= static_cast<int>(c->uvlist.size())) return nullptr;
  return &c->uvlist[static_cast<size_t>(f)];
}

}  // namespace

VantorMath::Vector2 MapData::getTerrainTexCoordTopLeft(int key, int height) const {
  const VantorMath::Vector2* p = frameOf(terrainChip(key), height);
  if (!p || !maptexture) return {0, 0};
  const float W = static_cast<float>(maptexture->getWidth()), H = static_cast<float>(maptexture->getHeight());
  // The corners lie 0.1 pixel inside the 48-pixel frame, which keeps sampling off the neighbouring
  // frame. v is flipped: for a frame at y = 64 in an atlas 128 high, the top is 1 - 64.1 / 128,
  // about 0.5, and the bottom about 0.126.
  return {(p->x + 0.1f) / W, 1.0f - (p->y + 0.1f) / H};
}

VantorMath::Vector2 MapData::getTerrainTexCoordBottomRight(int key, int height) const {
  const VantorMath::Vector2* p = frameOf(terrainChip(key), height);
  if (!p || !maptexture) return {0, 0};
  const float W = static_cast<float>(maptexture->getWidth()), H = static_cast<float>(maptexture->getHeight());
  return {(p->x + 47.9f) / W, (H - (p->y + 47.9f)) / H};
}

// Wave chips use their first frame only, with a whole pixel left out on every side.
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

// Returns the state of the first stair on the cell, or -1 when there is none. sr is written only
// on a match, so callers must start it at null, as createStair does.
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

// Here u and v are pixels within the frame. Chips with fewer than minFrames placed frames are
// passed over, which keeps the index valid as long as frame is below minFrames. Without a match u
// and v come back unchanged.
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
  if (!mClusters || ix < 0 || iz < 0 || ix >= mHcount || iz >= mDcount) return nullptr;
  return (*mClusters)[static_cast<size_t>(ix * mDcount + iz)].get();
}

// Several requests during one build merge into a single rebuild afterwards.
void MapData::updateGeom() {
  if (building_ > 0) {
    geomPending_ = true;
    return;
  }
  runUpdateGeom();
}

void MapData::runUpdateGeom() {
  beginBuild();
  // Rows outer, columns inner; a grid whose first cluster is not made yet (a load in its
  // set-up) is left alone.
  if (getCluster(0, 0))
    for (int z = 0; z < mDcount; ++z)
      for (int x = 0; x < mHcount; ++x)
        if (MapClusterBuilder* c = getCluster(x, z)) {
          // Needed first, as updateGeometry returns at once for a cluster that is still valid.
          c->geomInvalidate();
          c->updateGeometry();
        }
  // If a cluster added a chip during the pass, this starts another one. The chip then already has
  // its key, so it causes no further request.
  endBuild();
  // A new sea tile only on the built route; a pre-built scene's map keeps its tile, reset.
  if (isBuiltRoute())
    createWaterMesh();
  else if (waterMesh)
    waterMesh->Reset();
}

void MapData::createWaterMesh() {
  if (waterMesh) waterMesh->Reset();
  waterMesh.reset();
  beginBuild();
  auto mesh = std::make_unique<WaterMesh>(*this);
  // Stored before the build is closed, because endBuild may start a rebuild that replaces the sea
  // again.
  waterMesh = std::move(mesh);
  endBuild();
}

void MapData::endBuild() {
  // Only the outermost build goes on from here: a count of 2 drops to 1 and returns. The flag is
  // cleared before the rebuild, whose own endBuild would otherwise find it set and start over.
  if (--building_ > 0 || !geomPending_) return;
  geomPending_ = false;
  runUpdateGeom();
}

}  // namespace Orvel::Engine
