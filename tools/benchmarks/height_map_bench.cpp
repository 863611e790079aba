// Query-map speed on a 128 x 128 map (heights 1 to 5) with 300 placed objects (collision maps
// of half sizes 4 to 32, one in four a foothold) and 200 stairs of states 0 to 11: one rebuild
// of the four grids and the per-cell object lists, one walking-height query at a random point,
// and one automatic stair state (two rebuilds).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "data/catalog.h"
#include "data/map.h"
#include "data/map_object.h"
#include "map/map_data.h"

using namespace Orvel::Common;
using Orvel::Engine::MapData;
using Rom::Map;

namespace {

// data is declared last, so it is destroyed before the map whose address it was given. The fixed
// seed makes each run repeat the same random draws.
struct Fixture {
  Catalog catalog;
  Map map;
  std::unique_ptr<MapData> data;

  Fixture() {
    const bool smoke = std::getenv("ORVEL_BENCH_SMOKE") != nullptr;
    const int side = smoke ? 32 : 128, objects = smoke ? 20 : 300, stairs = smoke ? 20 : 200;
    std::mt19937 rng(7);
    map.setSize(side, side);
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) map.setTerrain(x, z, 0, 1 + static_cast<int>(rng() % 5));
    // Thirty resources shared by the placements, as a game reuses its buildings and props.
    std::vector<Guid> kinds;
    for (int k = 0; k < 30; ++k) {
      auto obj = std::make_unique<Rom::MapObject>();
      const int half = 4 + static_cast<int>(rng() % 29);
      obj->resizeCollisionMap(half);
      // The filled rectangle is 1 to 2 * half cells each way and starts at half - w / 2. With half
      // 4, w 7 fills x 1 to 7 and w 8 fills 0 to 7, so indices stay within 0 to 2 * half - 1.
      const int w = 1 + static_cast<int>(rng() % static_cast<unsigned>(2 * half));
      const int d = 1 + static_cast<int>(rng() % static_cast<unsigned>(2 * half));
      for (int x = half - w / 2; x < half - w / 2 + w; ++x)
        for (int z = half - d / 2; z < half - d / 2 + d; ++z)
          obj->collisionMap.set(static_cast<std::size_t>(x), static_cast<std::size_t>(z),
                                {1 + static_cast<int>(rng() % 4), rng() % 8 == 0});
      obj->updateMinMax();
      // True for k 0, 4 and so on to 28: 8 of the 30 kinds.
      obj->isFoothold = k % 4 == 0;
      // The id is stored before the move on the next line, which leaves obj null.
      kinds.push_back(obj->guId);
      catalog.addItem(std::move(obj), Catalog::OVERWRITE_RULES::NEVER);
    }
    for (int i = 0; i < objects; ++i) {
      auto ref = std::make_shared<Map::MapObjectRef>();
      ref->guId = kinds[rng() % kinds.size()];
      // Positions ignore footprints and earlier placements, so objects may overlap.
      ref->x = static_cast<int>(rng() % static_cast<unsigned>(side));
      ref->y = static_cast<int>(rng() % static_cast<unsigned>(side));
      ref->r = static_cast<int>(rng() % 4);
      map.addMapObject(ref);
    }
    for (int i = 0; i < stairs; ++i) {
      auto ref = std::make_unique<Map::StairRef>();
      ref->x = static_cast<int>(rng() % static_cast<unsigned>(side));
      ref->y = static_cast<int>(rng() % static_cast<unsigned>(side));
      ref->stat = static_cast<int>(rng() % 12);
      map.addStair(std::move(ref));
    }
    // The map is filled before MapData gets it. Building the grids once here gives the query
    // benchmarks finished grids and keeps the very first build out of the timed loops.
    data = std::make_unique<MapData>(catalog);
    data->setMap(&map);
    data->updateMapHeightAndWalkableState(true);
  }
};

// The library may call this several times to settle an iteration count; each call makes a new
// Fixture outside the timed loop.
void BM_UpdateHeightMaps(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.data->updateMapHeightAndWalkableState(true);
    benchmark::DoNotOptimize(f.data->collisionHeight.cells().data());
  }
  state.counters["cell lists"] = static_cast<double>(f.data->mapObjectList.MapObjectsSamePosition.size());
}

void BM_AdjustedHeight(benchmark::State& state) {
  Fixture f;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> at(0, static_cast<float>(f.map.Width()));
  // Points are drawn ahead so the random generator is not timed. Width serves both axes because
  // the map is square.
  std::vector<std::pair<float, float>> points(4096);
  for (auto& p : points) p = {at(rng), at(rng)};
  std::size_t i = 0;
  for (auto _ : state) {
    // 4096 is a power of two, so the mask wraps the index from 4095 back to 0.
    const auto& p = points[i++ & 4095];
    benchmark::DoNotOptimize(f.data->getAdjustedHeight(p.first, p.second));
  }
}

void BM_StairDirAuto(benchmark::State& state) {
  Fixture f;
  // front() needs at least one stair; the fixture places 20 or 200. Each iteration asks about this
  // same one.
  const auto& s = *f.map.stairs.front();
  for (auto _ : state) benchmark::DoNotOptimize(f.data->getStairDirAuto(s.x, s.y));
}

}  // namespace

BENCHMARK(BM_UpdateHeightMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustedHeight)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_StairDirAuto)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
