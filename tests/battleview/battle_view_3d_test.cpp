// The 3D stage: its loading steps over frames, the field centre and the camera presets
// derived from it, the placed events, the markers, and the driver's hooks that reach it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "battle/battle_fixture.h"
#include "battleview/battle_makers.h"
#include "battleview/battle_viewer_3d.h"
#include "data/character.h"
#include "data/event.h"
#include "data/game_data_manager.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/skill.h"
#include "data/system_data.h"
#include "data/window.h"
#include "services/frame_clock.h"
#include "field/map_character.h"
#include "field/map_scene.h"
#include "map/map_data.h"
#include "support/json_value.h"

namespace battle_test {
namespace {

using BattleView::BattleViewer3D;
using Common::Rom::Map;

class View3DTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    settings->battleType = Common::Rom::GameSettings::BattleType::MODERN;
    BattleViewer3D::resetCenter();
    game = std::make_unique<Engine::GameMain>();
    game->catalog = catalog.get();
    game->data = std::make_unique<Common::GameDataManager>();
    game->data->system = std::make_unique<Common::GameData::SystemData>();
  }
  void TearDown() override {
    view.reset();
    driver.reset();
    game.reset();
    Engine::GameMain::reset();
    BattleViewer3D::resetCenter();
    Engine::MapData::sInstance = nullptr;
    BattleTest::TearDown();
  }

  Map& addMap(const std::string& name, int w, int h) {
    auto& m = add<Map>(name);
    m.setSize(w, h);
    return m;
  }
  // The field scene of the game, standing on map with that battle setting.
  Field::MapScene& makeField(Map* map) {
    game->mapScene = std::make_unique<Field::MapScene>(*game);
    auto* scene = Field::MapScene::from(game->mapScene.get());
    scene->map_ = map;
    scene->battleSetting = map ? &map->mapBattleSetting : nullptr;
    return *scene;
  }
  BattleViewer3D& makeView() {
    view = std::make_unique<BattleViewer3D>(game.get());
    return *view;
  }
  // Advances a step to its end; the advances it took (its first, at creation, included).
  static int run(Vantor::Coroutine step, int limit = 1000) {
    int advances = 1;
    while (!step.done() && advances < limit) {
      step.step();
      ++advances;
    }
    EXPECT_TRUE(step.done()) << "the step did not end within " << limit << " advances";
    return advances;
  }
  // The player's driver of the game.
  BattleSequenceManager& makeGameDriver() {
    auto makers = BattleView::driverMakers();
    makers.seed = 1;
    driver = std::make_unique<BattleSequenceManager>(game.get(), catalog.get(), std::move(makers));
    driver->setObserver(&watcher);
    return *driver;
  }
  static xna::Vector2 center() { return BattleViewer3D::CenterOfField; }

  std::unique_ptr<Engine::GameMain> game;
  std::unique_ptr<BattleViewer3D> view;
};

TEST_F(View3DTest, CalcLimitKeepsTheFieldInsideTheMap) {
  struct Case {
    int pos, area, max, want;
  };
  const Case cases[] = {
      {8, 9, 10, 5},    // 8 + 4 > 10, 9 < 10: 10 - 4 - 1
      {6, 9, 10, 6},    // fits
      {6, 9, 8, 4},     // a map narrower than the field: its middle
      {6, 9, 9, 4},     // exactly as wide as the field: its middle
      {5, 9, 9, 5},     // 5 + 4 = 9 still fits
      {-3, 9, 10, -3},  // no limit on the low side
  };
  for (const Case& c : cases)
    EXPECT_EQ(BattleViewer3D::calcLimit(c.pos, c.area, c.max), c.want) << c.pos << " " << c.area << " " << c.max;
}

