// GameMain::replaceForFormat on a 10 KB message holding 200 variable codes of every
// selector, over a catalog of 20 heroes and a play state with its variables set.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/system_data.h"

namespace {

using namespace Orvel;

// The game state behind the replacement. GameMain keeps a raw pointer to the catalog, so the
// catalog is declared first and destroyed last.
struct Game {
  Common::Catalog catalog;
  std::unique_ptr<Engine::GameMain> main;
  Game() {
    Common::Rom::GameSettings* gs = catalog.getGameSettings();
    // Names every tenth variable, which includes the var500 used in the message; str128 below is
    // covered likewise, as 128 is a multiple of 4.
    for (int i = 0; i < 1000; i += 10) gs->variableNames[static_cast<size_t>(i)] = "var" + std::to_string(i);
    for (int i = 0; i < 256; i += 4) gs->strVariableNames[static_cast<size_t>(i)] = "str" + std::to_string(i);
    for (int i = 0; i < 20; ++i) {
      auto hero = std::make_unique<Common::Rom::Hero>();
      hero->guId = Common::Guid::NewGuid();
      hero->name = "Hero" + std::to_string(i);
      catalog.addItem(std::move(hero), Common::Catalog::OVERWRITE_RULES::NEVER);
    }
    Common::GameData::Party::createExpTable();
    main = std::make_unique<Engine::GameMain>();
    main->catalog = &catalog;
    main->data = std::make_unique<Common::GameDataManager>();
    main->data->inititalize(catalog);
    // Variable i holds 7 * i, so variable 12 holds 84.
    for (int i = 0; i < 1000; ++i) main->data->system->SetVariable(i, i * 7, Common::Guid());
    for (int i = 0; i < 256; ++i) main->data->system->StrVariables[static_cast<size_t>(i)] = "text" + std::to_string(i);
  }
};

std::string message() {
  // In the last entry the text begins with two backslashes, which covers an escaped code beside
  // the real ones.
  const std::string codes[] = {"\\v[12]",     "\\Variable[345]", "\\#[var500]", "\\s[17]",
                               "\\$[str128]", "\\h[3]",          "\\H[Hero7]",  "\\\\v[1]"};
  std::string text;
  // Each code with its filler is at most 41 characters and is padded to 50, so 200 rounds give
  // 10000; the resize adds the last 240 dots.
  for (int i = 0; i < 200; ++i) {
    text += codes[i % 8];
    text += " and so the party went on, ";
    while (text.size() < static_cast<size_t>(i + 1) * 50) text += '.';
  }
  text.resize(10 * 1024, '.');
  return text;
}

void BM_ReplaceForFormat(benchmark::State& state) {
  // Static, so repeated calls reuse it. It must exist before the loop, since the timed call is
  // handed nothing but the text.
  static Game game;
  const std::string text = message();
  for (auto _ : state) benchmark::DoNotOptimize(Engine::GameMain::replaceForFormat(text));
  // Counts the bytes of the input, not of the expanded text.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceForFormat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
