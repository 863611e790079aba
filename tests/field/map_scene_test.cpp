// The field scene's core: the runner registry, the script passes with the exclusive slot, the
// lock word, the frame's order of calls, and both forms taking every operation.
#include "field/map_scene.h"

#include <gtest/gtest.h>

#include "data/party.h"
#include "data/system_data.h"
#include "field_fixture.h"

namespace field_test {
namespace {

using State = ScriptRunner::ScriptState;

class RegistryTest : public FieldTest {};

// The registry answers both by GUID and as an ordered list, and each change has to keep the two in
// step. The order matters beyond this test because the script passes step their runners in list
// order.
TEST_F(RegistryTest, AddRemoveBringToFrontAndLookups) {
  makeGame();
  MapScene& scene = makeScene();
  auto a = addRunner(scene, "a", Trigger::AUTO);
  auto b = addRunner(scene, "b", Trigger::AUTO);
  auto c = addRunner(scene, "c", Trigger::AUTO);
  MapScene::ScriptRunnerDictionary& dic = scene.runnerDic;
  using List = std::vector<MapScene::RunnerPtr>;
  EXPECT_EQ(dic.getList(), (List{a, b, c}));

  // A GUID already registered is refused; the first runner stays.
  auto intruder = std::make_shared<RecordingRunner>(journal, "x", &scene, nullptr, b->script);
  {
    // The capture lives only in this block, so the single line counted is the one written by the
    // refused Add.
    Common::ConsoleLog::Capture log;
    EXPECT_FALSE(dic.Add(b->key, intruder));
    EXPECT_EQ(log.lines().size(), 1u);
  }
  EXPECT_EQ(dic.Item(b->key), b);
  EXPECT_EQ(dic.getList(), (List{a, b, c}));

  // Only c moves; a and b keep their order behind it, turning a, b, c into c, a, b.
  dic.bringToFront(c);
  EXPECT_EQ(dic.getList(), (List{c, a, b}));
  // Removing an absent GUID does nothing; an unregistered one looks up as null.
  const Common::Guid absent = Common::Guid::NewGuid();
  dic.Remove(absent);
  EXPECT_EQ(dic.getList(), (List{c, a, b}));
  EXPECT_EQ(dic.Item(absent), nullptr);
  EXPECT_FALSE(dic.ContainsKey(absent));

  dic.Remove(a->key);
  EXPECT_EQ(dic.getList(), (List{c, b}));
  EXPECT_FALSE(dic.ContainsKey(a->key));
  dic.Clear();
  EXPECT_TRUE(dic.getList().empty());
  EXPECT_EQ(dic.Item(c->key), nullptr);
}

TEST_F(RegistryTest, RunnerQueriesFindByEventAndByCharacter) {
  makeGame();
  MapScene& scene = makeScene();
  Common::Rom::Event ev;
  ev.guId = Common::Guid::NewGuid();
  auto chr = std::make_shared<MapCharacter>(&ev);
  auto mover = addRunner(scene, "move", Trigger::PARALLEL_MV, chr);
  auto talk = addRunner(scene, "talk", Trigger::TALK, chr);
  journal.events.clear();
  // Both runners belong to the same event. The lookup by GUID takes the first registered one,
  // whatever its trigger, and that is the wander runner.
  EXPECT_EQ(scene.GetScriptRunner(ev.guId), mover);
  // By character the wander runner is skipped.
  EXPECT_EQ(scene.GetScriptRunner(chr.get()), talk);
  EXPECT_EQ(scene.GetScriptRunner(Common::Guid::NewGuid()), nullptr);
  // The pause is handed talk and leaves it out, so only move is paused. The resume has no such
  // argument and reaches both runners, even talk, which was not paused.
  scene.PauseAllScript(chr.get(), talk.get(), false);
  scene.ResumeAllScript(chr.get(), true);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"move pause", "move resume", "talk resume"}));
}

class ScriptPassTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    makeGame();
    scene = &makeScene();
    journal.events.clear();
  }
  // The journal is emptied first, so the returned steps belong to this pass alone. The result of
  // ProcScript is kept in blocked for tests that ask whether a runner is still holding the others
  // back.
  std::vector<std::string> pass(bool procSingle = true) {
    journal.events.clear();
    blocked = scene->ProcScript(procSingle);
    return journal.events;
  }
  MapScene* scene = nullptr;
  bool blocked = false;
  using Steps = std::vector<std::string>;
};

TEST_F(ScriptPassTest, NoRunnersNothingBlocks) {
  EXPECT_TRUE(pass().empty());
  EXPECT_FALSE(blocked);
}

TEST_F(ScriptPassTest, AStillRunningBlockingRunnerHoldsBackTheNextUntilItEnds) {
  auto first = addRunner(*scene, "first", Trigger::AUTO);
  auto second = addRunner(*scene, "second", Trigger::AUTO);
  auto mover = addRunner(*scene, "mover", Trigger::PARALLEL_MV);
  auto parallel = addRunner(*scene, "parallel", Trigger::PARALLEL);
  // A runner counts as running when it is added, so first blocks after its step: second must wait
  // and the mover is held too, while parallel runners go on. Blocking runners step before movers,
  // and movers before parallel ones, whatever the order of registration.
  EXPECT_EQ(pass(), (Steps{"first step", "parallel step"}));
  EXPECT_TRUE(blocked);
  // Without one-at-a-time stepping both blocking runners step, and so does the mover.
  EXPECT_EQ(pass(false), (Steps{"first step", "second step", "mover step", "parallel step"}));
  first->runState = State::Stopped;
  // Once stopped, first still gets its step but no longer holds the pass. Second steps after it
  // and, still running, becomes the one that blocks, so the mover stays held.
  EXPECT_EQ(pass(), (Steps{"first step", "second step", "parallel step"}));
}

TEST_F(ScriptPassTest, AFinishingStepEndsTheBlockingPass) {
  auto first = addRunner(*scene, "first", Trigger::AUTO);
  addRunner(*scene, "second", Trigger::AUTO);
  addRunner(*scene, "mover", Trigger::PARALLEL_MV);
  // The stopped state alone would let second step in the same pass, as the test above shows. It is
  // the step reporting its end that closes the blocking pass, and since nothing is left running
  // the mover may go.
  first->finishes = true;
  first->runState = State::Stopped;
  EXPECT_EQ(pass(), (Steps{"first step", "mover step"}));
  EXPECT_FALSE(blocked);
}

TEST_F(ScriptPassTest, ThePlaceholderInTheSlotLetsOnlyWanderRunnersStep) {
  addRunner(*scene, "auto", Trigger::AUTO)->runState = State::Stopped;
  addRunner(*scene, "none", Trigger::NONE);
  addRunner(*scene, "parallel", Trigger::PARALLEL);
  addRunner(*scene, "mover", Trigger::PARALLEL_MV);
  // Called without a runner, this puts the scene's placeholder in the exclusive slot. No
  // registered runner matches it, so ordinary blocking and parallel runners all stand still.
  scene->ExclusionAllEvents();
  EXPECT_EQ(pass(), (Steps{"mover step"}));
  // A locked player stops the wander runners too.
  scene->playerLocked_ = 1;
  EXPECT_TRUE(pass().empty());
}

TEST_F(ScriptPassTest, InverseModeStepsEveryRunnerButTheExclusiveOne) {
  auto held = addRunner(*scene, "held", Trigger::PARALLEL);
  addRunner(*scene, "other", Trigger::PARALLEL);
  auto blocker = addRunner(*scene, "blocker", Trigger::AUTO);
  blocker->runState = State::Stopped;
  // With true the slot names the one runner to leave out, with false the one runner to let
  // through. The blocker is stopped so that it does not hold anything back, and it steps first
  // because the blocking pass precedes the parallel one.
  scene->ExclusionAllEvents(held, true);
  EXPECT_EQ(pass(), (Steps{"blocker step", "other step"}));
  scene->ExclusionAllEvents(held, false);
  EXPECT_EQ(pass(), (Steps{"held step"}));
}