TEST_F(View3DTest, PresetsStandAtTheCentreAndFollowIt) {
  auto& cam = settings->battleCamera;
  cam.normal.x = 1;
  cam.normal.y = -2;
  cam.normal.yAngle = 30;
  cam.resultEnd.x = 0.25f;
  Map& stage = addMap("Stage", 20, 20);
  Map& field = addMap("Field", 10, 10);
  field.mapBattleSetting.battleBg = stage.guId;
  makeField(&field);
  BattleViewer3D& v = makeView();
  run(v.prepare());
  ASSERT_NE(v.stageMap(), nullptr);
  // The loading step: the field map's middle (5, 5).
  EXPECT_FLOAT_EQ(v.NORMAL_CAMERA.x, 1 + 5.5f);
  EXPECT_FLOAT_EQ(v.NORMAL_CAMERA.y, -2 + 5.5f);
  EXPECT_FLOAT_EQ(v.NORMAL_CAMERA.yAngle, 30);
  // The battle's centre: every preset moves with it, the record stays as it was.
  v.SetBackGroundCenter(12, 7);
  EXPECT_FLOAT_EQ(v.NORMAL_CAMERA.x, 1 + 12.5f);
  EXPECT_FLOAT_EQ(v.NORMAL_CAMERA.y, -2 + 7.5f);
  EXPECT_FLOAT_EQ(v.RESULT_END_CAMERA.x, 0.25f + 12.5f);
  EXPECT_FLOAT_EQ(v.INITIAL_CAMERA.y, cam.start.y + 7.5f);
  EXPECT_FLOAT_EQ(cam.normal.x, 1);
}

