// Catalog load speed and memory over a generated record set of about 50 MB.
//
// The set is split into record files like a game's (settings, heroes, items, maps, events,
// resources, tombstones), each record a base part, a kind-specific stored path or text
// and a tail of further stored fields; the files are read straight and through the
// packaged file system. Reported: MB/s of record bytes, records per run, the peak
// resident memory (getrusage) before and after loading, and the heap the catalog holds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"

using namespace Orvel::Common;

namespace {

constexpr std::size_t kTargetBytes = 50u << 20;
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
  std::size_t bytes = 0;
  std::size_t records = 0;
};

const RecordSet& recordSet() {
  static const RecordSet set = [] {
    RecordSet s;
    std::mt19937 rng(1234);
    const std::int16_t kinds[] = {Catalog::SIGNATURE_HERO,  Catalog::SIGNATURE_ITEM,    Catalog::SIGNATURE_SKILL,
                                  Catalog::SIGNATURE_MAP,   Catalog::SIGNATURE_EVENT,   Catalog::SIGNATURE_SCRIPT,
                                  Catalog::SIGNATURE_MONSTER, Catalog::SIGNATURE_BGM,   Catalog::SIGNATURE_CHARACTER,
                                  Catalog::SIGNATURE_RESOURCE, Catalog::SIGNATURE_IGNORE};
    std::size_t perFile = kTargetBytes / kFiles;
    for (int f = 0; f < kFiles; ++f) {
      std::vector<Rom::RomItem*> none;
      Catalog empty;
      BinaryWriter file;
      empty.save(none, file, false);
      if (f == 0) {
        BinaryWriter payload;
        Rom::GameSettings settings;
        settings.name = "Benchmark game";
        settings.save(payload);
        file.WriteInt32(static_cast<std::int32_t>(payload.Length()));
        file.WriteInt16(Catalog::SIGNATURE_SETTINGS);
        file.WriteBytes(payload.data());
        ++s.records;
      }
      while (static_cast<std::size_t>(file.Length()) < perFile) {
        std::int16_t sig = kinds[rng() % std::size(kinds)];
        BinaryWriter payload;
        payload.WriteGuid(Guid::NewGuid());
        payload.WriteString("record " + std::to_string(s.records) + std::string(rng() % 40, 'x'));
        if ((sig >> 8) == 0x11) payload.WriteString("res\\kind\\file_" + std::to_string(s.records) + ".png");
        std::size_t tail = 100 + rng() % 1400;  // the kind's further fields
        for (std::size_t i = 0; i < tail; ++i) payload.WriteByte(static_cast<std::uint8_t>(rng()));
        file.WriteInt32(static_cast<std::int32_t>(payload.Length()));
        file.WriteInt16(sig);
        file.WriteBytes(payload.data());
        ++s.records;
      }
      s.bytes += static_cast<std::size_t>(file.Length());
      s.files.push_back(file.take());
    }
    return s;
  }();
  return set;
}

void BM_CatalogLoadRecordFiles(benchmark::State& state) {
  const RecordSet& set = recordSet();
  double before = peakRssMb();
  std::size_t records = 0;
  double catalogMb = 0;
  for (auto _ : state) {
    ConsoleLog::Capture quiet;
    double heapBefore = heapInUseMb();
    Catalog catalog;
    for (const auto& file : set.files) catalog.load(file, Catalog::OVERWRITE_RULES::NEVER);
    records = catalog.getFullList().size();
    catalogMb = heapInUseMb() - heapBefore;
    benchmark::DoNotOptimize(records);
  }
  state.counters["catalog_heap_MB"] = catalogMb;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.bytes));
  state.counters["records"] = static_cast<double>(records);
  state.counters["set_MB"] = static_cast<double>(set.bytes) / (1 << 20);
  state.counters["peak_rss_before_MB"] = before;
  state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_CatalogLoadRecordFiles)->Unit(benchmark::kMillisecond);

void BM_CatalogLoadGameFolder(benchmark::State& state) {
  const RecordSet& set = recordSet();
  host::MemoryResources resources;
  std::string index;
  for (std::size_t i = 0; i < set.files.size(); ++i) {
    std::string name = "File" + std::to_string(i) + ".qrm";
    index += "F\t" + name + "\t\n";
    resources.add(name, set.files[i]);
  }
  resources.add("assets", index);
  Catalog::sResourceDir = "assets/resources/";
  Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Util::file.initialize(resources);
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