TEST_F(ScriptPassTest, BattleAndAutoParallelTriggersNeverStepOnTheField) {
  addRunner(*scene, "autoParallel", Trigger::AUTO_PARALLEL);
  addRunner(*scene, "battleParallel", Trigger::BATTLE_PARALLEL);
  EXPECT_TRUE(pass().empty());
}

TEST_F(ScriptPassTest, ThePassWalksACopySoARemovedRunnerStillStepsThisFrame) {
  auto first = addRunner(*scene, "first", Trigger::PARALLEL);
  auto second = addRunner(*scene, "second", Trigger::PARALLEL);
  // The key is captured by value, so the callback does not depend on the runner it removes. It
  // runs again in the second pass, where the GUID is already absent and the removal does nothing.
  first->onStep = [this, key = second->key] { scene->runnerDic.Remove(key); };
  EXPECT_EQ(pass(), (Steps{"first step", "second step"}));
  EXPECT_EQ(pass(), (Steps{"first step"}));
}

TEST_F(ScriptPassTest, ParallelStepsRunWhileThePlaceholderHoldsTheSlot) {
  auto first = addRunner(*scene, "first", Trigger::PARALLEL);
  addRunner(*scene, "second", Trigger::NONE);
  addRunner(*scene, "mover", Trigger::PARALLEL_MV);
  journal.events.clear();
  // This pass is the reverse of the usual one: with the slot empty it steps nothing, and only an
  // occupied slot makes it run.
  scene->ProcParallelScript();
  EXPECT_TRUE(journal.events.empty());
  scene->ExclusionAllEvents();
  // The slot is tested before each runner: the first frees it, the second stays.
  first->onStep = [this] { scene->ExclusionAllEvents(nullptr, false); };
  scene->ProcParallelScript();
  EXPECT_EQ(journal.events, (Steps{"first step"}));
}

class LockTest : public FieldTest {};

TEST_F(LockTest, EachLockAndUnlockWritesItsLineAndTheWordMayGoBelowZero) {
  makeGame();
  MapScene& scene = makeScene();
  testing::internal::CaptureStdout();
  scene.LockControl(10, "Chest");
  scene.UnlockControl(10, "Chest");
  scene.UnlockControl(-1, "");
  const std::string out = testing::internal::GetCapturedStdout();
  // The first number is the lock word after the call and the second is the caller's number, which
  // is only printed. Locking with 10 raises the word by one, from 0 to 1, and unlocking with -1
  // still lowers it by one, from 0 to -1. Locks and unlocks must therefore be paired by number of
  // calls.
  EXPECT_EQ(out, "lock   : 1 / 10 Chest\nunlock : 0 / 10 Chest\nunlock : -1 / -1 \n");
  EXPECT_EQ(scene.playerLocked(), -1);
}

TEST_F(LockTest, TheScriptLockBitIsReportedAboveAnyCount) {
  makeGame();
  MapScene& scene = makeScene();
  struct Case {
    int word;
    bool byEvent;
  };
  // The script's lock is the bit worth 65536, and the plain count lies below it. The word 65535 is
  // the largest count without the bit and must not be reported, while 65537 is the bit with a
  // count of one.
  for (const Case& c : {Case{65536, true}, Case{65537, true}, Case{65535, false}, Case{1, false}, Case{0, false}}) {
    scene.playerLocked_ = c.word;
    EXPECT_EQ(scene.isPlayerLockedByEvent(), c.byEvent) << c.word;
  }
}

class FrameOrderTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    makeGame();
    scene = &makeScene();
    journal.events.clear();
  }
  MapScene* scene = nullptr;
  using Steps = std::vector<std::string>;
};