TEST_F(View3DTest, TheCentreOfTheLoadingStepAndOfTheBattleStart) {
  struct Case {
    const char* what;
    int stageW, stageH, settingX, settingY;
    xna::Vector2 loaded, battle;
  };
  // The field map is 30 x 24; the battle start passes the setting's centre again.
  const Case cases[] = {
      // Only the loading step takes a Y alone; the battle start falls back on the stage's middle.
      {"x 0, y 5", 20, 16, 0, 5, {0, 5}, {10, 8}},
      {"no centre", 40, 40, 0, 0, {15, 12}, {20, 20}},
      // The field map's middle limited to a stage 10 x 8 wide: 15 -> 5, 12 -> 4.
      {"small stage", 10, 8, 0, 0, {5, 4}, {5, 4}},
      // The loading step limits 11 to 12 - 4 - 1; the battle start does not limit.
      {"given", 12, 12, 11, 3, {7, 3}, {11, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Map& stage = addMap(std::string("Stage ") + c.what, c.stageW, c.stageH);
    Map& field = addMap(std::string("Field ") + c.what, 30, 24);
    field.mapBattleSetting.battleBg = stage.guId;
    field.mapBattleSetting.battleBgCenterX = c.settingX;
    field.mapBattleSetting.battleBgCenterY = c.settingY;
    makeField(&field);
    BattleViewer3D& v = makeView();
    run(v.prepare());
    EXPECT_FLOAT_EQ(center().X, c.loaded.X);
    EXPECT_FLOAT_EQ(center().Y, c.loaded.Y);
    v.SetBackGroundCenter(c.settingX, c.settingY);
    EXPECT_FLOAT_EQ(center().X, c.battle.X);
    EXPECT_FLOAT_EQ(center().Y, c.battle.Y);
  }
}

TEST_F(View3DTest, LoadingTakesFramesAndPlacesTheStageEvents) {
  Map& stage = addMap("Stage", 16, 16);
  auto& guard = add<Common::Rom::Event>("Guard");
  auto& cat = add<Common::Rom::Event>("Cat");
  auto& hero = add<Common::Rom::Hero>("Not an event");
  const auto place = [&](const Common::Guid& guid, int x, int y) {
    auto ref = std::make_unique<Map::EventRef>();
    ref->guId = guid;
    ref->x = x;
    ref->y = y;
    stage.addEvent(std::move(ref));
  };
  place(guard.guId, 3, 4);
  place(hero.guId, 5, 5);                // another record type: skipped
  place(Common::Guid::NewGuid(), 6, 6);  // no record: skipped
  place(cat.guId, 9, 2);
  Map& field = addMap("Field", 16, 16);
  field.fogColor = {0.25f, 0.5f, 0.75f, 1};
  field.dirLightColor = xna::Color(1, 2, 3, 255);
  field.skyModel = Common::Guid::NewGuid();
  makeField(&field);
  Engine::MapData* fieldMap = Engine::MapData::sInstance;
  ASSERT_NE(fieldMap, nullptr);
  BattleViewer3D& v = makeView();
  // The field's map stays the current live map.
  EXPECT_EQ(Engine::MapData::sInstance, fieldMap);

  const int advances = run(v.prepare(stage.guId));
  EXPECT_GT(advances, 2) << "the map loader spreads the stage over frames";
  EXPECT_EQ(v.stageLoadSteps(), advances);
  const Map* loaded = v.stageMap();
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded, &stage) << "the stage is a copy";
  EXPECT_EQ(loaded->guId, stage.guId);
  EXPECT_EQ(loaded->fogColor, field.fogColor);
  EXPECT_EQ(loaded->dirLightColor, field.dirLightColor);
  EXPECT_EQ(loaded->skyModel, field.skyModel);
  EXPECT_NE(stage.skyModel, field.skyModel) << "the battle map itself is not changed";
  ASSERT_EQ(v.extras.size(), 2u);
  EXPECT_EQ(v.extras[0]->rom, &guard);
  EXPECT_FLOAT_EQ(v.extras[0]->x, 3.5f);
  EXPECT_FLOAT_EQ(v.extras[0]->z, 4.5f);
  EXPECT_EQ(v.extras[1]->rom, &cat);
  EXPECT_FLOAT_EQ(v.extras[1]->x, 9.5f);
  EXPECT_FALSE(v.isLoading());
  EXPECT_FALSE(v.isWrongFromCurrentBg(stage.guId));
  EXPECT_TRUE(v.isWrongFromCurrentBg(field.guId));

  // The same background again: nothing is reloaded, the events stay.
  Engine::MapClusterBuilder* cluster = v.drawer->getCluster(0, 0);
  EXPECT_EQ(run(v.SetBackGround(stage.guId)), 1);
  EXPECT_EQ(v.stageMap(), loaded);
  EXPECT_EQ(v.drawer->getCluster(0, 0), cluster);
  EXPECT_EQ(v.extras.size(), 2u);

  // Cleared: no stage, no events, and the next battle needs a load.
  v.reset();
  EXPECT_EQ(v.stageMap(), nullptr);
  EXPECT_TRUE(v.extras.empty());
  EXPECT_TRUE(v.isWrongFromCurrentBg(stage.guId));
  EXPECT_EQ(Engine::MapData::sInstance, fieldMap);
}

TEST_F(View3DTest, MissingBackgroundsFallBackOrLoadNothing) {
  Map& field = addMap("Field", 10, 10);
  makeField(&field);
  {
    BattleViewer3D& v = makeView();
    // Neither the background nor the built-in stage: the step ends without a stage.
    run(v.prepare(Common::Guid::NewGuid()));
    EXPECT_EQ(v.stageMap(), nullptr);
    // The battle start then only rebuilds the presets.
    const xna::Vector2 before = center();
    v.SetBackGroundCenter(3, 4);
    EXPECT_FLOAT_EQ(center().X, before.X);
    EXPECT_FLOAT_EQ(center().Y, before.Y);
    EXPECT_FLOAT_EQ(v.NORMAL_CAMERA.x, settings->battleCamera.normal.x + before.X + 0.5f);
  }
  // The built-in stage stands in for a background that names no map; it is read-only: the
  // centre is (14, 14), no event stands on it, and the battle start keeps the centre.
  auto record = std::make_unique<Map>();
  record->guId = Map::DEFAULT_3D_BATTLEBG;
  record->setSize(30, 30);
  record->setToReadOnly();
  Map& builtIn = *record;
  catalog->addItem(std::move(record), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  auto& guard = add<Common::Rom::Event>("Guard");
  auto ref = std::make_unique<Map::EventRef>();
  ref->guId = guard.guId;
  builtIn.addEvent(std::move(ref));
  BattleViewer3D& v = makeView();
  run(v.SetBackGround(Common::Guid::NewGuid()));
  ASSERT_NE(v.stageMap(), nullptr);
  EXPECT_EQ(v.stageMap()->guId, Map::DEFAULT_3D_BATTLEBG);
  EXPECT_FLOAT_EQ(center().X, 14);
  EXPECT_FLOAT_EQ(center().Y, 14);
  EXPECT_TRUE(v.extras.empty());
  v.SetBackGroundCenter(3, 4);
  EXPECT_FLOAT_EQ(center().X, 14);
  EXPECT_FLOAT_EQ(center().Y, 14);
}

TEST_F(View3DTest, MarkersTakeTheirGraphicsAndHideUntilUsed) {
  {
    // Without the graphics: bare characters, shown.
    BattleViewer3D& v = makeView();
    for (const auto& marker : v.turnChr) {
      EXPECT_EQ(marker->getGraphic(), nullptr);
      EXPECT_EQ(marker->hide, Field::MapCharacter::NONE);
    }
    EXPECT_EQ(v.skillEffect->hide, Field::MapCharacter::NONE);
  }
  auto& panel = add<Common::Rom::Character>(BattleViewer3D::TURN_MARKER_NAME);
  panel.path = "res/character/panel.png";
  auto& glow = add<Common::Rom::Character>(BattleViewer3D::SKILL_GLOW_NAME);
  glow.path = "res/character/glow.png";
  BattleViewer3D& v = makeView();
  for (const auto& marker : v.turnChr) {
    EXPECT_EQ(marker->getGraphic(), &panel);
    EXPECT_EQ(marker->hide, Field::MapCharacter::BY_BATTLE);
  }
  EXPECT_EQ(v.skillEffect->getGraphic(), &glow);
  EXPECT_EQ(v.skillEffect->hide, Field::MapCharacter::BY_BATTLE);
}

TEST_F(View3DTest, PanelFramesComeWithTheResourcesAndGoWithThem) {
  auto& commands = add<Common::Rom::Window>("3D commands");
  commands.path = "res/window/commands3d.png";
  settings->systemGraphics.battleCommands3D = commands.guId;
  settings->systemGraphics.battleStatus3D = Common::Guid::NewGuid();  // names no window
  BattleViewer3D& v = makeView();
  const int before = imageReferences();
  v.LoadResourceData(catalog.get(), settings);
  ASSERT_TRUE(v.commandWindow && v.statusWindow);
  EXPECT_EQ(v.commandWindow->WindowResource(), &commands);
  EXPECT_GE(v.commandWindow->WindowImageID(), 0);
  EXPECT_EQ(v.statusWindow->WindowResource(), nullptr);
  EXPECT_EQ(v.statusWindow->WindowImageID(), -1);
  v.ReleaseResourceData();
  EXPECT_EQ(imageReferences(), before);
}

TEST_F(View3DTest, TheDriverReachesTheStage) {
  Map& stage = addMap("Stage", 16, 16);
  Map& field = addMap("Field", 16, 16);
  field.mapBattleSetting.battleBg = stage.guId;
  makeField(&field);
  auto& d = makeGameDriver();
  auto* v = dynamic_cast<BattleViewer3D*>(d.battleViewer.get());
  ASSERT_NE(v, nullptr) << "a MODERN game fights on the stage";
  EXPECT_TRUE(d.isWrongFromCurrentBg(stage.guId)) << "no stage loaded yet";
  EXPECT_GT(run(d.prepare()), 1);
  EXPECT_FALSE(d.isWrongFromCurrentBg(stage.guId));
  EXPECT_TRUE(d.isWrongFromCurrentBg(Common::Guid::NewGuid()));

  // The state report shows the stage.
  Common::JsonWriter json;
  d.writeState(json);
  const auto report = testing_support::parseJson(json.text());
  ASSERT_TRUE(report);
  const auto& viewState = (*report)["view"];
  EXPECT_EQ(viewState["form"].text, "3D");
  EXPECT_EQ(viewState["stage"]["map"].text, stage.guId.ToString());
  EXPECT_FALSE(viewState["stage"]["loading"].boolean);
  EXPECT_EQ(viewState["markers"].items.size(), 4u);
  EXPECT_EQ(viewState["extras"].kind, testing_support::JsonValue::Kind::Array);

  d.finalize();
  EXPECT_EQ(v->stageMap(), nullptr);
  EXPECT_TRUE(d.isWrongFromCurrentBg(stage.guId));
}

struct StepClock : Engine::FrameClock {
  float relativeParam60FPS() const override { return 1.0f; }
};

TEST_F(View3DTest, TheOpeningWaitsForTheCameraToComeToRestEvenWithoutAStage) {
  // Frame 0 is the driver's first update after the start; the flash and the two fades end
  // in frame 70, so state 4 can leave in frame 71 at the earliest. The start camera eases
  // 40 frames to its first pose, then startTime frames to rest under "WAIT".
  StepClock clock;
  Engine::FrameClock::install(&clock);
  addMember(addHeroRecord("A"));
  const Common::Guid slime = addMonster("Slime", 10).guId;
  struct Case {
    bool on;
    int startTime, leaves;
  };
  for (const Case c : {Case{true, 60, 100}, Case{true, 20, 71}, Case{false, 60, 71}, Case{true, 0, 71}}) {
    SCOPED_TRACE(std::to_string(c.on) + " " + std::to_string(c.startTime));
    settings->battleCamera.startTime = c.startTime;
    game->data->system->BattleCameraEnabled[Common::GameData::SystemData::BATTLE_CAMERA_SITUATION_START] = c.on;
    BattleSequenceManager& d = makeGameDriver();
    auto* v = dynamic_cast<BattleViewer3D*>(d.battleViewer.get());
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->stageMap(), nullptr) << "a battle without any stage map";
    start({slime});
    EXPECT_EQ(v->getCurrentCameraTag(), "") << "the first move is not waited for";
    int frame = 0;
    for (; frame < 400 && d.battleState != Battle::BattleState::SelectActivePlayer; ++frame) d.Update();
    EXPECT_EQ(frame - 1, c.leaves);
    EXPECT_TRUE(d.isReady3DCamera());
    EXPECT_FLOAT_EQ(v->camera->Now().x, v->NORMAL_CAMERA.x) << "at rest on the normal pose";
    driver.reset();
  }
  Engine::FrameClock::reset();
}

TEST_F(View3DTest, TheCameraStandsOnTheStageCentre) {
  Map& stage = addMap("Stage", 20, 20);
  stage.setTerrainHeight(6, 9, 3);
  Map& field = addMap("Field", 20, 20);
  field.mapBattleSetting.battleBg = stage.guId;
  field.mapBattleSetting.battleBgCenterX = 6;
  field.mapBattleSetting.battleBgCenterY = 9;
  settings->battleCamera.start.distance = 33;
  makeField(&field);
  BattleViewer3D& v = makeView();
  EXPECT_NE(v.camera, nullptr) << "a camera before any stage";
  run(v.prepare());
  // Made anew at the stage's load, at the first pose, over the centre's ground plus one.
  EXPECT_FLOAT_EQ(v.camera->Now().distance, 33);
  EXPECT_FLOAT_EQ(v.camera->Now().x, settings->battleCamera.start.x + 6.5f);
  const float h = v.drawer->getAdjustedHeight(6, 9);
  EXPECT_GT(h, v.drawer->getAdjustedHeight(5, 9)) << "the raised cell";
  EXPECT_FLOAT_EQ(v.camera->defaultHeight, h + 1);
  v.SetBackGroundCenter(5, 9);
  EXPECT_FLOAT_EQ(v.camera->defaultHeight, v.drawer->getAdjustedHeight(5, 9) + 1);
}

class Actors3DTest : public View3DTest {
 protected:
  void SetUp() override {
    View3DTest::SetUp();
    BattleView::BattleActor::reset();
    game->data->party = std::make_unique<Common::GameData::Party>(*catalog);
    stage = &addMap("Stage", 24, 24);
    field = &addMap("Field", 24, 24);
    field->mapBattleSetting.battleBg = stage->guId;
    field->mapBattleSetting.battleBgCenterX = 12;
    field->mapBattleSetting.battleBgCenterY = 12;
    makeField(field);
  }
  void TearDown() override {
    driver.reset();
    BattleView::BattleActor::reset();
    View3DTest::TearDown();
  }
  Common::Rom::Character& graphic(const std::string& name) {
    auto& c = add<Common::Rom::Character>(name);
    c.path = "res/character/" + name + ".png";
    return c;
  }
  Common::GameData::Hero& hero(const std::string& name) {
    auto& rom = addHeroRecord(name);
    rom.graphic = graphic(name + " look").guId;
    game->data->party->members.push_back(Common::GameData::Party::createHeroFromRom(*catalog, rom));
    return *game->data->party->members.back();
  }
  BattleViewer3D& stageDriver() {
    BattleSequenceManager& d = makeGameDriver();
    auto* v = dynamic_cast<BattleViewer3D*>(d.battleViewer.get());
    EXPECT_NE(v, nullptr);
    run(d.prepare());
    return *v;
  }
  void fight(const std::vector<Common::Guid>& monsters, const std::vector<xna::Point>& layout = {}) {
    driver->BattleStart(*game->data->party, monsters, field->mapBattleSetting, true, true, layout);
  }
  Map* stage = nullptr;
  Map* field = nullptr;
};

TEST_F(Actors3DTest, ThePartysActorsAreMadeWithTheStageAndReusedWhileTheyLookTheSame) {
  Common::GameData::Hero& a = hero("A");
  Common::GameData::Hero& b = hero("B");
  BattleViewer3D& v = stageDriver();
  BattleView::BattleActor* first = v.friends[0].get();
  BattleView::BattleActor* second = v.friends[1].get();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->source, nullptr) << "bound only at the battle start";
  EXPECT_EQ(v.friends[2], nullptr);
  // B's graphic changed since the stage was prepared: B gets a new actor, A keeps its own.
  auto& changed = graphic("B changed");
  game->data->party->AddChangedGraphic(b.rom->guId, Common::Guid(), changed.guId);
  const Common::Guid slime = addMonster("Slime", 10).guId;
  fight({slime});
  EXPECT_EQ(v.friends[0].get(), first);
  EXPECT_EQ(v.friends[0]->source, driver->playerData[0]);
  ASSERT_NE(v.friends[1], nullptr);
  EXPECT_EQ(v.friends[1]->source, driver->playerData[1]);
  EXPECT_TRUE(v.friends[1]->sourceEqual(changed.guId));
  EXPECT_EQ(v.searchActor(driver->playerData[1]), v.friends[1].get());
  EXPECT_EQ(v.searchActor(driver->enemyMonsterData[0]), v.enemies[0].get());
  EXPECT_EQ(v.searchFromActors(v.enemies[0]->mapChr.get()), v.enemies[0].get());
  EXPECT_EQ(v.searchFromActors(driver->enemyMonsterData[0]).mapChr, v.enemies[0]->mapChr.get());
  EXPECT_EQ(v.searchActor(nullptr), nullptr);
  (void)a;
}

