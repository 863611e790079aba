// A map-sized scene: 64 terrain clusters of 16 x 16 cells made through draw states, 40
// animated skinned models (the two-bone fixture) and 20 dynamic quads submitted per frame.
// Measures one frame of host work outside GL: behaviours, animators, the draw-item walk.
#include <benchmark/benchmark.h>

#include <deque>
#include <unistd.h>

#include <filesystem>

#include "binding/draw_info.h"
#include "binding/model_data.h"
#include "binding/scene_util.h"
#include "host/behaviour.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/scene_manager.h"
#include "host/scene_render.h"
#include "support/gltf_fixtures.h"

namespace {

// Owns everything the frame loop touches. Clusters hold raw pointers to buffers, and instances are
// made from a raw model pointer, so the owners are declared first: members are destroyed in
// reverse order, which removes the users before what they use.
struct World {
  std::filesystem::path dir;
  std::unique_ptr<host::PackagedResources> resources;
  std::vector<std::unique_ptr<VantorGfx::VertexBuffer>> buffers;
  std::vector<std::unique_ptr<VantorGfx::DrawInfo>> clusters;
  std::unique_ptr<VantorGfx::ModelData> model;
  std::vector<std::unique_ptr<VantorGfx::ModelInstance>> models;
  std::vector<std::unique_ptr<VantorGfx::DrawInfo>> quads;

  World() {
    // The scene manager is process-wide and the benchmark function can be called several times, so
    // objects of an earlier run must go first or they would add to the load.
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    SceneUtil::Initialize();
    // The process id keeps two runs at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("orvel-bench-scene3d-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "res" / "chr");
    testing_support::writeSkinnedColumn((dir / "res/chr/hero.gltf").string());
    resources = std::make_unique<host::PackagedResources>(dir);
    host::ModelStore::instance().setResources(resources.get());
    for (int c = 0; c < 64; ++c) {
      std::vector<VantorGfx::VertexPositionNormalTexture2Color> v;
      // Six vertices for each of the 256 cells, 1536 in all.
      for (int i = 0; i < 16 * 16 * 6; ++i) {
        VantorGfx::VertexPositionNormalTexture2Color p;
        p.color = {1, 1, 1, 1};
        // Lays the vertices out in rows of 97: vertex 100 lands at x 3, z 1.
        p.pos = {static_cast<float>(i % 97), 0, static_cast<float>(i / 97)};
        v.push_back(p);
      }
      buffers.push_back(std::make_unique<VantorGfx::VertexBuffer>());
      buffers.back()->setData(v);
      clusters.push_back(std::make_unique<VantorGfx::DrawInfo>());
      clusters.back()->setColor({1, 1, 1, 1});
      clusters.back()->setVertexBuffer(buffers.back().get(), 0, 1, 1);
    }
    model = VantorGfx::ModelData::load("res/chr/hero.fbx");
    for (int i = 0; i < 40; ++i) {
      models.push_back(std::make_unique<VantorGfx::ModelInstance>(model.get()));
      models.back()->addMotion("Bend", model.get(), 0, 30, true);
      models.back()->playMotion("bend", 0);
    }
    for (int i = 0; i < 20; ++i) {
      quads.push_back(std::make_unique<VantorGfx::DrawInfo>());
      quads.back()->setBlend(VantorGfx::BLENDTYPE::kALPHA);
    }
  }
  ~World() {
    // The store outlives this object, so it has to drop its pointer before the resources member is
    // destroyed.
    host::ModelStore::instance().setResources(nullptr);
    // The error_code form reports a failed delete without throwing, which matters inside a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_Scene3DFrame(benchmark::State& state) {
  World w;
  std::vector<VantorGfx::VertexPositionTextureColor> quad(6);
  size_t items = 0;
  for (auto _ : state) {
    for (auto& q : w.quads) q->setVolatileVertex(quad);
    for (auto& m : w.models) {
      m->update(1.0f / 60);
      m->draw(nullptr);
    }
    host::stepBehaviours(host::SceneManager::instance(), 1.0f / 60);
    host::stepAnimators(host::SceneManager::instance(), 1.0f / 60);
    // Both containers start empty in each frame, so their allocations are part of the measured
    // time.
    std::vector<host::DrawItem> list;
    // A deque leaves its elements in place when it grows at the end, so addresses of earlier
    // matrix sets stay valid.
    std::deque<std::vector<host::Mat4>> skins;
    host::collectDrawItems(host::SceneManager::instance(), list, skins);
    items = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  // Size of the last frame's list; a change here means that the timings no longer compare the same
  // load.
  state.counters["draw_items"] = static_cast<double>(items);
}
BENCHMARK(BM_Scene3DFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
