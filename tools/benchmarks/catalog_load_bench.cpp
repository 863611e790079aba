// Catalog load speed and memory over a generated record set of about 50 MB.
//
// The set is split into record files like a game's: one settings record, then records of
// every registered kind written by their own writers, the heroes, items, skills, monsters,
// effects and map objects with lists and parts filled, the resource records naming files
// of the package's asset index; the files are read straight and through the packaged file
// system. Reported: MB/s of record bytes, records per run, the peak
// resident memory (getrusage) before and after loading, and the heap the catalog holds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <malloc.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/effect.h"
#include "data/item.h"
#include "data/map_object.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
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
  std::string assetIndex;  // the asset files the resource records name
};

constexpr int kAssetFiles = 64;

std::string assetPath(std::uint32_t n, const char* folder, const char* ext) {
  return std::string(".\\res\\") + folder + "\\" + std::to_string(n % kAssetFiles) + "_bench_sq" + ext;
}

Guid someGuid(std::mt19937& rng) {
  std::array<std::uint8_t, 16> b{};
  for (auto& v : b) v = static_cast<std::uint8_t>(rng());
  return Guid(b);
}

// Fills the kinds whose fields carry lists and parts the way a game's records do; every
// other kind keeps its constructor values. Resource records name packaged asset files.
void fill(Rom::RomItem& item, std::mt19937& rng) {
  auto text = [&rng](std::size_t most) { return std::string(rng() % most, 'x'); };
  if (auto* hero = dynamic_cast<Rom::Hero*>(&item)) {
    hero->description = text(120);
    for (int i = 0; i < 12; ++i) hero->skillLearnLevelsList.push_back({someGuid(rng), i * 3 + 1});
    for (int i = 0; i < 6; ++i) hero->availableItemsList.set(someGuid(rng), (rng() & 1) != 0);
    for (int i = 0; i < 5; ++i) hero->battleCommandList.push_back(someGuid(rng));
  } else if (auto* it = dynamic_cast<Rom::Item*>(&item)) {
    it->description = text(120);
    it->type = static_cast<Rom::ItemType>(rng() % 8);
    if (it->type == Rom::ItemType::EXPENDABLE) it->expendable = std::make_unique<Rom::Item::Expendable>();
    if (it->type == Rom::ItemType::EXPENDABLE_WITH_SKILL)
      it->expendableWithSkill = std::make_unique<Rom::Item::ExpendableWithSkill>();
    if (it->type >= Rom::ItemType::WEAPON) it->equipable = std::make_unique<Rom::Item::Equipable>();
    if (it->type == Rom::ItemType::WEAPON) {
      it->weapon = std::make_unique<Rom::Item::Weapon>();
      it->weapon->formula = "a*2-b";
    }
  } else if (auto* skill = dynamic_cast<Rom::Skill*>(&item)) {
    skill->description = text(120);
    skill->option.target = static_cast<Rom::TargetType>(static_cast<int>(rng() % 14) - 1);
    if (Rom::Skill::hasFriendEffect(skill->option.target))
      skill->friendEffect = std::make_unique<Rom::Skill::SkillEffect>();
    if (Rom::Skill::hasEnemyEffect(skill->option.target))
      skill->enemyEffect = std::make_unique<Rom::Skill::SkillEffect>();
  } else if (auto* command = dynamic_cast<Rom::BattleCommand*>(&item)) {
    command->description = text(60);
  } else if (auto* monster = dynamic_cast<Rom::Monster*>(&item)) {
    monster->description = text(120);
    monster->attackFormula = "a*2";
    monster->actionList.resize(6);
  } else if (auto* effect = dynamic_cast<Rom::Effect*>(&item)) {
    effect->nodeNum = 4;
    for (int f = 0; f < 24; ++f) {
      Rom::Effect::Frame* frame = effect->getFrameByTiming(f * 2, true);
      for (std::uint8_t n = 0; n < 4; ++n) {
        Rom::Effect::NodeDef* node = frame->getNode(n, true);
        node->color.emplace();
        node->posScale.emplace();
        if (f % 4 == 0) node->cell.emplace();
      }
    }
  } else if (auto* object = dynamic_cast<Rom::MapObject*>(&item)) {
    for (int c = 0; c < 300; ++c) object->collisionMap[rng() % 64][rng() % 64].height = 1 + static_cast<int>(rng() % 8);
  }
  if (auto* res = dynamic_cast<Rom::ResourceItem*>(&item)) {
    const bool model = dynamic_cast<Rom::MapObject*>(&item) != nullptr;
    res->path = assetPath(rng(), model ? "model" : "image", model ? ".fbx" : ".png");
  }
}