TEST_F(Actors3DTest, MonsterSlotsFollowEachBattleAndAddedMembersStayInTheirSlots) {
  hero("A");
  const Common::Guid slime = addMonster("Slime", 10).guId;
  BattleViewer3D& v = stageDriver();
  fight({slime, slime, slime, slime, slime});
  for (int i = 0; i < 5; ++i) EXPECT_NE(v.enemies[static_cast<std::size_t>(i)], nullptr) << i;
  // Three after five: slots 3 and 4 are released. The first stands at its offset from the
  // centre; the others' arrangement is rewritten from their index and count.
  fight({slime, slime, slime}, {{-2, -4}});
  EXPECT_NE(v.enemies[2], nullptr);
  EXPECT_EQ(v.enemies[3], nullptr);
  EXPECT_EQ(v.enemies[4], nullptr);
  EXPECT_FLOAT_EQ(v.enemies[0]->mapChr->x, 10.5f);
  EXPECT_FLOAT_EQ(v.enemies[0]->mapChr->z, 8.5f);
  EXPECT_EQ(driver->enemyMonsterData[0]->arrangmentType, Battle::BattleEnemyData::MonsterArrangementType::Manual);
  EXPECT_EQ(driver->enemyMonsterData[2]->arrangmentType, Battle::BattleCharacterPosition::getPositionType(2, 3));

  // A monster added as number 2 replaces slot 1's actor and stands as the second of 2... of
  // the occupied slots plus one.
  fight({slime, slime});
  Battle::BattleEnemyData* added = driver->enemyMonsterData[1];
  BattleView::BattleActor* made = v.AddEnemyMember(added, 2, false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(v.enemies[1].get(), made);
  EXPECT_EQ(made->source, added);
  const xna::Vector2 second = Battle::BattleCharacterPosition::getPosition(
      BattleViewer3D::CenterOfField, Battle::BattleCharacterPosition::PosType::ENEMY, 1, 2);
  EXPECT_FLOAT_EQ(made->mapChr->x, second.X + 0.5f);
  // Numbers outside 1 to 6 change nothing.
  for (int index : {0, 7, -1}) {
    EXPECT_EQ(v.AddEnemyMember(added, index, false), nullptr) << index;
    EXPECT_EQ(v.enemies[1].get(), made);
  }
  // A joining hero takes the first free party slot; with all four taken, none.
  for (int i = 1; i < 4; ++i) ASSERT_NE(v.AddPartyMember(driver->playerData[0]), nullptr);
  EXPECT_EQ(v.AddPartyMember(driver->playerData[0]), nullptr);
}

TEST_F(Actors3DTest, CombatantsPastTheSlotsFightUnseenWithOneLogLine) {
  hero("A");
  const Common::Guid slime = addMonster("Slime", 10).guId;
  BattleViewer3D& v = stageDriver();
  Common::ConsoleLog::Capture capture;
  fight(std::vector<Common::Guid>(8, slime));
  for (const auto& slot : v.enemies) EXPECT_NE(slot, nullptr);
  EXPECT_EQ(v.searchActor(driver->enemyMonsterData[7]), nullptr);
  int lines = 0;
  for (const std::string& l : capture.lines()) lines += l.find("fight unseen") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(Actors3DTest, AnAttackQueuesItsPosesAndSwingsTheCameraToAThirdOfTheWay) {
  using T = BattleView::BattleActor::ActorStateType;
  hero("A");
  const Common::Guid slime = addMonster("Slime", 10).guId;
  BattleViewer3D& v = stageDriver();
  fight({slime});
  Battle::BattlePlayerData* h = driver->playerData[0];
  Battle::BattleEnemyData* m = driver->enemyMonsterData[0];
  BattleView::BattleActor& ha = *v.friends[0];
  BattleView::BattleActor& ma = *v.enemies[0];
  auto& options = game->data->system->BattleCameraEnabled;
  settings->battleCamera.attackTime = 10;
  const auto attack = [&](Battle::BattleCharacterBase* who, BattleView::BattleActor& actor,
                          std::vector<Battle::BattleCharacterBase*> targets) {
    actor.stateQueue.clear();
    v.camera->clearQueue();
    who->selectedBattleCommandType = Battle::BattleCommandType::Attack;
    who->targetCharacter = std::move(targets);
    v.executeAction(who, true, true);
  };
  // The camera on, attackTime 10: ATTACK_WAIT of 10 - 20 frames is left at once.
  attack(h, ha, {m});
  ASSERT_EQ(ha.stateQueue.size(), 2u);
  EXPECT_EQ(ha.stateQueue[0].type, T::ATTACK_WAIT);
  EXPECT_EQ(ha.stateQueue[0].wait, -10);
  EXPECT_EQ(ha.stateQueue[1].type, T::ATTACK);
  EXPECT_EQ(ha.stateQueue[1].wait, 40);
  ASSERT_EQ(v.camera->cameraQueue.size(), 3u);
  EXPECT_EQ(v.camera->cameraQueue[1].tag, "WAIT");
  EXPECT_FLOAT_EQ(v.camera->cameraQueue[1].endTime, 10);
  EXPECT_FLOAT_EQ(v.camera->cameraQueue[2].endTime, 40);
  EXPECT_EQ(v.camera->cameraQueue[2].tag, "");
  // The look point a third of the way from the monster (E, raised by 0.66 of its height)
  // toward the hero (F); the yaw of F - E.
  const VantorMath::Vector3 f = ha.getPos();
  const VantorMath::Vector3 e = ma.getPos();
  const auto& end = v.camera->cameraQueue[1].endParam;
  EXPECT_NEAR(end.x, (f.x + 2 * e.x) / 3, 1e-4);
  EXPECT_NEAR(end.y, (f.z + 2 * e.z) / 3, 1e-4);
  const float heroYaw = static_cast<float>(
      v.ATTACK_END_CAMERA.yAngle + std::atan2(double(f.x - e.x), double(f.z - e.z)) * 180.0 / 3.141592653589793);
  EXPECT_FLOAT_EQ(end.yAngle, heroYaw);
  // The monster attacking the hero takes the same yaw (party side minus monster side).
  attack(m, ma, {h});
  ASSERT_EQ(v.camera->cameraQueue.size(), 3u);
  EXPECT_FLOAT_EQ(v.camera->cameraQueue[1].endParam.yAngle, heroYaw);
  // No targets: the hero's own point, the preset's yaw.
  attack(h, ha, {});
  EXPECT_FLOAT_EQ(v.camera->cameraQueue[1].endParam.yAngle, v.ATTACK_END_CAMERA.yAngle);
  EXPECT_NEAR(v.camera->cameraQueue[1].endParam.x, f.x, 1e-4);
  // The end: back a cell, and back to rest with the opening's easing.
  v.camera->clearQueue();
  v.executeAction(h, true, false);
  EXPECT_EQ(ha.stateQueue.back().type, T::ATTACK_END);
  ASSERT_EQ(v.camera->cameraQueue.size(), 1u);
  EXPECT_EQ(v.camera->cameraQueue[0].tag, "WAIT");
  EXPECT_EQ(v.camera->cameraQueue[0].tweenType, settings->battleCamera.startTween);
  // Every camera option off: ATTACK alone, no move, no wait on the camera.
  options.fill(false);
  attack(h, ha, {m});
  ASSERT_EQ(ha.stateQueue.size(), 1u);
  EXPECT_EQ(ha.stateQueue[0].type, T::ATTACK);
  EXPECT_TRUE(v.camera->cameraQueue.empty());
  v.executeAction(h, true, false);
  EXPECT_TRUE(v.camera->cameraQueue.empty());
  // A heal reaction does nothing; a hit flinches and, once over, waits again.
  ha.stateQueue.clear();
  h->CommandReactionType = Battle::ReactionType::Heal;
  v.executeAction(h, false, true);
  EXPECT_TRUE(ha.stateQueue.empty());
  h->CommandReactionType = Battle::ReactionType::Damage;
  v.executeAction(h, false, true);
  v.executeAction(h, false, false);
  ASSERT_EQ(ha.stateQueue.size(), 2u);
  EXPECT_EQ(ha.stateQueue[0].type, T::DAMAGE);
  EXPECT_EQ(ha.stateQueue[1].type, T::WAIT);
}

TEST_F(Actors3DTest, SkillMovesLastTheirHalvesAndTheGlowMarksTheUsersCell) {
  hero("A");
  const Common::Guid slime = addMonster("Slime", 10).guId;
  BattleViewer3D& v = stageDriver();
  fight({slime});
  Battle::BattlePlayerData* h = driver->playerData[0];
  settings->battleCamera.skillTime = 3;
  auto& spell = add<Common::Rom::Skill>("Spark");
  spell.option.motion = "cast";
  h->selectedBattleCommandType = Battle::BattleCommandType::Skill;
  h->selectedSkill = &spell;
  v.camera->clearQueue();
  v.executeAction(h, true, true);
  const auto& q = v.camera->cameraQueue;
  ASSERT_EQ(q.size(), 4u);
  EXPECT_FLOAT_EQ(q[1].endTime, 3);
  EXPECT_FLOAT_EQ(q[2].endTime, 1) << "3 / 2 in integers";
  EXPECT_EQ(q[2].tweenType, Common::Rom::GameSettings::BattleCamera::TweenType::LINEAR);
  EXPECT_EQ(v.friends[0]->stateQueue.back().option, "cast");
  EXPECT_EQ(v.skillEffect->hide & Field::MapCharacter::BY_BATTLE, 0);
  const VantorMath::Vector3 home = v.friends[0]->getPosWithoutOffset();
  EXPECT_FLOAT_EQ(v.skillEffect->x, home.x);
  EXPECT_FLOAT_EQ(v.skillEffect->z, home.z - 1) << "the cell the hero steps to";
  ASSERT_FALSE(watcher.sounds.empty());
  EXPECT_EQ(watcher.sounds.back(), "skill");
  v.executeAction(h, true, false);
  EXPECT_NE(v.skillEffect->hide & Field::MapCharacter::BY_BATTLE, 0);
}

TEST_F(Actors3DTest, ASleepingHeroLiesDownAndTheVictoryCameraStartsOnce) {
  using T = BattleView::BattleActor::ActorStateType;
  hero("A");
  const Common::Guid slime = addMonster("Slime", 10).guId;
  BattleViewer3D& v = stageDriver();
  fight({slime});
  Battle::BattlePlayerData* h = driver->playerData[0];
  BattleView::BattleActor& ha = *v.friends[0];
  const auto frame = [&] { v.Update(driver->playerData, driver->enemyMonsterData); };
  h->Status = Battle::StatusAilments::SLEEP;
  frame();
  frame();
  EXPECT_EQ(ha.getActorState(), T::KO);
  frame();
  EXPECT_EQ(ha.getActorState(), T::KO);
  h->Status = Battle::StatusAilments::NONE;
  frame();  // WAIT is queued ...
  EXPECT_TRUE(ha.isActorStateQueued(T::WAIT));
  frame();  // ... and taken in the next update
  EXPECT_EQ(ha.getActorState(), T::WAIT);

  v.camera->clearQueue();
  driver->battleState = Battle::BattleState::Result;
  frame();
  ASSERT_EQ(v.camera->cameraQueue.size(), 2u);
  EXPECT_FLOAT_EQ(v.camera->cameraQueue[1].endParam.x, v.RESULT_END_CAMERA.x);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(v.camera->cameraQueue.size(), 1u) << "once per result";
  driver->battleState = Battle::BattleState::Wait;
  frame();
  driver->battleState = Battle::BattleState::Result;
  v.camera->clearQueue();
  frame();
  EXPECT_EQ(v.camera->cameraQueue.size(), 2u) << "again in a later result";
}

TEST_F(View3DTest, AClassicGameKeepsTheScreenWithoutStage) {
  settings->battleType = Common::Rom::GameSettings::BattleType::CLASSIC;
  auto& d = makeGameDriver();
  EXPECT_EQ(dynamic_cast<BattleViewer3D*>(d.battleViewer.get()), nullptr);
  EXPECT_EQ(run(d.prepare()), 1);
  EXPECT_FALSE(d.isWrongFromCurrentBg(Common::Guid::NewGuid()));
}

}  // namespace
}  // namespace battle_test
