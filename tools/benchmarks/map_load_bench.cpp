// Live map loading on the built route: a 128 x 128 map of random cliffs (64 clusters) with 300
// placed objects and 200 stairs stored as -100, loaded step by step, cold (the vertex cache
// emptied before each load) and warm (the clusters found in the cache). Reported per load:
// the number of advances and, per kind of step, the median and the longest step in
// microseconds (start: reset and set-up with the first cluster; cluster; object; grids: the
// query grids, the stair states and the first cluster's geometry; geometry; end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "map/map_data.h"

using namespace Orvel::Common;
using Orvel::Engine::MapData;
using Rom::Map;

namespace {

struct Fixture {
  Catalog catalog;
  Map map;
  std::unique_ptr<MapData> data;

  explicit Fixture(int side) {
    std::mt19937 rng(7);
    auto land = std::make_unique<Rom::MapChip>();
    auto stair = std::make_unique<Rom::MapChip>();
    stair->type = Rom::MapChip::ChipType::STAIR_OR_SLOPE;
    map.chipList.set(0, land->guId);
    map.chipListRev.set(land->guId, 0);
    map.stairList.set(0, stair->guId);
    map.stairListRev.set(stair->guId, 0);
    auto object = std::make_unique<Rom::MapObject>();
    object->path = "res/map/none.fbx";  // no model: the object step places the instance only
    const Guid objectGuid = object->guId;
    catalog.addItem(std::move(land), Catalog::OVERWRITE_RULES::NEVER);
    catalog.addItem(std::move(stair), Catalog::OVERWRITE_RULES::NEVER);
    catalog.addItem(std::move(object), Catalog::OVERWRITE_RULES::NEVER);
    map.setSize(side, side);
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) map.setTerrain(x, z, 0, 1 + static_cast<int>(rng() % 20));
    for (int i = 0; i < 300; ++i) {
      auto o = std::make_shared<Map::MapObjectRef>();
      o->guId = objectGuid;
      o->x = static_cast<int>(rng() % static_cast<unsigned>(side));
      o->y = static_cast<int>(rng() % static_cast<unsigned>(side));
      o->r = static_cast<int>(rng() % 4);
      map.mapobjects.push_back(o);
    }
    for (int i = 0; i < 200; ++i) {
      auto s = std::make_unique<Map::StairRef>();
      s->x = static_cast<int>(rng() % static_cast<unsigned>(side));
      s->y = static_cast<int>(rng() % static_cast<unsigned>(side));
      map.stairs.push_back(std::move(s));
    }
    data = std::make_unique<MapData>(catalog);
  }
  void unknownStairs() {
    for (auto& s : map.stairs) s->stat = Map::ILLEGAL_STAIR_STAT;
  }
};

using Clock = std::chrono::steady_clock;

void load(benchmark::State& state, bool warm) {
  const bool smoke = std::getenv("ORVEL_BENCH_SMOKE") != nullptr;
  Fixture f(smoke ? 32 : 128);
  Map::reset();
  if (warm) {
    f.unknownStairs();
    for (auto r = f.data->setRomImpl(&f.map, false); !r.done();) r.step();
  }
  std::map<std::string, std::vector<double>> steps;
  int advances = 0;
  std::string last;  // the last progress text of the advance being timed
  f.data->progressListener = [&](int, int, const std::string& t) {
    last = t;
    return true;
  };
  for (auto _ : state) {
    state.PauseTiming();
    if (!warm) Map::reset();
    f.unknownStairs();
    state.ResumeTiming();
    advances = 0;
    bool geometry = false;
    auto kindOf = [&](const std::string& text) -> std::string {
      if (advances == 1) return "start";
      if (text.starts_with("Terrain")) return "cluster";
      if (text.starts_with("Geometry 1/")) return geometry = true, "grids";
      if (text.starts_with("Geometry")) return "geometry";
      return geometry ? "end" : "object";
    };
    auto t0 = Clock::now();
    Vantor::Coroutine r = f.data->setRomImpl(&f.map, false);
    for (;;) {
      ++advances;
      auto t1 = Clock::now();
      steps[kindOf(last)].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      last.clear();
      if (r.done()) break;
      t0 = Clock::now();
      r.step();
    }
  }
  state.counters["advances"] = advances;
  for (auto& [kind, times] : steps) {
    std::sort(times.begin(), times.end());
    state.counters[kind + "_median_us"] = times[times.size() / 2];
    state.counters[kind + "_max_us"] = times.back();
  }
}

void BM_LoadMap128Cold(benchmark::State& state) { load(state, false); }
void BM_LoadMap128Warm(benchmark::State& state) { load(state, true); }

}  // namespace

BENCHMARK(BM_LoadMap128Cold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadMap128Warm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
