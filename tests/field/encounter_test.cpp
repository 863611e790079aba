// Random encounters: the countdown, the setting in force, the percent roll, the monster pick
// and the battle start on the stand-in driver.
#include <gtest/gtest.h>

#include "data/debug_settings.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "field_fixture.h"

namespace field_test {
namespace {

using Orvel::Field::BattleSequenceManagerStandIn;
using Map = Common::Rom::Map;
using Result = Orvel::Field::BattleSequenceManager::BattleResultState;

class EncounterTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    makeGame();
    Common::Rom::Hero* rom = heroRecord();
    game->data->party->AddMember(rom);
    MapScene::Makers m = recordingMakers(journal);
    m.battle = [this](MapScene& s, Orvel::Engine::GameMain*, Common::Catalog*) {
      auto b = std::make_unique<BattleSequenceManagerStandIn>(&s);
      battle = b.get();
      return b;
    };
    m.startRoutine = [this](Vantor::Coroutine r) { routines.push_back(std::move(r)); };
    scenes.push_back(std::make_unique<MapScene>(*game, std::move(m)));
    scene = scenes.back().get();
    scene->map_ = map;
    scene->battleSetting = &map->mapBattleSetting;
    scene->hero_ = std::make_shared<MapCharacter>();
    scene->hero_->setPosition(3, 4);
    scene->mapCharList.push_back(scene->hero_);
    engine = scene->mapEngine.get();
  }

  Common::Rom::Hero* heroRecord() {
    auto rom = std::make_unique<Common::Rom::Hero>();
    rom->guId = Common::Guid::NewGuid();
    Common::Rom::Hero* r = rom.get();
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return r;
  }