const RecordSet& recordSet() {
  static const RecordSet set = [] {
    RecordSet s;
    std::mt19937 rng(1234);
    // Every registered kind but the settings record, which the first file holds once.
    std::vector<const RecordType*> kinds;
    for (const RecordType& t : recordTypes())
      if (t.signature != Catalog::SIGNATURE_SETTINGS) kinds.push_back(&t);
    std::size_t perFile = kTargetBytes / kFiles;
    for (int f = 0; f < kFiles; ++f) {
      std::vector<Rom::RomItem*> none;
      Catalog empty;
      BinaryWriter file;
      empty.save(none, file, false);
      auto add = [&](Rom::RomItem& record, std::int16_t signature) {
        BinaryWriter payload;
        record.save(payload);
        file.WriteInt32(static_cast<std::int32_t>(payload.Length()));
        file.WriteInt16(signature);
        file.WriteBytes(payload.data());
        ++s.records;
      };
      if (f == 0) {
        Rom::GameSettings settings;
        settings.name = "Benchmark game";
        add(settings, Catalog::SIGNATURE_SETTINGS);
      }
      while (static_cast<std::size_t>(file.Length()) < perFile) {
        const RecordType* kind = kinds[rng() % kinds.size()];
        std::unique_ptr<Rom::RomItem> record = kind->create();
        record->name = "record " + std::to_string(s.records) + std::string(rng() % 40, 'x');
        fill(*record, rng);
        add(*record, kind->signature);
      }
      s.bytes += static_cast<std::size_t>(file.Length());
      s.files.push_back(file.take());
    }
    std::string index = "D\tres\nD\tres/image\nD\tres/model\n";
    for (int n = 0; n < kAssetFiles; ++n) {
      index += "F\tres/image/" + std::to_string(n) + "_bench_sq.png\tres/image/\n";
      index += "F\tres/model/" + std::to_string(n) + "_bench_sq.fbx\tres/model/\n";
    }
    s.assetIndex = index;
    return s;
  }();
  return set;
}

// The packaged file system over the set's asset index and, when given, its record files.
void mountPackage(host::MemoryResources& resources, const RecordSet& set, bool withRecordFiles) {
  std::string index = set.assetIndex;
  if (withRecordFiles) {
    for (std::size_t i = 0; i < set.files.size(); ++i) {
      std::string name = "File" + std::to_string(i) + ".qrm";
      index += "F\t" + name + "\t\n";
      resources.add(name, set.files[i]);
    }
  }
  resources.add("assets", index);
  Catalog::sResourceDir = "assets/resources/";
  Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Util::file.initialize(resources);
}

void BM_CatalogLoadRecordFiles(benchmark::State& state) {
  const RecordSet& set = recordSet();
  host::MemoryResources resources;
  mountPackage(resources, set, false);
  double before = peakRssMb();
  std::size_t records = 0;
  std::size_t missing = 0;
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
  state.counters["catalog_heap_MB"] = catalogMb;
  state.counters["set_aside"] = static_cast<double>(missing);  // resource files not found: 0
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
  mountPackage(resources, set, true);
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