TEST_F(FrameOrderTest, OneFrameCallsEachPartInItsPlace) {
  addRunner(*scene, "parallel", Trigger::PARALLEL);
  scene->isBattle_ = true;
  // A battle still running: the player control does not end it.
  auto* battle = dynamic_cast<RecordingBattle*>(scene->battleSequenceManager.get());
  ASSERT_NE(battle, nullptr);
  battle->result = Orvel::Field::BattleSequenceManager::BattleResultState::NonFinish;
  scene->Update();
  // Scripts step before the windows, so what a script opens can be handled in the same frame. The
  // notice comes first among the windows because, while shown, it holds the others back.
  EXPECT_EQ(journal.events, (Steps{"parallel step", "toast update", "menu update", "shop update", "choices update",
                                   "message no keep", "message update", "money update", "input update", "trash update",
                                   "sprites update", "battle update"}));
  journal.events.clear();
  scene->Draw();
  // Sprites are drawn in two ranges around the battle: those up to 1000 lie beneath it and those
  // from 1000 to 1024 above it. The windows follow and so cover both.
  EXPECT_EQ(journal.events,
            (Steps{"sprites draw 0-1000", "battle draw", "sprites draw 1000-1024", "message draw", "choices draw",
                   "money draw", "shop draw", "menu draw", "toast draw", "input draw", "trash draw"}));
}

TEST_F(FrameOrderTest, ALoadingFrameDoesNothingButItsFirstStep) {
  addRunner(*scene, "parallel", Trigger::PARALLEL);
  scene->isLoading = true;
  scene->Update();
  scene->Draw();
  // The first flag is cleared before the second is set, so each is shown to stop the frame without
  // help from the other.
  scene->isLoading = false;
  scene->isBattleLoading = true;
  scene->Update();
  scene->Draw();
  EXPECT_TRUE(journal.events.empty());
}

TEST_F(FrameOrderTest, AShownNoticeHoldsTheOtherWindowsBack) {
  auto* toast = dynamic_cast<RecordingWindow<Orvel::Field::StandIn::ToastWindow>*>(scene->toastWindow.get());
  ASSERT_NE(toast, nullptr);
  toast->visible = true;
  scene->Update();
  EXPECT_EQ(journal.events, (Steps{"toast update", "sprites update"}));
}

TEST_F(FrameOrderTest, NoRunnerStepsWhileTheMenuIsOpenOrTheGameIsOver) {
  addRunner(*scene, "parallel", Trigger::PARALLEL);
  auto* menu = dynamic_cast<RecordingMenu*>(scene->menuWindow_.get());
  ASSERT_NE(menu, nullptr);
  menu->visible = true;
  scene->Update();
  // The menu is closed again so that the second frame is held by the game being over alone. The
  // journal keeps the entries of both frames for the check below.
  menu->visible = false;
  scene->isGameOver = true;
  scene->Update();
  for (const std::string& e : journal.events) EXPECT_NE(e, "parallel step");
}

TEST_F(FrameOrderTest, AReservedSceneChangeWaitsForTheMapChange) {
  // A reserved map change starts this frame, so the scene change waits for the next.
  scene->ReservationChangeMap(kMap, 1, 2);
  scene->ReservationChangeScene(Orvel::Engine::GameMain::Scenes::TITLE);
  // This first frame only starts the map change. The scene change stays reserved while the loading
  // runs, and it is carried out and cleared to NONE by the next frame after the routines have
  // ended.
  scene->Update();
  EXPECT_EQ(scene->reservedScene, Orvel::Engine::GameMain::Scenes::TITLE);
  EXPECT_TRUE(scene->isLoading);
  finishRoutines();
  EXPECT_FALSE(scene->isLoading);
  journal.events.clear();
  scene->Update();
  EXPECT_EQ(scene->reservedScene, Orvel::Engine::GameMain::Scenes::NONE);
  EXPECT_EQ(game->nowScene, Orvel::Engine::GameMain::Scenes::TITLE);
  // The frame ends after the change: no window of this frame updated.
  for (const std::string& e : journal.events) EXPECT_NE(e, "toast update");
}

