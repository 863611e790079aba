// Model wrapper speed: 1,000 placed copies from the model cache, half the demo game's
// waterfall (a scrolling material) and half its torch (a flip-book material), each advanced
// by one frame of 1/60 s per iteration (clocks, texture offsets and fog of every draw
// state); reported is the time per frame of all 1,000. The models come from the demo
// game's own assets, held in memory.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "binding/scene_util.h"
#include "data/catalog.h"
#include "data/util_files.h"
#include "demo_game.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/scene_manager.h"
#include "host/texture_store.h"
#include "services/graphics.h"
#include "services/modified_model_instance.h"

using Orvel::Engine::Graphics;
using Orvel::Engine::ModifiedModelInstance;

namespace {

constexpr int kInstances = 1000;

// The demo game's map objects, as its package holds them.
host::MemoryResources& demoModels() {
  static host::MemoryResources resources = [] {
    host::MemoryResources r;
    std::string index = "D\tres\nD\tres/map\nD\tres/map/object\n";
    for (const demo_game::Asset& a : demo_game::makeContent().assets) {
      if (!a.path.starts_with("res/map/object/")) continue;
      r.add(a.path, a.bytes);
      index += "F\t" + a.path + "\tres/map/object/\n";
    }
    r.add("assets", index);
    return r;
  }();
  return resources;
}

void UpdateThousandInstances(benchmark::State& state) {
  host::SceneManager::instance().reset();
  SceneUtil::reset();
  SceneUtil::Initialize();
  Orvel::Common::Catalog::sResourceDir = "assets/resources/";
  Orvel::Common::Util::file.initialize(demoModels());
  host::ModelStore::instance().setResources(&demoModels());
  host::TextureStore::instance().setResources(&demoModels());
  Graphics::reset();
  Graphics::Initialize(std::nullopt, false, false);
  std::vector<std::unique_ptr<ModifiedModelInstance>> copies;
  for (int i = 0; i < kInstances; ++i)
    copies.push_back(Graphics::LoadModel(i % 2 ? "assets/resources/res/map/object/torch.gltf"
                                               : "assets/resources/res/map/object/waterfall.gltf"));
  if (copies.front()->modifiedModel->vspeed[0] == 0 || copies.back()->modifiedModel->stopanimFrames[0] == 0)
    state.SkipWithError("the demo models lost their scroll or flip-book setting");
  for (auto _ : state) {
    for (auto& c : copies) c->update(1.0f / 60);
    benchmark::DoNotOptimize(copies.back()->uscroll.data());
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
  for (auto& c : copies) Graphics::UnloadModel(std::move(c));
  Graphics::Destroy();
  Graphics::reset();
  host::ModelStore::instance().setResources(nullptr);
  host::TextureStore::instance().setResources(nullptr);
  SceneUtil::reset();
  host::SceneManager::instance().reset();
}
BENCHMARK(UpdateThousandInstances)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
