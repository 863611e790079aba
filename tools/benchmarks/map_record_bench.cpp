// Map record speed: writing and reading one 256 x 256 map with 2,000 objects, 500 stairs and
// 200 events at layout version 8 (a 64-key chip palette, one area battle setting, a group).
// Reported: time per map and MB/s of payload bytes for the writer, the reader and a copy
// (RomItem::copyFrom, a write and a read into a new record, as the 3D battle stage does).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "data/catalog.h"
#include "data/map.h"

using namespace Orvel::Common;
using Rom::Map;

namespace {

std::unique_ptr<Map> bigMap() {
  std::mt19937 rng(21);
  auto map = std::make_unique<Map>();
  map->name = "Benchmark map";
  // The smoke run of the test suite only needs the code paths.
  const bool smoke = std::getenv("ORVEL_BENCH_SMOKE") != nullptr;
  const int side = smoke ? 16 : 256;
  map->setSize(side, side);
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) map->setTerrain(x, z, static_cast<int>(rng() % 64), static_cast<int>(rng() % 12));
  for (int key = 0; key < 64; ++key) map->chipList.set(key, Guid::NewGuid());
  for (int key = 0; key < 8; ++key) map->stairList.set(key, Guid::NewGuid());
  std::vector<Guid> models;
  for (int i = 0; i < 40; ++i) models.push_back(Guid::NewGuid());
  for (int i = 0; i < 2000; ++i) {
    auto obj = std::make_shared<Map::MapObjectRef>();
    obj->x = static_cast<int>(rng() % side);
    obj->y = static_cast<int>(rng() % side);
    obj->r = static_cast<int>(rng() % 4);
    obj->guId = models[rng() % models.size()];
    map->addMapObject(std::move(obj));
  }
  for (int i = 0; i < 500; ++i) {
    auto stair = std::make_unique<Map::StairRef>();
    stair->x = static_cast<int>(rng() % side);
    stair->y = static_cast<int>(rng() % side);
    stair->gfxId = static_cast<int>(rng() % 8);
    stair->stat = static_cast<int>(rng() % 12);
    map->addStair(std::move(stair));
  }
  for (int i = 0; i < 200; ++i) {
    auto ev = std::make_unique<Map::EventRef>();
    ev->x = static_cast<int>(rng() % side);
    ev->y = static_cast<int>(rng() % side);
    ev->guId = Guid::NewGuid();
    map->addEvent(std::move(ev));
  }
  auto group = std::make_unique<Map::ObjectGroup>();
  for (int i = 0; i < 50; ++i) group->mapobjects.push_back(map->mapobjects[static_cast<std::size_t>(i * 7)]);
  map->groups.push_back(std::move(group));
  map->areaBattleSettings.push_back(std::make_unique<Map::AreaBattleSetting>());
  map->tpCamera = std::make_unique<Rom::ThirdPersonCameraSettings>();
  return map;
}

Map& source() {
  static std::unique_ptr<Map> map = bigMap();
  return *map;
}

std::vector<std::uint8_t> payloadOf(Map& map) {
  BinaryWriter w;
  map.save(w);
  return w.take();
}

void report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.counters["payload_MB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_MapWrite(benchmark::State& state) {
  Map& map = source();
  std::size_t bytes = 0;
  for (auto _ : state) {
    BinaryWriter w;
    map.save(w);
    bytes = static_cast<std::size_t>(w.Length());
    benchmark::DoNotOptimize(w.data().data());
  }
  report(state, bytes);
}

void BM_MapRead(benchmark::State& state) {
  const std::vector<std::uint8_t> payload = payloadOf(source());
  Catalog::RomVersionScope current(Catalog::ROM_VERSION);
  for (auto _ : state) {
    Map map;
    BinaryReaderWrapper reader(payload);
    map.load(reader);
    benchmark::DoNotOptimize(map.getMapObjectNum());
  }
  report(state, payload.size());
}

void BM_MapCopy(benchmark::State& state) {
  Map& map = source();
  const std::size_t bytes = payloadOf(map).size();
  for (auto _ : state) {
    Map copy;
    copy.copyFrom(&map);
    benchmark::DoNotOptimize(copy.getMapObjectNum());
  }
  report(state, bytes);
}

BENCHMARK(BM_MapWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
