// Drawing passes of a live map loaded by the built route, CPU time only (no GL: a pass makes
// and places host objects; the host's cameras draw them later): the first pass, which makes
// the host meshes of the terrain, sea and objects, and the passes after it. Maps: a 128 x 128
// map of random cliffs with 300 placed objects (boxes: no model files), and the demo village
// when the game folder built beside this program exists.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "data/util_files.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/texture_store.h"
#include "map/map_data.h"
#include "services/graphics.h"

using namespace Orvel::Common;
using Orvel::Engine::MapData;
using Rom::Map;
using VantorMath::Matrix4;

namespace {

// Resets static host state left by an earlier benchmark in this process. It has to run before
// look() and passes(), which fetch the default render made here.
void setUpHost() {
  Rom::GameSettings::IsDivideMapScene = false;
  host::SceneManager::instance().reset();
  SceneUtil::reset();
  SceneUtil::Initialize();
  VantorGfx::Render::reset();
  VantorGfx::Render::InitializeRender();
}

// Aims at the ground point (cx, 0, cz) from 40 up and 50 back, about 64 units away. For the 128
// map the eye is at (64, 40, 114).
void look(MapData& d, float cx, float cz) {
  VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
  scn->setViewMatrix(Matrix4::perspectiveFOV(0.6f, 16.0f / 9, 1, 1000),
                     Matrix4::inverse(Matrix4::lookat({cx, 40, cz + 50}, {cx, 0, cz}, {0, 1, 0})));
  d.setShadowCenter({cx, 0, cz});
  // Comes after setViewMatrix, as it is handed the render and should find the new view there.
  d.afterViewPositionFixProc(scn);
}

// Times the first pass of each iteration's fresh load, then the passes after it.
void passes(benchmark::State& state, Catalog& catalog, Map& map, bool first) {
  // A new MapData per iteration means its host meshes have to be made again. One draw stands
  // between ResumeTiming and the next PauseTiming.
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<MapData>(catalog);
    // The load is a stepped routine, run here to its end in one go; done() is tested first so a
    // finished routine is not stepped.
    for (auto r = d->setRomImpl(&map, false); !r.done();) r.step();
    look(*d, map.Width() / 2.0f, map.Height() / 2.0f);
    // For later passes, this untimed draw bears the cost of making the meshes.
    if (!first) d->draw(VantorGfx::Render::getDefaultRender());
    state.ResumeTiming();
    d->draw(VantorGfx::Render::getDefaultRender());
    state.PauseTiming();
    d->Destroy();
    d.reset();
    // No frame loop runs here, so destroys put off to the end of the frame are carried out by
    // hand. Without this, dead objects would pile up over the iterations.
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    state.ResumeTiming();
  }
}

struct Synthetic {
  Catalog catalog;
  Map map;
  Synthetic() {
    std::mt19937 rng(7);
    auto land = std::make_unique<Rom::MapChip>();
    // Terrain cells name their chip by index, here 0. Both directions of the table are filled
    // before land is moved into the catalog.
    map.chipList.set(0, land->guId);
    map.chipListRev.set(land->guId, 0);
    auto object = std::make_unique<Rom::MapObject>();
    object->path = "res/map/none.fbx";
    const Guid objectGuid = object->guId;
    catalog.addItem(std::move(land), Catalog::OVERWRITE_RULES::NEVER);
    catalog.addItem(std::move(object), Catalog::OVERWRITE_RULES::NEVER);
    const int side = std::getenv("ORVEL_BENCH_SMOKE") ? 32 : 128;
    map.setSize(side, side);
    // Heights of 1 to 20 are drawn per cell without smoothing, so neighbours can differ by up to
    // 19, which makes the cliffs.
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) map.setTerrain(x, z, 0, 1 + static_cast<int>(rng() % 20));
    // The smoke run keeps all 300 objects; just the side shrinks to 32.
    for (int i = 0; i < 300; ++i) {
      auto o = std::make_shared<Map::MapObjectRef>();
      o->guId = objectGuid;
      o->x = static_cast<int>(rng() % static_cast<unsigned>(side));
      o->y = static_cast<int>(rng() % static_cast<unsigned>(side));
      o->r = static_cast<int>(rng() % 4);
      map.mapobjects.push_back(o);
    }
  }
};

void BM_Map128FirstPass(benchmark::State& state) {
  setUpHost();
  Synthetic s;
  passes(state, s.catalog, s.map, true);
}
void BM_Map128LaterPass(benchmark::State& state) {
  setUpHost();
  Synthetic s;
  passes(state, s.catalog, s.map, false);
}

void village(benchmark::State& state, bool first) {
  const std::filesystem::path game = std::filesystem::path(ORVEL_BINARY_DIR) / "demo-game";
  // Leaves before any static is changed, so skipping needs no clean-up.
  if (!std::filesystem::exists(game / "assets")) {
    state.SkipWithError("no demo game built");
    return;
  }
  setUpHost();
  host::PackagedResources res(game);
  Catalog::sResourceDir = "assets/resources/";
  Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  // Both directories and the file system have to be set before catalog.load reads the game folder.
  Util::file.initialize(res);
  Catalog catalog;
  catalog.load(false, std::nullopt);
  // This static and the two stores receive addresses of locals, so they are set back to null
  // before the function returns.
  Catalog::sInstance = &catalog;
  host::TextureStore::instance().setResources(&res);
  host::ModelStore::instance().setResources(&res);
  Orvel::Engine::Graphics::Initialize(std::nullopt, false, false);
  Map* map = nullptr;
  // There is no break, so the last map of that name is kept.
  for (Map* m : catalog.getFilteredItemList<Map>(false))
    if (m->name == "Village") map = m;
  if (map) passes(state, catalog, *map, first);
  // Queued host objects are destroyed while the stores still have their resources; the pointers
  // are cleared after that.
  Orvel::Engine::Graphics::Destroy();
  host::flushEndOfFrameDestroys(host::SceneManager::instance());
  host::ModelStore::instance().setResources(nullptr);
  host::TextureStore::instance().setResources(nullptr);
  Catalog::sInstance = nullptr;
}

void BM_VillageFirstPass(benchmark::State& state) { village(state, true); }
void BM_VillageLaterPass(benchmark::State& state) { village(state, false); }

}  // namespace

// With a fixed count the library does not pick one from timed work alone, which for a short draw
// would repeat the untimed load many times.
BENCHMARK(BM_Map128FirstPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Map128LaterPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VillageFirstPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VillageLaterPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