class FormsTest : public FieldTest {
 protected:
  // Every operation of the scene, none of which may fault.
  static void everything(MapScene& s) {
    // The scene passed in must have no hero and no map, since the checks below expect both to be
    // absent. The calls share one scene, so each also runs on whatever state the earlier ones
    // left.
    s.Update();
    s.Draw();
    s.Draw(nullptr, true);
    EXPECT_FALSE(s.ProcScript(true));
    s.ProcParallelScript();
    EXPECT_EQ(s.GetScriptRunner(Common::Guid::NewGuid()), nullptr);
    // The cast selects the lookup by character, which has to accept null and find no runner.
    EXPECT_EQ(s.GetScriptRunner(static_cast<const MapCharacter*>(nullptr)), nullptr);
    s.PauseAllScript(nullptr, nullptr, true);
    s.ResumeAllScript(nullptr, true);
    s.ExclusionAllEvents();
    s.ExclusionAllEvents(nullptr, false);
    s.LockControl(1, "t");
    s.UnlockControl(1, "t");
    EXPECT_EQ(s.GetHero(), nullptr);
    s.GetHeroPos();
    int x = 1, y = 2;
    EXPECT_FALSE(s.GetSpritePos(3, x, y));
    s.SetEffectTargetColor(3, xna::Color(1, 2, 3, 4));
    s.PushEffectDrawEntry(nullptr, 1, 2);
    s.SetScreenColor(s.GetNowScreenColor());
    s.setEncountFlag(false);
    s.setMenuAvailable(true);
    s.setSaveAvailable(true);
    s.ShakeValue({1, 2});
    // No character is nowhere on the screen; a foot point is 48 lower still.
    s.GetCharacterScreenPos(nullptr, x, y, MapScene::EffectPosType::Ground);
    EXPECT_EQ(x, 10000);
    EXPECT_EQ(y, 10048);
    EXPECT_EQ(s.GetHeroForBattle(nullptr), nullptr);
    s.DoGameOver();
    s.applyCameraToBattle();
    s.SetEffectColor(nullptr, xna::Color(0, 0, 0, 0));
    s.setHeroName(Common::Guid::NewGuid(), "Nobody");
    s.updateMapGeometry();
    s.playMapBgm();
    s.resetCamera(false);
    s.resetViewCamera();
    s.changeCameraMode(MapScene::CameraControlMode::VIEW);
    s.changeCameraMode(MapScene::CameraControlMode::NORMAL);
    s.SetupVrCameraData(true);
    EXPECT_NE(s.GetVrCameraData(), nullptr);
    s.SyncCamera();
    VantorMath::Matrix4 p, v;
    s.createCameraMatrix(p, v);
    s.SetLookAtTarget(true, {1, 2, 3});
    s.GetLookAtTarget();
    EXPECT_FALSE(s.hero().has_value());
    EXPECT_TRUE(s.saveEventState().empty());
    EXPECT_NE(s.saveCameraSettings(), nullptr);
    EXPECT_TRUE(s.saveSpriteState().empty());
    EXPECT_EQ(s.map(), nullptr);
    s.setCursorVisibility(true);
    s.isCursorVisible();
    s.ChangeMapTiny(MapScene::defaultParams);
    s.ReservationChangeScene(Orvel::Engine::GameMain::Scenes::NONE);
    s.Reset();
    s.DestroyMap();
  }
};

TEST_F(FormsTest, TheBareFormTakesEveryOperation) {
  makeGame();
  MapScene bare(recordingMakers(journal));
  EXPECT_FALSE(bare.hasMapEngine());
  EXPECT_EQ(bare.battleSequenceManager, nullptr);
  EXPECT_EQ(bare.dummyRunner, nullptr);
  everything(bare);
  // Also without any game owner.
  game.reset();
  MapScene orphan;
  everything(orphan);
}

TEST_F(FormsTest, TheOwnerFormBeforeItsFirstMapChangeTakesEveryOperation) {
  makeGame();
  MapScene& scene = makeScene();
  // The engine and the placeholder exist as soon as the scene is made, before any map. Unlike the
  // bare form, every operation here can reach a map engine that has no map yet.
  EXPECT_TRUE(scene.hasMapEngine());
  EXPECT_NE(scene.dummyRunner, nullptr);
  everything(scene);
}

}  // namespace
}  // namespace field_test
