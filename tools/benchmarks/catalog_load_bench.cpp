// Catalog load speed and memory over a generated record set of about 50 MB.
//
// The set holds records of every kind in the signature table, made by their own
// constructors and written by their own save, spread over a dozen record files like a
// game's; resource records name asset files that the generated asset index lists (in
// folders of 100), so every path is resolved and searched as in a real load. The files
// are read straight from memory and through the packaged file system. Reported: MB/s of
// record bytes, records per run, the peak resident memory (getrusage) before and after
// loading, and the heap the loaded catalog holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"

using namespace Orvel::Common;

namespace {

// 50 MB; 1 MB for the smoke run in the tests (ORVEL_BENCH_SMOKE set), which only shows that
// the benchmark still runs.
std::size_t targetBytes() { return std::getenv("ORVEL_BENCH_SMOKE") ? 1u << 20 : 50u << 20; }
constexpr int kFiles = 12;

double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Heap bytes in use now (glibc), to tell the catalog's own memory from the input's.
double heapInUseMb() { return static_cast<double>(mallinfo2().uordblks) / (1 << 20); }

struct RecordSet {
  std::vector<std::vector<std::uint8_t>> files;
  std::string index;  // the asset index: the record files and every asset named
  std::size_t bytes = 0;
  std::size_t records = 0;
  host::MemoryResources resources;
};

RecordSet& recordSet() {
  static RecordSet set = [] {
    RecordSet s;
    std::mt19937 rng(1234);
    std::vector<const RecordType*> kinds;
    for (const auto& t : recordTypes())
      if (t.signature != Catalog::SIGNATURE_SETTINGS && t.signature != Catalog::SIGNATURE_IGNORE) kinds.push_back(&t);
    std::size_t perFile = targetBytes() / kFiles;
    std::string lastFolder;
    for (int f = 0; f < kFiles; ++f) {
      std::vector<std::unique_ptr<Rom::RomItem>> records;
      if (f == 0) {
        auto settings = std::make_unique<Rom::GameSettings>();
        settings->name = "Benchmark game";
        records.push_back(std::move(settings));
      }
      std::size_t size = 0;
      while (size < perFile) {
        const RecordType* kind = kinds[rng() % kinds.size()];
        auto item = Catalog::createItem(kind);
        item->name = std::string(kind->shortName) + " " + std::to_string(s.records) + std::string(rng() % 24, '.');
        if (auto* res = dynamic_cast<Rom::ResourceItem*>(item.get())) {
          std::string folder = "res/bench/k" + std::to_string(kind->signature) + "/" + std::to_string(s.records / 100);
          std::string file = "file_" + std::to_string(s.records) + ".png";
          if (folder != lastFolder) s.index += "D\t" + folder + "\n";
          lastFolder = folder;
          s.index += "F\t" + folder + "/" + file + "\t" + folder + "/\n";
          res->path = ".\\" + folder + "\\" + file;
        }
        BinaryWriter payload;
        item->save(payload);
        size += static_cast<std::size_t>(payload.Length()) + 6;
        records.push_back(std::move(item));
        ++s.records;
      }
      std::vector<Rom::RomItem*> list;
      for (auto& r : records) list.push_back(r.get());
      Catalog writer;
      BinaryWriter file;
      ConsoleLog::Capture quiet;
      writer.save(list, file, false);
      std::string name = "Bench" + std::to_string(f) + ".qrm";
      s.index += "F\t" + name + "\t\n";
      s.bytes += static_cast<std::size_t>(file.Length());
      s.resources.add(name, file.data());
      s.files.push_back(file.take());
    }
    s.resources.add("assets", s.index);
    return s;
  }();
  return set;
}

void useFileSystem(RecordSet& set) {
  Catalog::sResourceDir = "assets/resources/";
  Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Util::file.initialize(set.resources);
}

void BM_CatalogLoadRecordFiles(benchmark::State& state) {
  RecordSet& set = recordSet();
  useFileSystem(set);  // resource paths are resolved in the index
  double before = peakRssMb();
  std::size_t records = 0, missing = 0;
  double catalogMb = 0;
  for (auto _ : state) {
    ConsoleLog::Capture quiet;
    double heapBefore = heapInUseMb();
    Catalog catalog;
    for (const auto& file : set.files) catalog.load(file, Catalog::OVERWRITE_RULES::NEVER);
    records = catalog.getFullList().size();
    missing = catalog.getMissingItemList().size();
    catalogMb = heapInUseMb() - heapBefore;
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.bytes));
  state.counters["records"] = static_cast<double>(records);
  state.counters["missing"] = static_cast<double>(missing);
  state.counters["set_MB"] = static_cast<double>(set.bytes) / (1 << 20);
  state.counters["catalog_heap_MB"] = catalogMb;
  state.counters["peak_rss_before_MB"] = before;
  state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_CatalogLoadRecordFiles)->Unit(benchmark::kMillisecond);

void BM_CatalogLoadGameFolder(benchmark::State& state) {
  RecordSet& set = recordSet();
  useFileSystem(set);
  double before = peakRssMb();
  std::size_t records = 0;
  for (auto _ : state) {
    ConsoleLog::Capture quiet;
    Catalog catalog;
    catalog.load(false, std::nullopt);
    records = catalog.getFullList().size();
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.bytes));
  state.counters["records"] = static_cast<double>(records);
  state.counters["peak_rss_before_MB"] = before;
  state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_CatalogLoadGameFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
