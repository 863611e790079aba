// Catalog load speed and memory.
//
// Two generated games (record_set.h): the large set of about 50 MB (340,000 records,
// 200,000 asset files) and a game of ordinary size (about 2,000 records and 3,000 asset
// files, like a finished small game). The files are read straight from memory, one
// Catalog::load per file, and through the packaged file system as the player loads a game
// folder, parsing the record files on one thread and on one per core (the argument; 0 for
// one per core). Reported: MB/s of record bytes, records per second, the peak resident
// memory (getrusage) before and after loading, and the heap the loaded catalog holds.
// Freeing the catalog is not timed.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "record_set.h"

using namespace Orvel::Common;

namespace {

double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Heap bytes in use now (glibc), to tell the catalog's own memory from the input's.
double heapInUseMb() { return static_cast<double>(mallinfo2().uordblks) / (1 << 20); }

struct Game {
  bench::RecordSet set;
  host::MemoryResources resources;
};

Game makeGame(const bench::RecordSetShape& shape) {
  Game g{bench::makeRecordSet(shape), {}};
  for (const auto& [name, bytes] : g.set.files) g.resources.add(name, bytes);
  g.resources.add("assets", g.set.index);
  return g;
}

// 50 MB; 1 MB for the smoke run in the tests (ORVEL_BENCH_SMOKE set), which only shows that
// the benchmark still runs.
Game& largeSet() {
  static Game game = makeGame({.targetBytes = std::getenv("ORVEL_BENCH_SMOKE") ? 1u << 20 : 50u << 20});
  return game;
}

Game& ordinaryGame() {
  static Game game = makeGame({.targetBytes = 460u << 10, .files = 10, .extraAssets = 1800, .seed = 77});
  return game;
}

void useFileSystem(Game& game) {
  Catalog::sResourceDir = "assets/resources/";
  Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  ConsoleLog::Capture quiet;  // the asset files themselves are not in the package
  Util::file.initialize(game.resources);
}

void report(benchmark::State& state, const Game& game, std::size_t records, double before) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * game.set.bytes));
  state.counters["records"] = static_cast<double>(records);
  state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(records * state.iterations()),
                                                       benchmark::Counter::kIsRate);
  state.counters["set_MB"] = static_cast<double>(game.set.bytes) / (1 << 20);
  state.counters["peak_rss_before_MB"] = before;
  state.counters["peak_rss_MB"] = peakRssMb();
}

void BM_CatalogLoadRecordFiles(benchmark::State& state) {
  Game& game = largeSet();
  useFileSystem(game);  // resource paths are resolved in the index
  double before = peakRssMb();
  std::size_t records = 0, missing = 0;
  double catalogMb = 0;
  for (auto _ : state) {
    ConsoleLog::Capture quiet;
    state.PauseTiming();  // the heap census walks the allocator's lists: not timed
    double heapBefore = heapInUseMb();
    state.ResumeTiming();
    auto catalog = std::make_unique<Catalog>();
    for (const auto& [name, bytes] : game.set.files) catalog->load(bytes, Catalog::OVERWRITE_RULES::NEVER);
    records = catalog->getFullList().size();
    missing = catalog->getMissingItemList().size();
    benchmark::DoNotOptimize(records);
    state.PauseTiming();
    catalogMb = heapInUseMb() - heapBefore;
    catalog.reset();
    state.ResumeTiming();
  }
  report(state, game, records, before);
  state.counters["missing"] = static_cast<double>(missing);
  state.counters["catalog_heap_MB"] = catalogMb;
}
BENCHMARK(BM_CatalogLoadRecordFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole file set through the packaged file system, as the player loads a game.
void loadGameFolder(benchmark::State& state, Game& game) {
  useFileSystem(game);
  double before = peakRssMb();
  std::size_t records = 0;
  double catalogMb = 0;
  for (auto _ : state) {
    ConsoleLog::Capture quiet;
    state.PauseTiming();
    double heapBefore = heapInUseMb();
    state.ResumeTiming();
    auto catalog = std::make_unique<Catalog>();
    catalog->loadThreads = static_cast<int>(state.range(0));
    catalog->load(false, std::nullopt);
    records = catalog->getFullList().size();
    benchmark::DoNotOptimize(records);
    state.PauseTiming();
    catalogMb = heapInUseMb() - heapBefore;
    catalog.reset();
    state.ResumeTiming();
  }
  report(state, game, records, before);
  state.counters["catalog_heap_MB"] = catalogMb;
}

void BM_CatalogLoadGameFolder(benchmark::State& state) { loadGameFolder(state, largeSet()); }
BENCHMARK(BM_CatalogLoadGameFolder)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogLoadOrdinaryGame(benchmark::State& state) { loadGameFolder(state, ordinaryGame()); }
BENCHMARK(BM_CatalogLoadOrdinaryGame)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
