// The 3D stage: its loading steps over frames, the field centre and the camera presets
// derived from it, the placed events, the markers, and the driver's hooks that reach it.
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
#include "data/system_data.h"
#include "data/window.h"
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

TEST_F(View3DTest, AClassicGameKeepsTheScreenWithoutStage) {
  settings->battleType = Common::Rom::GameSettings::BattleType::CLASSIC;
  auto& d = makeGameDriver();
  EXPECT_EQ(dynamic_cast<BattleViewer3D*>(d.battleViewer.get()), nullptr);
  EXPECT_EQ(run(d.prepare()), 1);
  EXPECT_FALSE(d.isWrongFromCurrentBg(Common::Guid::NewGuid()));
}

}  // namespace
}  // namespace battle_test
