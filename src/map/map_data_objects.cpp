/*
 * Puts placed map objects into the live map: a placement is matched by GUID against the given
 * list, its model is loaded, and a new instance joins mapobjects holding either that model or a
 * plain box. Loaded models get nearest magnification filtering on their own draw states and on
 * those of their batcher, then their motions are started. A separate pass over mapobjects counts
 * the instances sharing one model data and sizes its batcher from that count. It sees just the
 * instances already added, so it has to follow the additions it should cover.
 */
#include <algorithm>

#include "binding/draw_info.h"
#include "binding/static_model_batcher.h"
#include "binding/texture.h"
#include "data/catalog.h"
#include "data/map.h"
#include "data/map_object.h"
#include "map/map_data.h"
#include "map/map_object_instance.h"
#include "services/graphics.h"

namespace Orvel::Engine {

using Common::Rom::Map;
using Common::Rom::MapObject;

namespace {

constexpr int kMaxDrawStates = 100;
constexpr int kMaxBatchedCopies = 32;

}  // namespace

// The null that ends the walk is counted too: with three draw states the callback runs for 0 to 3
// and the result is 4. The result never exceeds kMaxDrawStates.
int MapData::nearestFilterDrawStates(const std::function<VantorGfx::DrawInfo*(int)>& drawState) {
  int visited = 0;
  for (int i = 0; i < kMaxDrawStates; ++i) {
    VantorGfx::DrawInfo* di = drawState(i);
    ++visited;
    if (!di) break;
    if (di->texture) di->texture->setMagFilter(VantorGfx::TEXTUREFILTER::kNEAREST);
  }
  return visited;
}

std::optional<std::string> MapData::addMapObjectInstance(const std::shared_ptr<Map::MapObjectRef>& mor,
                                                         const std::vector<MapObject*>& list) {
  if (!mor) return std::nullopt;
  const MapObject* found = nullptr;
  for (const MapObject* item : list)
    if (item && item->guId == mor->guId) found = item;  // the last one wins
  if (!found) return std::nullopt;
  const std::string path = found->path;
  std::unique_ptr<ModifiedModelInstance> model = Graphics::LoadModel(path);
  auto inst = std::make_shared<MapObjectInstance>();
  inst->info = mor;
  inst->mo = catalog_.getItemFromGuid<MapObject>(mor->guId);
  // The instance is listed before the load is judged, so a placement without a usable model still
  // has its entry and box.
  mapobjects.push_back(inst);
  // A model file that is missing gives an empty template, which counts as not loaded.
  const bool loaded = model && model->inst && model->modifiedModel && model->modifiedModel->model &&
                      std::find(VantorGfx::ModelData::models.begin(), VantorGfx::ModelData::models.end(),
                                model->modifiedModel->model.get()) != VantorGfx::ModelData::models.end();
  if (!loaded) {
    if (model) Graphics::UnloadModel(std::move(model));
    // A box of the footprint in the model's place.
    const float sx = static_cast<float>(found->maxx - found->minx + 1) * 0.45f;
    // Height is counted from 0, while the other two axes span min to max: maxy 1 gives 0.9, and
    // minx -1 with maxx 1 gives 1.35.
    const float sy = static_cast<float>(found->maxy + 1) * 0.45f;
    const float sz = static_cast<float>(found->maxz - found->minz + 1) * 0.45f;
    inst->mTentativeBox = std::make_unique<VantorGfx::BoxFillPrimitive>(VantorGfx::Color{0.3f, 0.2f, 1, 1},
                                                                        VantorMath::Vector3{sx, sy, sz}, "map_notex",
                                                                        VantorGfx::CommonPrimitive::CULLTYPE::BACK);
    return path;
  }
  VantorGfx::ModelInstance* mi = model->inst.get();
  nearestFilterDrawStates([mi](int i) { return mi->getDrawInfo(i); });
  if (ModifiedModelData* data = model->modifiedModel) {
    if (!data->batcher) data->createBacher();
    if (VantorGfx::StaticModelBatcher* batcher = data->batcher.get()) {
      std::unique_ptr<VantorGfx::DrawInfo> held;  // the batcher's draw states are the caller's
      nearestFilterDrawStates([batcher, &held](int j) {
        held = batcher->getDrawInfo(j);
        return held.get();
      });
    }
    if (!data->motions.empty()) model->inst->playMotion(data->motions.front().name, 0);
    if (mapRom && mapRom->lightOnForBuildings &&
        std::any_of(data->motions.begin(), data->motions.end(), [](const auto& m) { return m.name == "lightON"; }))
      model->inst->playMotion("lightON", 0);
  }
  // This move empties model, so the work done through it has to come first.
  inst->minst = std::move(model);
  return path;
}

void MapData::recalcMapObjectInstanceMaxCount() {
  auto dataOf = [](const std::shared_ptr<MapObjectInstance>& o) -> ModifiedModelData* {
    return o && o->minst ? o->minst->modifiedModel : nullptr;
  };
  for (const auto& o : mapobjects)
    if (ModifiedModelData* d = dataOf(o)) d->userCount = 0;
  // Counting needs its own loop after the zeroing: several instances can share one data, and a
  // joint loop would wipe counts already made.
  for (const auto& o : mapobjects)
    if (ModifiedModelData* d = dataOf(o)) ++d->userCount;
  for (const auto& o : mapobjects) {
    ModifiedModelData* d = dataOf(o);
    if (!d || d->userCount <= 0) continue;
    d->setBacherMaxCount(std::min(d->userCount, kMaxBatchedCopies));
    // Zero marks this data as done, so later instances sharing it are skipped above. Forty users
    // give one call with 32.
    d->userCount = 0;
  }
}

}  // namespace Orvel::Engine
