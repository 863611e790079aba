// Terrain build speed: one 16 x 16 cluster rebuilt from a flat map, a cliff-heavy one (random
// heights 1 to 20) and a liquid-heavy one (every other cell of a liquid chip, heights 1 to 3),
// and the 64 clusters of a 128 x 128 map of the cliff kind. Reported: time per build and the
// vertices of the list ("vertices" counter, per cluster).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "data/catalog.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "map/map_cluster_builder.h"
#include "map/map_data.h"

using namespace Orvel::Common;
using Orvel::Engine::MapData;
using Rom::Map;

namespace {

enum class Kind { FLAT, CLIFF, LIQUID };

struct Fixture {
  Catalog catalog;
  Map map;
  std::unique_ptr<MapData> data;

  Fixture(Kind kind, int side) {
    std::mt19937 rng(5);
    auto land = std::make_unique<Rom::MapChip>();
    auto water = std::make_unique<Rom::MapChip>();
    water->liquid = true;
    map.chipList.set(0, land->guId);
    map.chipListRev.set(land->guId, 0);
    map.chipList.set(1, water->guId);
    map.chipListRev.set(water->guId, 1);
    catalog.addItem(std::move(land), Catalog::OVERWRITE_RULES::NEVER);
    catalog.addItem(std::move(water), Catalog::OVERWRITE_RULES::NEVER);
    map.setSize(side, side);
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) {
        int h = 1, a = 0;
        if (kind == Kind::CLIFF) h = 1 + static_cast<int>(rng() % 20);
        if (kind == Kind::LIQUID) {
          h = 1 + static_cast<int>(rng() % 3);
          a = (x + z) % 2;
        }
        map.setTerrain(x, z, a, h);
      }
    data = std::make_unique<MapData>(catalog);
    data->setMap(&map);
  }
};

void buildOne(benchmark::State& state, Kind kind) {
  Fixture f(kind, 48);
  auto* c = f.data->getCluster(1, 1);
  for (auto _ : state) {
    c->geomInvalidate();
    c->updateGeometry();
    benchmark::DoNotOptimize(c->vertices().data());
  }
  state.counters["vertices"] = static_cast<double>(c->vertices().size());
}

void BM_FlatCluster(benchmark::State& state) { buildOne(state, Kind::FLAT); }
void BM_CliffCluster(benchmark::State& state) { buildOne(state, Kind::CLIFF); }
void BM_LiquidCluster(benchmark::State& state) { buildOne(state, Kind::LIQUID); }

void BM_WholeMap128(benchmark::State& state) {
  const bool smoke = std::getenv("ORVEL_BENCH_SMOKE") != nullptr;
  Fixture f(Kind::CLIFF, smoke ? 32 : 128);
  double vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (int iz = 0; iz < f.data->clusterRows(); ++iz)
      for (int ix = 0; ix < f.data->clusterColumns(); ++ix) {
        auto* c = f.data->getCluster(ix, iz);
        c->geomInvalidate();
        c->updateGeometry();
        vertices += static_cast<double>(c->vertices().size());
      }
  }
  state.counters["vertices"] = vertices / (f.data->clusterRows() * f.data->clusterColumns());
}

}  // namespace

BENCHMARK(BM_FlatCluster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CliffCluster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiquidCluster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeMap128)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
