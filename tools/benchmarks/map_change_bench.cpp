// The field's map change to the demo village on the wall clock: the whole change from its
// first step to its last, the scene advancing it once a frame as the host would. Counters:
// the frames the change spans, the advances of the map and character loaders, and the longest
// frame's work in milliseconds (the change gives the frame back after 16 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_main.h"
#include "binding/coroutine.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/start_settings.h"
#include "data/util_files.h"
#include "field/map_scene.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/texture_store.h"
#include "services/graphics.h"

using namespace Orvel::Common;
using Orvel::Field::MapScene;

namespace {

void BM_VillageMapChange(benchmark::State& state) {
  const std::filesystem::path game = std::filesystem::path(ORVEL_BINARY_DIR) / "demo-game";
  if (!std::filesystem::exists(game / "assets")) {
    state.SkipWithError("no demo game built");
    return;
  }
  Rom::GameSettings::IsDivideMapScene = false;
  host::SceneManager::instance().reset();
  SceneUtil::reset();
  SceneUtil::Initialize();
  VantorGfx::Render::reset();
  VantorGfx::Render::InitializeRender();
  host::PackagedResources res(game);
  Catalog::sResourceDir = "assets/resources/";
  Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Util::file.initialize(res);
  Catalog catalog;
  catalog.load(false, std::nullopt);
  Catalog::sInstance = &catalog;
  host::TextureStore::instance().setResources(&res);
  host::ModelStore::instance().setResources(&res);
  Orvel::Engine::Graphics::Initialize(std::nullopt, false, false);
  {
    Orvel::Engine::GameMain owner;
    owner.catalog = &catalog;
    owner.data = std::make_unique<GameDataManager>();
    owner.data->inititalize(catalog);
    std::vector<Vantor::Coroutine> routines;
    MapScene::Makers makers;
    makers.startRoutine = [&routines](Vantor::Coroutine r) { routines.push_back(std::move(r)); };
    MapScene scene(owner, std::move(makers));
    MapScene::ChangeMapParams p = MapScene::defaultParams;
    p.guid = owner.data->start->map;
    p.x = owner.data->start->x;
    p.y = owner.data->start->y;
    for (auto _ : state) {
      scene.ChangeMap(p);
      while (!routines.empty()) {
        std::erase_if(routines, [](Vantor::Coroutine& r) { return !r.step(); });
        host::flushEndOfFrameDestroys(host::SceneManager::instance());
      }
    }
    state.counters["frames"] = scene.lastMapChange.frames;
    state.counters["mapAdvances"] = scene.lastMapChange.mapAdvances;
    state.counters["characterAdvances"] = scene.lastMapChange.characterAdvances;
    state.counters["longestFrameMs"] = static_cast<double>(scene.lastMapChange.longestFrameTicks) / 10000.0;
  }
  Orvel::Engine::Graphics::Destroy();
  host::flushEndOfFrameDestroys(host::SceneManager::instance());
  host::ModelStore::instance().setResources(nullptr);
  host::TextureStore::instance().setResources(nullptr);
  Catalog::sInstance = nullptr;
}

}  // namespace

BENCHMARK(BM_VillageMapChange)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
