// The field's per-cell character table, rebuilt as the scene does once a frame: 500
// characters on a 128 x 128 map, 50 of them map objects with a 4 x 4 collision map (a
// quarter of them turned each way). Reported are the time per rebuild (the benchmark's own
// figure) and, as a counter, the heap allocations per rebuild once the table has its size,
// counted by the global operator new of this program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "data/catalog.h"
#include "data/event.h"
#include "data/map.h"
#include "data/map_object.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "map/map_data.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// The replacements pair malloc with free; the compiler's pairing check sees only the names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Orvel::Field::MapCharacter;
using Orvel::Field::MapEngine;
using Orvel::Field::MapScene;

void BM_UpdateEventHeightMap(benchmark::State& state) {
  const int characters = static_cast<int>(state.range(0));
  const int objects = static_cast<int>(state.range(1));
  Orvel::Common::Catalog catalog;
  Orvel::Common::Rom::Map map;
  map.setSize(128, 128);
  Orvel::Common::Rom::MapObject box;
  box.heightMapHalfSize = 2;
  box.collisionMap.reset(4);
  for (int x = 0; x < 4; ++x)
    for (int z = 1; z < 3; ++z) box.collisionMap.set(x, z, {2, false});
  box.collisionMap.set(0, 0, {1, true});

  MapScene::Makers makers;
  makers.seed = 1;
  MapScene scene(std::move(makers));
  scene.map_ = &map;
  scene.mapDrawer = std::make_unique<Orvel::Engine::MapData>(catalog);
  MapEngine engine;
  engine.owner = &scene;
  Orvel::Common::Rom::Event record;
  for (int i = 0; i < characters; ++i) {
    auto chr = std::make_shared<MapCharacter>(&record);
    // Spread over the map; every seventh also reaches its neighbour cells.
    chr->setPosition(static_cast<float>((i * 37) % 128), static_cast<float>((i * 91) % 128));
    chr->collidable = i % 3 != 0;
    chr->expand = i % 7 == 0;
    if (i < objects) {
      chr->character = &box;
      chr->setDirection(i % 4, true, true);
    }
    scene.mapCharList.push_back(std::move(chr));
  }
  // The first rebuild makes the table and grows the crowded cells; the map object's turned
  // collision maps are made once.
  engine.updateEventHeightMap();
  engine.updateEventHeightMap();

  const long long before = gAllocations.load();
  long long rebuilds = 0;
  for (auto _ : state) {
    engine.updateEventHeightMap();
    benchmark::DoNotOptimize(engine.eventHeightMap.get());
    ++rebuilds;
  }
  const long long allocations = gAllocations.load() - before;
  // What the set-up allocated, to show the count sees this program's allocations.
  state.counters["setup_allocations"] = static_cast<double>(before);
  state.counters["allocations_per_rebuild"] = rebuilds
                                                  ? static_cast<double>(allocations) / static_cast<double>(rebuilds)
                                                  : 0;
  scene.mapCharList.clear();
}

}  // namespace

BENCHMARK(BM_UpdateEventHeightMap)->Args({500, 50})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
