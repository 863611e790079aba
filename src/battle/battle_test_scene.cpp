/*
 * Runs test battles in a chain: once the driver has a result and has stopped drawing, Update calls
 * startNext, which picks the monsters, restores the party, starts the music and hands the settings
 * to the driver. Update and Draw both call follow first, because the field scene and its driver
 * belong to the game and the borrowed pointers may go stale. Update sets isGameover on a defeat,
 * Draw shows the game-over screen for it, and the next start clears it.
 */
#include "battle/battle_test_scene.h"

#include "app/game_main.h"
#include "battle/battle_sequence_manager.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_monster.h"
#include "field/field_windows.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "services/graphics.h"
#include "services/input.h"

namespace Orvel::Battle {

using Result = Field::BattleSequenceManager::BattleResultState;

namespace {

bool isDefeat(Result r) {
  return r == Result::Lose_GameOver || r == Result::Lose_Continue || r == Result::Lose_Advanced_GameOver;
}

void guidOrNull(Common::JsonWriter& json, const char* key, const Common::Rom::RomItem* record) {
  json.key(key);
  if (record)
    json.string(record->guId.ToString());
  else
    json.null();
}

}  // namespace

BattleTestScene::BattleTestScene(Engine::GameMain& game) : owner(&game) {
  follow();
  owner->addStateSource(this);
}

BattleTestScene::~BattleTestScene() {
  if (owner) owner->removeStateSource(this);
}

void BattleTestScene::follow() {
  auto* scene = Field::MapScene::fromGame(owner);
  // Both pointers are compared, since a scene at the same address may hold a new driver. The null
  // test keeps a missing scene from being dereferenced.
  if (scene == mapScene && (!scene || scene->battleSequenceManager.get() == battleSequenceManager)) return;
  mapScene = scene;
  battleSequenceManager = scene ? scene->battleSequenceManager.get() : nullptr;
}

bool BattleTestScene::IsBattleScene() const {
  return battleSequenceManager &&
         (battleSequenceManager->IsDrawingBattleScene() || battleSequenceManager->IsPlayingBattleEffect());
}

void BattleTestScene::Update() {
  follow();
  if (!mapScene || !battleSequenceManager) return;
  mapScene->isBattle_ = false;
  if (mapScene->toastWindow) mapScene->toastWindow->Update();
  if (IsBattleScene()) {
    battleSequenceManager->Update();
    // The defeat is remembered because IsBattleScene turns false once the driver is done, while
    // the game-over screen must stay until the next start.
    if (isDefeat(battleSequenceManager->BattleResult())) isGameover = true;
  }
  // A result alone is not enough, as the driver may still be drawing its closing. Standby passes
  // this test, so a first battle starts by the same path as later ones.
  if (battleSequenceManager->BattleResult() == Result::NonFinish || battleSequenceManager->IsDrawingBattleScene())
    return;
  // After a defeat the next battle waits for the decide key; after a win or an escape it follows
  // at once.
  if (isGameover && !Engine::Input::KeyTest(Engine::Input::StateType::TRIGGER, Engine::Input::KeyStates::DECIDE))
    return;
  startNext();
}

std::vector<Common::Guid> BattleTestScene::nextMonsters() {
  Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  if (!catalog) return {};
  // Test monsters rule out the setting even when none of them is known. Of three GUIDs with one
  // unknown, all three are returned.
  if (BattleMonsters) {
    // The driver skips a GUID of no monster; at least one must name one.
    for (const Common::Guid& g : *BattleMonsters)
      if (catalog->getItemFromGuid<Common::Rom::Monster>(g)) return *BattleMonsters;
    return {};
  }
  if (!BattleSetting || !mapScene->mapEngine) return {};
  return mapScene->mapEngine->GetEncountMonsters(*BattleSetting);
}

// Returns a reference, so the chosen object has to outlive this call. A test background counts
// only together with test monsters; with monsters but no background, the current map's own setting
// is used.
const Common::Rom::Map::BattleSetting& BattleTestScene::nextSettings() {
  if (!BattleMonsters) return BattleSetting ? *BattleSetting : emptySetting_;
  if (battleBg) {
    bgSetting_ = std::make_unique<Common::Rom::Map::BattleSetting>();
    if (battleBg->bgRom) bgSetting_->battleBg = battleBg->bgRom->guId;
    bgSetting_->battleBgCenterX = battleBg->centerX;
    bgSetting_->battleBgCenterY = battleBg->centerY;
    return *bgSetting_;
  }
  return mapScene->battleSetting ? *mapScene->battleSetting : emptySetting_;
}

void BattleTestScene::startNext() {
  if (noMonster_) return;
  Common::GameData::Party* party = owner->data ? owner->data->party.get() : nullptr;
  if (!party) return;
  const std::vector<Common::Guid> monsters = nextMonsters();
  if (monsters.empty()) {
    // Without this the scene would win at once every frame, or meet a null monster.
    noMonster_ = true;
    Common::ConsoleLog::writeLine(BattleMonsters
                                      ? "BattleTest: none of the test monsters names a monster; no battle starts"
                                      : "BattleTest: the battle setting gives no monster; no battle starts");
    return;
  }
  if (battleSequenceManager->BattleResult() != Result::Standby) battleSequenceManager->ReleaseImageData();
  // Full points and no ailments let a beaten party fight again. This writes to the game's own
  // party, so it comes after the monster check: a battle that cannot start leaves the party alone.
  for (const auto& hero : party->members) {
    hero->hitpoint = hero->maxHitpoint;
    hero->magicpoint = hero->maxMagicpoint;
    hero->statusAilments = Common::GameData::Hero::NONE;
  }
  // The map is asked for its music once; later battles reuse the answer even if the field scene
  // has changed since.
  if (!musicChosen_) {
    musicChosen_ = true;
    battleBGM = mapScene->getMapBattleBgm();
    battleBGS = mapScene->getMapBattleBgs();
  }
  if (mapScene->mapEngine) {
    mapScene->mapEngine->RegisterBattleEvents();
    mapScene->mapEngine->PlayBattleBGM(battleBGM, battleBGS);
  }
  const Common::Rom::Map::BattleSetting& settings = nextSettings();
  const std::vector<xna::Point> points = BattleMonsters && layout ? *layout : std::vector<xna::Point>{};
  battleSequenceManager->BattleStart(*party, monsters, settings, true, true, points);
  ++battles_;
  isGameover = false;
}

void BattleTestScene::Draw() {
  follow();
  using Engine::Graphics;
  Graphics::BeginDraw();
  if (owner && owner->IsBattle2D())
    Graphics::DrawFillRect(0, 0, Graphics::ScreenWidth(), Graphics::ScreenHeight(), 0, 0, 0, 255, 1);
  // After a defeat the driver is still drawn although its scene has ended, so that the game-over
  // screen, drawn last, lies over the battle.
  if (battleSequenceManager && (IsBattleScene() || isGameover)) battleSequenceManager->Draw();
  if (mapScene && mapScene->toastWindow) mapScene->toastWindow->Draw();
  if (mapScene && isGameover) mapScene->DrawGameOver();
  Graphics::EndDraw();
}

void BattleTestScene::Restart() {
  auto* driver = dynamic_cast<BattleSequenceManager*>(battleSequenceManager);
  // The cast gives null for a missing driver or one of another class. Only the state changes here;
  // the driver has to be updated before the next battle can follow.
  if (driver && driver->BattleResult() == Result::NonFinish) driver->battleState = BattleState::StopByEvent;
}

void BattleTestScene::writeState(Common::JsonWriter& json) const {
  json.key("battleTest");
  json.beginObject();
  json.key("gameover");
  json.boolean(isGameover);
  json.key("battles");
  json.integer(battles_);
  guidOrNull(json, "bgm", battleBGM);
  guidOrNull(json, "bgs", battleBGS);
  json.key("monsters");
  // Null means that no test monsters were set, an empty array that the list set was empty.
  if (BattleMonsters) {
    json.beginArray();
    for (const Common::Guid& g : *BattleMonsters) json.string(g.ToString());
    json.endArray();
  } else {
    json.null();
  }
  json.key("layout");
  if (layout) {
    json.beginArray();
    for (const xna::Point& p : *layout) {
      json.beginArray();
      json.integer(p.X);
      json.integer(p.Y);
      json.endArray();
    }
    json.endArray();
  } else {
    json.null();
  }
  json.key("battleBg");
  if (battleBg) {
    json.beginObject();
    guidOrNull(json, "bg", battleBg->bgRom);
    json.key("centerX");
    json.integer(battleBg->centerX);
    json.key("centerY");
    json.integer(battleBg->centerY);
    json.endObject();
  } else {
    json.null();
  }
  json.endObject();
}

std::function<std::unique_ptr<Engine::BattleTestScene>(Engine::GameMain&)> battleTestSceneMaker() {
  return [](Engine::GameMain& game) { return std::make_unique<BattleTestScene>(game); };
}

}  // namespace Orvel::Battle
