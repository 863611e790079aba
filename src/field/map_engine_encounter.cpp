// Random encounters: the step countdown, the setting in force (the map's or an area's), the
// monster pick, the music swap and the battle start handed to the battle driver.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/app_entry.h"
#include "app/game_main.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/debug_settings.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/rom_monster.h"
#include "data/system_data.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "services/audio.h"

namespace Orvel::Field {

using Common::Guid;
using Common::Rom::Map;
using Result = BattleSequenceManager::BattleResultState;

namespace {

Common::Catalog* catalogOf(const MapScene* scene) { return scene && scene->owner ? scene->owner->catalog : nullptr; }

}  // namespace

void MapEngine::genEncountStep() {
  if (!owner || !owner->battleSetting) return;
  // Bounds in either order (GetRandom puts them in order).
  restStep = owner->GetRandom(owner->battleSetting->encountMaxSteps, owner->battleSetting->encountMinSteps);
}

bool MapEngine::procEncount() {
  if (!owner || !owner->owner || !owner->owner->data || !owner->owner->data->system) return false;
  Engine::GameMain& game = *owner->owner;
  if (!game.data->system->encountAvailable) return false;
  if (game.debugSettings && game.debugSettings->ignoreBattleEncount) return false;
  Common::Catalog* catalog = game.catalog;
  if (!catalog) return false;

  // Taken before updateBattleSetting, which may replace the setting: it tells whether the one
  // being left had encounters.
  const size_t n = owner->battleSetting ? owner->battleSetting->encounts.size() : 0;
  restStep -= 1;
  if (updateBattleSetting()) {
    // A new area re-draws the count, but never lengthens a countdown with monsters behind it.
    const int r = restStep;
    genEncountStep();
    // With 5 steps left and a new draw of 12, the count stays 5; a draw of 3 shortens it to 3. If
    // the old setting had no encounters, the 12 stands.
    if (n > 0 && r < restStep) restStep = r;
  }
  if (restStep > 0 || !owner->battleSetting) return false;
  // Returning before the new draw leaves the count at 0 or below, so while the setting stays the
  // same, the first cell entry with a monster available goes straight to the percent roll.
  if (owner->battleSetting->getAvailableMonsterCount(*catalog) <= 0) return false;
  // The count starts over before the roll, so a failed roll costs a whole new countdown.
  genEncountStep();
  // The draw is 0 to 99: an encountPercent of 30 passes on 0 to 29, 100 on every draw and 0 on
  // none.
  if (owner->GetRandom(100, 0) >= owner->battleSetting->encountPercent) return false;

  // The monsters first: a pick without a monster starts no battle and changes nothing.
  std::vector<Guid> enemies = GetEncountMonsters(*owner->battleSetting);
  if (enemies.empty() || !game.data->party) return false;

  if (owner->hero_) owner->hero_->playMotion("wait", 0.2f);
  nowScreenColor = owner->screenColor;
  owner->screenColor = xna::Color(0, 0, 0, game.IsBattle2D() ? 64 : 0);
  PlayBattleBGM(owner->getMapBattleBgm(), owner->getMapBattleBgs());
  nowEnemies = std::move(enemies);
  RegisterBattleEvents();
  SceneUtil::changeScene(SceneUtil::SceneType::MAP, false);
  if (VantorGfx::Render* render = VantorGfx::Render::getDefaultRender()) {
    const std::vector<std::shared_ptr<MapCharacter>> characters = owner->mapCharList;
    for (const auto& chr : characters) chr->draw(render);
  }
  Engine::AppEntry::capture();
  // Set before the routine starts, because battleStartImpl clears it at its end; the reverse order
  // could leave it set.
  owner->isBattleLoading = true;
  owner->startRoutine(battleStartImpl(nowEnemies));
  return true;
}

// Puts the setting for the hero's cell in force and returns whether it changed. Areas are tried in
// list order and the first enabled one that contains the cell wins; outside them, or without a
// hero, the map's own setting applies.
bool MapEngine::updateBattleSetting() {
  if (!owner || !owner->map_) return false;
  const Map& map = *owner->map_;
  const Map::BattleSetting* next = &map.mapBattleSetting;
  if (owner->hero_) {
    const int x = static_cast<int>(owner->hero_->x);
    const int y = static_cast<int>(owner->hero_->z);
    for (const auto& area : map.areaBattleSettings) {
      if (!area || !area->enable) continue;
      const xna::Rectangle& r = area->areaRect;
      // Both edges count: X 4 with Width 3 covers cells 4, 5 and 6, and a Width of 0 covers none.
      if (x >= r.X && x <= r.X + r.Width - 1 && y >= r.Y && y <= r.Y + r.Height - 1) {
        next = area.get();
        break;
      }
    }
  }
  if (next == owner->battleSetting) return false;
  owner->battleSetting = next;
  return true;
}

std::vector<Guid> MapEngine::GetEncountMonsters(const Map::BattleSetting& setting) {
  Common::Catalog* catalog = catalogOf(owner);
  if (!owner || !catalog) return {};
  // A maximum below 1 counts as 1.
  const int maxMonsters = std::max(1, setting.maxMonsters);
  // The upper bound is exclusive, so 1 is added to let the maximum itself come up; INT_MAX goes in
  // as it is because adding 1 would overflow.
  const int count = maxMonsters == INT_MAX ? owner->GetRandom(INT_MAX, 1) : owner->GetRandom(maxMonsters + 1, 1);
  const std::vector<Map::Encount> list = setting.getAvailableEncounts(*catalog);
  const Guid first = ChoiceMonsterFromWeight(list);
  const auto* monster = catalog->getItemFromGuid<Common::Rom::Monster>(first);
  if (!monster) return {};
  // The first pick sets the shape of the group: 0 fights alone, 1 comes as count copies of itself,
  // 2 is joined by separate draws.
  switch (monster->encountType) {
    case 0:
      return {first};
    case 1:
      return std::vector<Guid>(static_cast<size_t>(count), first);
    case 2: {
      std::vector<Map::Encount> company;
      for (const Map::Encount& e : list) {
        const auto* m = catalog->getItemFromGuid<Common::Rom::Monster>(e.enemy);
        if (m && (m->encountType == 1 || m->encountType == 2)) company.push_back(e);
      }
      // first is of type 2 and was drawn with a weight above 0, so company is not empty here and
      // each further draw yields a monster.
      std::vector<Guid> out{first};
      while (static_cast<int>(out.size()) < count) out.push_back(ChoiceMonsterFromWeight(company));
      return out;
    }
    default:
      return {};
  }
}

Guid MapEngine::ChoiceMonsterFromWeight(const std::vector<Map::Encount>& list) {
  if (!owner) return {};
  // A negative weight counts as 0: it would shift every later range.
  std::int64_t total = 0;
  for (const Map::Encount& e : list) total += std::max(0, e.weight);
  if (total <= 0) return {};
  // The entry whose running sum first passes r is picked. Weights 3, 0 and 5 give a total of 8: an
  // r of 0 to 2 picks the first, 3 to 7 the third, and the second is never picked. The total is
  // capped to fit the int that GetRandom takes.
  const std::int64_t r = owner->GetRandom(static_cast<int>(std::min<std::int64_t>(total, INT_MAX)), 0);
  std::int64_t sum = 0;
  for (const Map::Encount& e : list) {
    sum += std::max(0, e.weight);
    if (sum > r) return e.enemy;
  }
  return {};
}

void MapEngine::PlayBattleBGM(const Common::Rom::Bgm* bgm, const Common::Rom::Bgs* bgs) {
  using Engine::Audio;
  // Both are remembered for ResumeMapBGM, so they must be read before the battle's music takes
  // over.
  nowBgmSound = Audio::GetNowBgm(false);
  nowBgsSound = dynamic_cast<const Common::Rom::Bgs*>(Audio::GetNowBgsRom());
  if (bgm) {
    // The field's own music goes on untouched when it is the battle's.
    if (!nowBgmSound || nowBgmSound->rom != bgm) {
      Audio::GetNowBgm(true);
      Audio::PlayBgm(bgm, 1, 1);
    }
  } else {
    Audio::GetNowBgm(true);
  }
  if (bgs)
    Audio::PlayBgs(bgs, 1, 1);
  else
    Audio::StopBgs();
}

void MapEngine::PlayBattleWinBGM() {
  Common::Catalog* catalog = catalogOf(owner);
  const Common::Rom::GameSettings* gs = catalog ? catalog->getGameSettings() : nullptr;
  if (const auto* bgm = gs ? catalog->getItemFromGuid<Common::Rom::Bgm>(gs->battleWinBgm) : nullptr)
    Engine::Audio::PlayBgm(bgm, 1, 1);
  else
    Engine::Audio::StopBgm();
}

void MapEngine::ResumeMapBGM() {
  Engine::Audio::StopBgs();
  const Result r = owner && owner->battleSequenceManager ? owner->battleSequenceManager->BattleResult()
                                                         : Result::Standby;
  // With another result the field's music is not restored and both references are kept; the
  // background sound has been stopped either way.
  if (r != Result::Win && r != Result::Lose_Continue && r != Result::Escape && r != Result::Lose_Advanced_GameOver)
    return;
  Engine::Audio::SwapBgm(nowBgmSound);
  if (nowBgsSound) Engine::Audio::PlayBgs(nowBgsSound, 1, 1);
  nowBgmSound = nullptr;
  nowBgsSound = nullptr;
}

void MapEngine::RegisterBattleEvents() {
  if (!owner || !owner->battleSequenceManager) return;
  BattleSequenceManager& b = *owner->battleSequenceManager;
  MapScene* scene = owner;
  b.BattleStartEvents.subscribe(this, [scene] { scene->ShowBattleStartMessage(); });
  b.BattleResultWinEvents.subscribe(this, [this] { PlayBattleWinBGM(); });
  b.BattleResultEscapeEvents.subscribe(this, [scene] { scene->ShowBattleEscapeMessage(); });
}

Vantor::Coroutine MapEngine::battleStartImpl(std::vector<Guid> enemies) {
  MapScene* scene = owner;
  if (!scene || !scene->battleSequenceManager) co_return;
  // The flag is shared, so it can still be read after the scene is gone.
  const std::shared_ptr<bool> alive = scene->aliveFlag();
  BattleSequenceManager& battle = *scene->battleSequenceManager;
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, false);
  Common::Catalog* catalog = catalogOf(scene);
  // The stage's background is converted in place, as the map change does.
  const Guid bg = catalog && scene->battleSetting
                      ? Map::getBattleBg(*catalog, const_cast<Map::BattleSetting&>(*scene->battleSetting))
                      : Guid();
  if (battle.isWrongFromCurrentBg(bg)) {
    Vantor::Coroutine prepare = battle.prepare(bg);
    while (!prepare.done()) {
      co_await Vantor::NextFrame{};
      // The scene, and the battle reached through it, may have ended during the wait, so this
      // check must come before the next step.
      if (!*alive) co_return;
      prepare.step();
    }
  }
  Common::GameData::Party* party = scene->owner && scene->owner->data ? scene->owner->data->party.get() : nullptr;
  if (party && scene->battleSetting) {
    battle.BattleStart(*party, enemies, *scene->battleSetting, true, true, {});
    scene->StartBattleMode(nullptr);
  }
  // Reached also when there was no party or setting, so the loading state ends even if no battle
  // began.
  scene->isBattleLoading = false;
  Engine::AppEntry::reserveClearFB();
}

}  // namespace Orvel::Field
