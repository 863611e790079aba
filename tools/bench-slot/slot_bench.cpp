// One save slot of a full play state: 4 members and 4 reserves, 200 stacks, every switch,
// variable and text variable set, 100 event-local values, 40 events with loop stacks and
// 30 sprites. Encoding and decoding alone, and saving to and loading from the store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/base64.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "host/kv_store.h"

namespace {

using namespace Orvel::Common;

// Builds a repeatable guid with the kind in the first group and the number in the last:
// numbered(2, 10) is 00000002-0000-0000-0000-00000000000a. The text takes 36 characters and a
// terminator, so it fits the buffer, and it is well formed, so the parse result is dereferenced
// unchecked.
Guid numbered(int kind, int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08x-0000-0000-0000-%012x", kind, n);
  return *Guid::Parse(text);
}

// The catalog and the play state that the four benchmarks share. The constructor fills the catalog
// first because the party looks its heroes up there by guid.
struct World {
  Catalog catalog;
  std::unique_ptr<GameDataManager> data;

  World() {
    for (int i = 0; i < 8; ++i) {
      auto h = std::make_unique<Rom::Hero>();
      h->guId = numbered(1, i);
      catalog.addItem(std::move(h), Catalog::OVERWRITE_RULES::NEVER);
    }
    for (int i = 0; i < 200; ++i) {
      auto item = std::make_unique<Rom::Item>();
      item->guId = numbered(2, i);
      catalog.addItem(std::move(item), Catalog::OVERWRITE_RULES::NEVER);
    }
    data = std::make_unique<GameDataManager>();
    data->inititalize(catalog);
    auto& p = *data->party;
    // All eight join and gain experience (hero 0 none, hero 7 35000) before the last four are
    // taken out again, which leaves four members and four reserves.
    for (int i = 0; i < 8; ++i)
      p.AddMember(catalog.getItemFromGuid<Rom::Hero>(numbered(1, i)))->AddExp(5000 * i, catalog);
    for (int i = 4; i < 8; ++i) p.RemoveMember(numbered(1, i));
    // Stack sizes run from 1 to 99 and then start over: item 98 has 99, item 99 has 1.
    for (int i = 0; i < 200; ++i) p.AddItem(numbered(2, i), 1 + i % 99);
    for (int i = 0; i < 8; ++i) p.setHeroName(numbered(1, i), "Hero " + std::to_string(i));
    auto& s = *data->system;
    for (int i = 0; i < 1000; ++i) {
      s.Switches[static_cast<std::size_t>(i)] = i % 3 == 0;
      s.Variables[static_cast<std::size_t>(i)] = i * 37;
    }
    for (auto& t : s.StrVariables) t = "some text of a variable";
    // Ten values for each of ten events: i = 37 sets variable 65543 of event 3. These guids match
    // the first ten events made below.
    for (int i = 0; i < 100; ++i) s.SetVariable(65536 + i % 10, i, numbered(3, i / 10));
    auto& st = *data->start;
    // The event list starts out absent and must be created before anything is pushed through it;
    // the sprite list below is handled the same way.
    st.events.emplace();
    for (int i = 0; i < 40; ++i) {
      GameData::Event e;
      e.guId = numbered(3, i);
      e.motion = "walk";
      e.scriptRunning = true;
      e.scriptStack = {1, 2, 3, 4};
      st.events->push_back(e);
    }
    st.sprites.emplace();
    for (int i = 0; i < 30; ++i) {
      GameData::Sprite sp;
      sp.index = i;
      sp.text = "sprite text";
      st.sprites->push_back(sp);
    }
    st.camera = std::make_unique<CameraSettings>();
  }
};

// Built on the first call and kept until the program ends, so setup is paid once. The benchmarks
// must leave it unchanged, or the later ones would measure another state.
World& world() {
  static World w;
  return w;
}

void BM_Encode(benchmark::State& state) {
  World& w = world();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = Base64::encode(w.data->encodeSlot());
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  // Length of the Base64 text, about a third more than the raw slot.
  state.counters["slot_bytes"] = static_cast<double>(bytes);
}

void BM_Decode(benchmark::State& state) {
  World& w = world();
  // Encoded once outside the loop, so that only decoding is timed.
  std::string text = Base64::encode(w.data->encodeSlot());
  ConsoleLog::Capture quiet;
  for (auto _ : state) {
    std::string error;
    auto back = GameDataManager::decodeSlotText(w.catalog, text, &error);
    // Marks the run as failed, so that the time of a rejected slot is not taken for a result.
    if (!back) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(back);
  }
}

std::string storeFolder() {
  // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
  // and afterwards it holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "orvel-bench-slot-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return ".";
  return pattern;
}

void BM_SaveToStore(benchmark::State& state) {
  World& w = world();
  std::string folder = storeFolder();
  {
    // The inner block destroys the store before its folder is removed. Each pass writes slot 1
    // again, so the store holds one slot however many iterations run.
    auto store = host::KvStore::open(folder);
    for (auto _ : state)
      if (!GameDataManager::Save(*w.data, 1, *store)) state.SkipWithError("the store refused the save");
  }
  std::filesystem::remove_all(folder);
}

void BM_LoadFromStore(benchmark::State& state) {
  World& w = world();
  std::string folder = storeFolder();
  {
    auto store = host::KvStore::open(folder);
    // Loading needs a slot to read; this one save and the opening of the store stay outside the
    // timing.
    GameDataManager::Save(*w.data, 1, *store);
    ConsoleLog::Capture quiet;
    for (auto _ : state) {
      auto back = GameDataManager::Load(w.catalog, 1, *store);
      benchmark::DoNotOptimize(back);
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);
// Reported in milliseconds, unlike the other three, so mind the unit when comparing rows.
BENCHMARK(BM_SaveToStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromStore)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
