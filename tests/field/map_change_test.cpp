// The map change: loading from its first step to its last, the hero on the start cell, the
// map's camera values, a game without maps, the reservation and the state report.
#include <gtest/gtest.h>

#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "field_fixture.h"
#include "support/json_value.h"

namespace field_test {
namespace {

// Runs MapScene's map change as a coroutine and reads what the scene holds afterwards. A test
// builds a game, makes a scene, fills a copy of defaultParams and calls ChangeMap, which does its
// first steps inside the call and leaves the rest in the fixture's routines; finishRoutines then
// steps those to the end. makeGame comes first because it sets up the map the change looks for.
// The scene references point at objects owned by the fixture's scenes list, so clearing that list
// ends the object they name.
class MapChangeTest : public FieldTest {};

// The camera values are put on the map before the change, so the later checks show them carried
// from the map to the scene. Cell (3, 4) becomes the point (3.5, 4.5), the middle of the cell,
// with the cell's y going to the z axis.
TEST_F(MapChangeTest, ANewGamesChangePutsTheHeroOnTheStartCell) {
  makeGame();
  map->tpCamera = std::make_unique<Common::Rom::ThirdPersonCameraSettings>();
  map->tpCamera->xAngle = -30;
  map->tpCamera->yAngle = 45;
  map->tpCamera->fov = 12;
  map->tpCamera->distance = 40;
  MapScene& scene = makeScene();
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  p.x = 3;
  p.y = 4;
  p.dir = 2;
  scene.ChangeMap(p);
  // The first steps ran at once: loading, the reservation gone, the map taken.
  EXPECT_TRUE(scene.isLoading);
  EXPECT_TRUE(scene.IsMapChangedFrame);
  EXPECT_EQ(scene.map(), map);
  finishRoutines();
  ASSERT_FALSE(scene.isLoading);
  // An ASSERT, since the lines below go through the pointer and would crash on null.
  ASSERT_NE(scene.GetHero(), nullptr);
  EXPECT_FLOAT_EQ(scene.GetHero()->x, 3.5f);
  EXPECT_FLOAT_EQ(scene.GetHero()->z, 4.5f);
  EXPECT_EQ(scene.GetHero()->getDirection(), 2);
  EXPECT_TRUE(scene.GetHero()->collidable);
  EXPECT_TRUE(scene.GetHero()->mapHeroSymbol);
  EXPECT_EQ(scene.mapCharList.size(), 1u);
  // The tick is static and outlives the scene, so the change has to leave it at the default.
  EXPECT_EQ(ScriptRunner::sTimeoutTick, ScriptRunner::DEFAULT_TIMEOUT);
  // The map's third-person values.
  EXPECT_FLOAT_EQ(scene.xangle, -30);
  EXPECT_FLOAT_EQ(scene.yangle, 45);
  EXPECT_FLOAT_EQ(scene.fovy, 12);
  EXPECT_FLOAT_EQ(scene.dist, 40);
  EXPECT_EQ(scene.playerLocked(), 0);
  // The save reads the same place.
  ASSERT_TRUE(scene.hero());
  EXPECT_FLOAT_EQ(scene.hero()->x, 3.5f);
  EXPECT_EQ(scene.hero()->mDirection, 2);
}

// The first change has no hero to copy from, so its dir of 3 counts. The second asks for dir 0 and
// the hero still faces 3.
TEST_F(MapChangeTest, AChangeWithAHeroKeepsItsFacingAndRebuildsTheHero) {
  makeGame();
  MapScene& scene = makeScene();
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  p.dir = 3;
  scene.ChangeMap(p);
  finishRoutines();
  p.x = 7;
  p.dir = 0;
  scene.ChangeMap(p);
  finishRoutines();
  ASSERT_NE(scene.GetHero(), nullptr);
  EXPECT_EQ(scene.GetHero()->getDirection(), 3);
  EXPECT_FLOAT_EQ(scene.GetHero()->x, 7.5f);
  // The list holds one character after two changes: the first hero is not left behind beside the
  // new one.
  EXPECT_EQ(scene.mapCharList.size(), 1u);
}

TEST_F(MapChangeTest, TheScriptLockBitAndARestoredHeight) {
  makeGame();
  MapScene& scene = makeScene();
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  p.playerLock = true;
  p.height = 2.5f;
  scene.ChangeMap(p);
  finishRoutines();
  // Compared for equality, not masked, so a second lock bit left over from the change would fail
  // here.
  EXPECT_EQ(scene.playerLocked(), MapScene::PLAYER_LOCK_BY_EVENT);
  EXPECT_TRUE(scene.isPlayerLockedByEvent());
  // The height chooses a level only on a roof cell: the hero's first update puts it on the
  // ground of this flat cell (height 1).
  EXPECT_FLOAT_EQ(scene.GetHero()->y, 1);
}

TEST_F(MapChangeTest, AGuidThatNamesNoMapFallsBackToTheFirstMap) {
  makeGame();
  MapScene& scene = makeScene();
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  // A fresh Guid matches no record, and the lookup ends at the fixture's map.
  p.guid = Common::Guid::NewGuid();
  scene.ChangeMap(p);
  finishRoutines();
  EXPECT_EQ(scene.map(), map);
}

TEST_F(MapChangeTest, AGameWithoutMapsEndsTheChangeAtOnceWithOneLine) {
  makeGame(false);
  MapScene& scene = makeScene();
  // The capture has to exist before ChangeMap, because the line is logged inside that call.
  Common::ConsoleLog::Capture log;
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = Common::Guid::NewGuid();
  scene.ChangeMap(p);
  // The routine ended within the call, so there is nothing for finishRoutines to step.
  EXPECT_TRUE(routines.empty());
  EXPECT_FALSE(scene.isLoading);
  EXPECT_EQ(scene.map(), nullptr);
  EXPECT_EQ(scene.GetHero(), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  // The field goes on without a map.
  scene.Update();
  scene.Draw();
}

TEST_F(MapChangeTest, AChangeOutlivedByItsSceneEndsQuietly) {
  makeGame();
  MapScene& scene = makeScene();
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  scene.ChangeMap(p);
  ASSERT_EQ(routines.size(), 1u);
  // The scene is destroyed while its routine is still waiting. From here the scene reference
  // dangles, so the test touches just the routine list.
  scenes.clear();
  finishRoutines();
  EXPECT_TRUE(routines.empty());
}

// The runners differ in trigger and in their character's isCommonEvent. The one on the common
// character must survive the change, the other must be ended and removed.
TEST_F(MapChangeTest, TheRunnersOfTheOldMapEndAndTheSlotsAreFreed) {
  makeGame();
  MapScene& scene = makeScene();
  auto chr = std::make_shared<MapCharacter>();
  auto common = std::make_shared<MapCharacter>();
  common->isCommonEvent = true;
  auto old = addRunner(scene, "old", Trigger::AUTO, chr);
  auto kept = addRunner(scene, "common", Trigger::PARALLEL, common);
  // The exclusive slots are filled first; without that the null checks below would pass on a
  // change that frees nothing.
  scene.excludedScript = old;
  scene.ExclusionAllEvents(nullptr, true);
  // Drops what the setup wrote, so the journal compared at the end belongs to the change alone.
  journal.events.clear();
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  scene.ChangeMap(p);
  finishRoutines();
  EXPECT_FALSE(scene.runnerDic.ContainsKey(old->key));
  EXPECT_TRUE(scene.runnerDic.ContainsKey(kept->key));
  EXPECT_EQ(scene.excludedScript, nullptr);
  EXPECT_EQ(scene.exclusiveRunner, nullptr);
  EXPECT_FALSE(scene.exclusiveInverse);
  // The order matters: the old runner finalizes before the sprites are cleared, and the kept one
  // steps after both.
  EXPECT_EQ(journal.events, (std::vector<std::string>{"old finalize", "sprites clear", "common step"}));
}

TEST_F(MapChangeTest, TheStateReportShowsTheFieldOnlyOnTheMap) {
  makeGame();
  MapScene& scene = makeScene();
  // writeState writes keys into an object that is already open, so the begin and end calls around
  // it are needed for text that parses.
  auto json = [&] {
    Common::JsonWriter w;
    w.beginObject();
    scene.writeState(w);
    w.endObject();
    return *testing_support::parseJson(w.text());
  };
  EXPECT_TRUE(json().keys().empty());
  game->nowScene = Orvel::Engine::GameMain::Scenes::MAP;
  // Only the field GameMain runs reports itself.
  EXPECT_TRUE(json().keys().empty());
  // Moving the owning pointer leaves the scene where it is, so the reference stays valid; clear
  // then drops the emptied slot.
  game->mapScene = std::move(scenes.back());
  scenes.clear();
  testing_support::JsonValue before = json();
  EXPECT_TRUE(before["field"]["map"].isNull());
  EXPECT_TRUE(before["field"]["hero"].isNull());
  EXPECT_EQ(before["field"]["loading"].boolean, false);

  Common::Rom::Event ev;
  ev.guId = Common::Guid::NewGuid();
  ev.name = "Sign";
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  p.x = 5;
  p.y = 6;
  scene.ChangeMap(p);
  finishRoutines();
  auto sign = std::make_shared<MapCharacter>(&ev);
  sign->setPosition(2, 9);
  scene.mapCharList.push_back(sign);
  testing_support::JsonValue after = json();
  const testing_support::JsonValue& f = after["field"];
  // The vector comparison fixes the order of the keys as well as their names.
  EXPECT_EQ(f.keys(), (std::vector<std::string>{"map", "loading", "hero", "events", "lock", "camera", "exclusive",
                                                "exclusiveInverse", "battle", "restStep", "fade", "screenColor",
                                                "gameOver", "followers", "shake", "effects"}));
  EXPECT_TRUE(f["exclusive"].isNull());
  EXPECT_TRUE(after["scripts"].items.empty());
  EXPECT_EQ(f["map"].text, kMap.ToString());
  // x and y are cell numbers, while pos is the point in the world: cell (5, 6) stands at 5.5 and
  // 6.5, the latter on the third axis.
  EXPECT_EQ(f["hero"]["x"].number, 5);
  EXPECT_EQ(f["hero"]["y"].number, 6);
  EXPECT_EQ(f["hero"]["dir"].number, 1);
  ASSERT_EQ(f["hero"]["pos"].items.size(), 3u);
  EXPECT_EQ(f["hero"]["pos"][0].number, 5.5);
  EXPECT_EQ(f["hero"]["pos"][2].number, 6.5);
  ASSERT_EQ(f["events"].items.size(), 1u);
  EXPECT_EQ(f["events"][0]["name"].text, "Sign");
  EXPECT_EQ(f["events"][0]["x"].number, 2);
  EXPECT_EQ(f["events"][0]["y"].number, 9);
  // The sign joined the list after the change had finished and no update has run since, so its
  // page is still unset.
  EXPECT_EQ(f["events"][0]["page"].number, MapCharacter::CURRENTPAGE_NOT_INITED);
  EXPECT_EQ(f["events"][0]["common"].boolean, false);
  EXPECT_EQ(f["lock"].number, 0);
  const testing_support::JsonValue& c = f["camera"];
  EXPECT_EQ(c.keys(),
            (std::vector<std::string>{"mode", "mapMode", "xangle", "yangle", "fovy", "dist", "eyeHeight", "orthozoom",
                                      "perspective", "lookAt", "scroll", "commandMoves", "fixed", "modeFixed"}));
  EXPECT_EQ(c["mode"].text, "NORMAL");
  EXPECT_EQ(c["mapMode"].text, "NORMAL");
  EXPECT_EQ(c["xangle"].number, -48);
  EXPECT_TRUE(c["lookAt"].isNull());
  EXPECT_EQ(c["scroll"].text, "none");
  // A script's look-at point and an event turn.
  scene.SetLookAtTarget(true, {1, 2, 3});
  scene.EventScrollCameraY(90);
  // The counter is set by hand, standing for one camera move in progress, and is reported as
  // commandMoves.
  scene.isCameraMoveByCameraFunc = 1;
  scene.setCamLockState(true, false);
  const testing_support::JsonValue later = json()["field"]["camera"];
  ASSERT_EQ(later["lookAt"].items.size(), 3u);
  EXPECT_EQ(later["lookAt"][2].number, 3);
  EXPECT_EQ(later["scroll"].text, "event");
  EXPECT_EQ(later["commandMoves"].number, 1);
  EXPECT_TRUE(later["fixed"].boolean);
  EXPECT_FALSE(later["modeFixed"].boolean);
}

TEST_F(MapChangeTest, TheHeroShowsTheLeadersGraphicWithNoMembersTheOldHeroStays) {
  makeGame();
  MapScene& scene = makeScene();
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  scene.ChangeMap(p);
  finishRoutines();
  // No party member: a bare hero.
  ASSERT_NE(scene.GetHero(), nullptr);
  EXPECT_EQ(scene.GetHero()->character, nullptr);
  auto bare = scene.GetHero();
  // The check compares identity: with a null graphic the call must keep the same object, even
  // though it names another cell.
  scene.mapEngine->CreateHeroChr(1, 1, nullptr, 0);
  EXPECT_EQ(scene.GetHero(), bare);
}

}  // namespace
}  // namespace field_test
