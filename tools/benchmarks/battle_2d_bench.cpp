// One frame of the classic battle screen on the demo game's records, CPU time only (no GL:
// the frame ends in the sprite queue, emptied after each frame as the frame's drawing would):
// the view's Update, Draw and DrawWindows with four heroes (faces, panels, a buff, a debuff
// and an ailment icon each, taking turns) and nine monsters, one party-side and one
// monster-side effect at all their targets, and a popup over every combatant. The effects
// and popups are started again as they end, so every frame carries the whole load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_enemy_data.h"
#include "battle/battle_player_data.h"
#include "battleview/battle_viewer.h"
#include "binding/sprite_batch.h"
#include "data/catalog.h"
#include "data/effect.h"
#include "data/face.h"
#include "data/game_settings.h"
#include "data/picture_resources.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "services/graphics.h"

using namespace Orvel;
using Battle::BattleDamageTextInfo;

namespace {

template <class T>
T* named(Common::Catalog& catalog, const std::string& name) {
  return catalog.getItemFromName<T>(name);
}

void OneFrameOfTheBattleScreen(benchmark::State& state) {
  const std::filesystem::path game = std::filesystem::path(ORVEL_BINARY_DIR) / "demo-game";
  if (!std::filesystem::exists(game / "assets")) {
    state.SkipWithError("no demo game built");
    return;
  }
  host::PackagedResources res(game);
  Common::Catalog::sResourceDir = "assets/resources/";
  Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Common::Util::file.initialize(res);
  host::TextureStore::instance().setResources(&res);
  {
    Common::Catalog catalog;
    catalog.load(false, std::nullopt);
    Common::Catalog::sInstance = &catalog;
    Engine::Graphics::Initialize(std::nullopt, false, false);
    const auto* slash = named<Common::Rom::Effect>(catalog, "Slash");
    const auto* flame = named<Common::Rom::Effect>(catalog, "Flame");
    const auto* jelly = named<Common::Resource::Monster>(catalog, "Moss Jelly");
    if (!slash || !flame || !jelly) {
      state.SkipWithError("the demo game lacks Slash, Flame or the Moss Jelly picture");
      return;
    }
    std::vector<std::unique_ptr<Battle::BattlePlayerData>> heroes;
    std::vector<std::unique_ptr<Battle::BattleEnemyData>> monsters;
    Battle::BattleViewer::PlayerList players;
    Battle::BattleViewer::EnemyList enemies;
    const char* const faces[] = {"Aria", "Bram", "Cael", "Dessa"};
    for (const char* name : faces) {
      auto h = std::make_unique<Battle::BattlePlayerData>();
      h->setFaceImage(named<Common::Rom::Face>(catalog, name));
      h->battleStatusData = {name, 40, 12, 50, 20, 0, 0};
      h->PowerEnhancement = 2;
      h->SpeedEnhancement = -1;
      h->Status = Battle::StatusAilments::POISON;
      players.push_back(h.get());
      heroes.push_back(std::move(h));
    }
    const int jellyImage = Engine::Graphics::LoadImage(jelly->path, 0, 0);
    for (int i = 0; i < 9; ++i) {
      auto m = std::make_unique<Battle::BattleEnemyData>();
      m->imageId = jellyImage;
      enemies.push_back(m.get());
      monsters.push_back(std::move(m));
    }
    BattleView::BattleViewer viewer(nullptr);
    viewer.BattleStart(players, enemies);
    viewer.LoadResourceData(&catalog, catalog.getGameSettings());
    for (Battle::BattlePlayerData* h : players) viewer.SetPlayerStatusEffect(h);
    const auto restartEffects = [&] {
      viewer.effectDrawTargetPlayerList.clear();
      viewer.effectDrawTargetMonsterList.clear();
      for (Battle::BattlePlayerData* h : players) viewer.SetBattlePlayerEffect(slash->guId, h);
      for (Battle::BattleEnemyData* m : enemies) viewer.SetBattleMonsterEffect(flame->guId, m);
    };
    const auto addPopups = [&] {
      for (Battle::BattleCharacterBase* c : std::vector<Battle::BattleCharacterBase*>(players.begin(), players.end()))
        viewer.AddDamageTextInfo(BattleDamageTextInfo(BattleDamageTextInfo::TextType::HitPointDamage, c, "123"));
      for (Battle::BattleEnemyData* m : enemies)
        viewer.AddDamageTextInfo(BattleDamageTextInfo(BattleDamageTextInfo::TextType::CriticalDamage, m, "4567"));
    };
    restartEffects();
    addPopups();
    std::size_t sprites = 0;
    for (auto _ : state) {
      viewer.Update(players, enemies);
      viewer.Draw(players, enemies);
      viewer.DrawWindows(players);
      benchmark::DoNotOptimize(VantorGfx::SpriteBatch::drawCalls.data());
      sprites = VantorGfx::SpriteBatch::drawCalls.size();
      VantorGfx::SpriteBatch::drawCalls.clear();
      state.PauseTiming();
      if (viewer.IsEffectEndPlay()) restartEffects();
      if (!viewer.IsPlayDamageTextAnimation()) addPopups();
      state.ResumeTiming();
    }
    // The queue of the last frame, so that a frame that lost its drawing shows.
    state.counters["sprites"] = static_cast<double>(sprites);
    viewer.ReleaseResourceData();
    for (auto& h : heroes) {
      h->finalizeEffectDrawers();
      h->disposeFace();
    }
    Engine::Graphics::UnloadImage(jellyImage);
    Engine::Graphics::Destroy();
    Common::Catalog::sInstance = nullptr;
  }
  host::TextureStore::instance().setResources(nullptr);
}

}  // namespace

BENCHMARK(OneFrameOfTheBattleScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