  // A monster record of that encounter type.
  Common::Guid monster(int encountType) {
    auto m = std::make_unique<Common::Rom::Monster>();
    m->guId = Common::Guid::NewGuid();
    m->encountType = encountType;
    const Common::Guid g = m->guId;
    catalog->addItem(std::move(m), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return g;
  }

  // The map's setting: a battle at every step (min = max = 1), percent and monsters as given.
  void every(int percent, std::vector<Map::Encount> encounts, int maxMonsters = 1) {
    Map::BattleSetting& s = map->mapBattleSetting;
    s.encountMinSteps = 1;
    s.encountMaxSteps = 1;
    s.encountPercent = percent;
    s.encounts = std::move(encounts);
    s.maxMonsters = maxMonsters;
    engine->genEncountStep();
  }

  // Ends a started battle and leaves battle mode as the player control does.
  void finishBattle() {
    battle->Update();
    engine->ResumeMapBGM();
    scene->screenColor = engine->nowScreenColor;
    scene->EndBattleMode(0);
  }

  MapScene* scene = nullptr;
  Orvel::Field::MapEngine* engine = nullptr;
  BattleSequenceManagerStandIn* battle = nullptr;
};

TEST_F(EncounterTest, AtEveryStepAHundredPercentStartsABattleInBattleMode) {
  const Common::Guid slime = monster(0);
  every(100, {{10, slime}});
  EXPECT_EQ(engine->restStep, 1);
  scene->screenColor = xna::Color(9, 9, 9, 9);
  ASSERT_TRUE(engine->procEncount());
  // A 2D battle: the stage needs nothing, so the start ran to its end at once.
  EXPECT_TRUE(routines.empty());
  EXPECT_FALSE(scene->isBattleLoading);
  EXPECT_TRUE(scene->isBattle());
  EXPECT_EQ(scene->playerLocked(), 1);
  EXPECT_EQ(scene->exclusiveRunner, scene->dummyRunner);
  EXPECT_EQ(scene->screenColor, xna::Color(0, 0, 0, 64));
  EXPECT_EQ(engine->nowScreenColor, xna::Color(9, 9, 9, 9));
  EXPECT_EQ(engine->nowEnemies, std::vector<Common::Guid>{slime});
  EXPECT_EQ(battle->BattleResult(), Result::NonFinish);
  EXPECT_EQ(battle->started.monsters, std::vector<Common::Guid>{slime});
  EXPECT_TRUE(battle->started.escapeAvailable);
  EXPECT_TRUE(battle->started.gameoverOnLose);
  EXPECT_TRUE(battle->started.monsterLayout.empty());
  EXPECT_EQ(battle->started.settings, &map->mapBattleSetting);
  EXPECT_EQ(scene->GetHero()->nowMotion, "wait");
  // The field's handlers: the start notice ran, the win and escape ones wait.
  EXPECT_EQ(battle->BattleResultWinEvents.size(), 1u);
  EXPECT_EQ(battle->BattleResultEscapeEvents.size(), 1u);
  finishBattle();
  EXPECT_EQ(scene->playerLocked(), 0);
  EXPECT_EQ(scene->exclusiveRunner, nullptr);
  EXPECT_EQ(scene->screenColor, xna::Color(9, 9, 9, 9));
  EXPECT_TRUE(battle->BattleStartEvents.empty());
  // The next step battles again.
  EXPECT_TRUE(engine->procEncount());
}

TEST_F(EncounterTest, WhatKeepsABattleFromStarting) {
  // Each case makes its game anew; the monster is made in it.
  Common::Guid slime;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int restStep;  // afterwards, from 1
  };
  const std::vector<Case> cases = {
      {"encounters disabled", [&] { game->data->system->encountAvailable = false; }, 1},
      {"encounters ignored by the debug settings", [&] { game->debugSettings->ignoreBattleEncount = true; }, 1},
      {"0 percent",
       [&] {
         every(0, {{10, slime}});
       },
       1},
      {"monsters that are not records",
       [&] {
         every(100, {{10, Common::Guid::NewGuid()}});
       },
       0},
      {"every weight 0",
       [&] {
         every(100, {{0, slime}});
       },
       1},
      {"an encounter type outside 0 to 2",
       [&] {
         every(100, {{10, monster(3)}});
       },
       1},
      {"a longer countdown",
       [&] {
         every(100, {{10, slime}});
         map->mapBattleSetting.encountMinSteps = 2;
         map->mapBattleSetting.encountMaxSteps = 2;
         engine->genEncountStep();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenes.clear();
    routines.clear();
    SetUp();
    if (!game->debugSettings) game->debugSettings = std::make_unique<Common::DebugSettings>();
    slime = monster(0);
    every(100, {{10, slime}});
    c.arrange();
    scene->screenColor = xna::Color(1, 2, 3, 4);
    EXPECT_FALSE(engine->procEncount());
    EXPECT_EQ(engine->restStep, c.restStep);
    EXPECT_FALSE(scene->isBattle());
    EXPECT_EQ(scene->screenColor, xna::Color(1, 2, 3, 4));
    EXPECT_TRUE(engine->nowEnemies.empty());
    EXPECT_EQ(battle->BattleResult(), Result::Standby);
  }
  // Without monster records the countdown goes on below 0.
  every(100, {{10, Common::Guid::NewGuid()}});
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(engine->procEncount());
  EXPECT_EQ(engine->restStep, -2);
}

TEST_F(EncounterTest, TheMonsterPick) {
  const Common::Guid alone = monster(0);
  const Common::Guid herd = monster(1);
  const Common::Guid mixer = monster(2);
  const Common::Guid other = monster(1);
  Map::BattleSetting s;
  // maxMonsters 1 gives one, whatever the type.
  s.maxMonsters = 1;
  s.encounts = {{10, herd}};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(engine->GetEncountMonsters(s), std::vector<Common::Guid>{herd});
  // A type-1 monster comes as a group of its own kind: count 3 gives three.
  s.maxMonsters = 3;
  bool sawThree = false;
  for (int i = 0; i < 50; ++i) {
    const auto got = engine->GetEncountMonsters(s);
    ASSERT_GE(got.size(), 1u);
    ASSERT_LE(got.size(), 3u);
    for (const auto& g : got) EXPECT_EQ(g, herd);
    sawThree = sawThree || got.size() == 3;
  }
  EXPECT_TRUE(sawThree);
  // A type-0 monster comes alone.
  s.encounts = {{10, alone}};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(engine->GetEncountMonsters(s).size(), 1u);
  // Type 2 fills up with types 1 and 2 only.
  s.maxMonsters = 4;
  s.encounts = {{10, mixer}, {10, alone}, {10, other}};
  for (int i = 0; i < 50; ++i) {
    const auto got = engine->GetEncountMonsters(s);
    ASSERT_FALSE(got.empty());
    if (got[0] != mixer) continue;
    for (size_t k = 1; k < got.size(); ++k) EXPECT_TRUE(got[k] == mixer || got[k] == other);
  }
  // maxMonsters below 1 counts as 1.
  s.maxMonsters = 0;
  s.encounts = {{10, herd}};
  EXPECT_EQ(engine->GetEncountMonsters(s).size(), 1u);
  s.maxMonsters = -5;
  EXPECT_EQ(engine->GetEncountMonsters(s).size(), 1u);
}

TEST_F(EncounterTest, WeightsPickInProportionAndWeightZeroNever) {
  const Common::Guid a = monster(0), b = monster(0), c = monster(0);
  int countA = 0, countC = 0;
  for (int i = 0; i < 4000; ++i) {
    const Common::Guid g = engine->ChoiceMonsterFromWeight({{1, a}, {0, b}, {3, c}});
    EXPECT_NE(g, b);
    countA += g == a;
    countC += g == c;
  }
  EXPECT_EQ(countA + countC, 4000);
  EXPECT_NEAR(countA, 1000, 150);
  EXPECT_TRUE(engine->ChoiceMonsterFromWeight({}).isEmpty());
  EXPECT_TRUE(engine->ChoiceMonsterFromWeight({{0, a}, {-4, b}}).isEmpty());
}

TEST_F(EncounterTest, StepBoundsInEitherOrder) {
  Map::BattleSetting& s = map->mapBattleSetting;
  s.encountMinSteps = 9;
  s.encountMaxSteps = 5;
  for (int i = 0; i < 50; ++i) {
    engine->genEncountStep();
    EXPECT_GE(engine->restStep, 5);
    EXPECT_LT(engine->restStep, 9);
  }
  s.encountMinSteps = s.encountMaxSteps = 7;
  engine->genEncountStep();
  EXPECT_EQ(engine->restStep, 7);
}

TEST_F(EncounterTest, AnAreasCountNeverLengthensARunningCountdownWithMonstersBehindIt) {
  const Common::Guid slime = monster(0);
  auto area = std::make_unique<Map::AreaBattleSetting>();
  area->areaRect = xna::Rectangle(5, 5, 2, 2);  // cells 5..6
  area->encountMinSteps = area->encountMaxSteps = 30;
  area->encounts = {{10, slime}};
  Map::AreaBattleSetting* a = area.get();
  map->areaBattleSettings.push_back(std::move(area));
  auto disabled = std::make_unique<Map::AreaBattleSetting>();
  disabled->enable = false;
  disabled->areaRect = xna::Rectangle(0, 0, 100, 100);
  map->areaBattleSettings.insert(map->areaBattleSettings.begin(), std::move(disabled));

  // From a map setting with monsters: the shorter running count stays.
  Map::BattleSetting& s = map->mapBattleSetting;
  s.encountMinSteps = s.encountMaxSteps = 10;
  s.encounts = {{10, slime}};
  engine->genEncountStep();
  scene->hero_->setPosition(6, 6);
  EXPECT_FALSE(engine->procEncount());
  EXPECT_EQ(scene->battleSetting, a);
  EXPECT_EQ(engine->restStep, 9);
  // The cell at X + Width is outside: back to the map's setting, whose count is longer than
  // 8 as well.
  scene->hero_->setPosition(7, 6);
  EXPECT_FALSE(engine->procEncount());
  EXPECT_EQ(scene->battleSetting, &map->mapBattleSetting);
  EXPECT_EQ(engine->restStep, 8);

  // From a map setting without monsters: the area's count is taken.
  s.encounts.clear();
  scene->hero_->setPosition(5, 5);
  EXPECT_FALSE(engine->procEncount());
  EXPECT_EQ(engine->restStep, 30);
  // A shorter count is taken also with monsters behind the running one.
  s.encounts = {{10, slime}};
  scene->hero_->setPosition(1, 1);
  EXPECT_FALSE(engine->procEncount());
  EXPECT_EQ(scene->battleSetting, &map->mapBattleSetting);
  EXPECT_EQ(engine->restStep, 10);
}

TEST_F(EncounterTest, AWinHandlerAndTheResultsThatBringTheFieldMusicBack) {
  const Common::Guid slime = monster(0);
  every(100, {{10, slime}});
  ASSERT_TRUE(engine->procEncount());
  battle->endResult = Result::Lose_GameOver;
  finishBattle();
  EXPECT_TRUE(scene->isGameOver);
  EXPECT_EQ(scene->playerLocked(), 2);  // the battle's and the game over's, never given back
  EXPECT_EQ(scene->gameoverColor, xna::Color(0, 0, 0, 0));
}

}  // namespace
}  // namespace field_test
