// The camera commands on the headless harness: the orbit, first-person and fixed-point
// moves with their layouts, the four easings, the yaw direction rule, the camera mutex, a
// move stopped early jumping to its end, a move of no duration, and the camera locks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle_host_double.h"
#include "data/start_settings.h"
#include "walk_fixture.h"

namespace script_test {
namespace {

using Mode = MapScene::CameraControlMode;

// Thousandths, as the line holds angles, views and distances.
int milli(float v) { return static_cast<int>(std::lround(v * 1000)); }

// An orbit move (mode 0) to these values over ms milliseconds.
Command orbit(float x, float y, float fov, float dist, int ms, int yawDirection = 0, int ease = 0) {
  return cmd(Kind::CAMERA, 0, milli(x), milli(y), milli(fov), milli(dist), ms, yawDirection, ease);
}

class CameraCommandsTest : public WalkTest {
 protected:
  // Frames that each poll the camera waiter once.
  void polls(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};

TEST_F(CameraCommandsTest, NoDurationAppliesTheEndInTheSameStep) {
  room();
  scene().SetLookAtTarget(true, {1, 2, 3});
  auto r = play({orbit(-30, 405, 20, 50, 0), mark()}, nullptr, 1);
  EXPECT_FALSE(r->waiting());
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
  EXPECT_FLOAT_EQ(scene().xangle, -30);
  EXPECT_FLOAT_EQ(scene().yangle, 45);  // taken modulo 360
  EXPECT_FLOAT_EQ(scene().fovy, 20);
  EXPECT_FLOAT_EQ(scene().dist, 50);
  EXPECT_FALSE(scene().useLookAtTargetPos);  // an orbit move ends on the hero
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
  EXPECT_EQ(scene().cameraControlledScript, nullptr);
}

TEST_F(CameraCommandsTest, EachEasingAtAQuarterOfItsTime) {
  struct Case {
    int ease;
    float share;  // of the way at a quarter of the time
  };
  // Linear; ease-in a^2; ease-out 1 - (1 - a)^2; ease-in-out 2a^2 below the half.
  const std::vector<Case> cases = {{0, 0.25f}, {1, 0.0625f}, {2, 0.4375f}, {3, 0.125f}};
  room();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ease);
    scene().xangle = -60;
    scene().yangle = 0;
    scene().fovy = 10;
    scene().dist = 40;
    // 1000 ms are 60 frames: a quarter is 15 polls after the line.
    auto r = play({orbit(-60, 0, 30, 80, 1000, 0, c.ease)}, nullptr, 1);
    polls(15);
    EXPECT_NEAR(scene().fovy, 10 + 20 * c.share, 1e-4);
    EXPECT_NEAR(scene().dist, 40 + 40 * c.share, 1e-4);
    EXPECT_EQ(scene().isCameraMoveByCameraFunc, 1);
    EXPECT_EQ(scene().cameraControlledScript, r);
    polls(45);
    EXPECT_FALSE(r->waiting());
    EXPECT_FLOAT_EQ(scene().fovy, 30);
    EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
    EXPECT_EQ(scene().cameraControlledScript, nullptr);
  }
  // The second half of ease-in-out: 0.5 + (1 - b^2) / 2 with b = 1 - (a - 0.5) x 2.
  scene().fovy = 10;
  play({orbit(-60, 0, 30, 40, 1000, 0, 3)}, nullptr, 1);
  polls(45);
  EXPECT_NEAR(scene().fovy, 10 + 20 * 0.875f, 1e-4);
}

TEST_F(CameraCommandsTest, YawDirectionChoosesTheWayRound) {
  struct Case {
    int yawDirection;
    float half;  // the yaw at half time, wrapped into [0, 360)
  };
  // From 350 to 10: the shorter way passes through 0; yaw decreasing goes round by 180;
  // increasing is the shorter way here too.
  const std::vector<Case> cases = {{0, 0}, {1, 180}, {2, 0}};
  room();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yawDirection);
    scene().yangle = 350;
    auto r = play({orbit(-60, 10, 5, 70, 1000, c.yawDirection)}, nullptr, 1);
    polls(15);
    const float quarter = std::fmod(scene().yangle + 360, 360.0f);
    EXPECT_NEAR(quarter, c.yawDirection == 1 ? 265 : 355, 1e-3);
    polls(15);
    EXPECT_NEAR(std::fmod(scene().yangle + 360, 360.0f), c.half, 1e-3);
    polls(30);
    EXPECT_FALSE(r->waiting());
    EXPECT_FLOAT_EQ(scene().yangle, 10);
  }
}

TEST_F(CameraCommandsTest, FixedPointMoveKeepsItsPointAndOrbitMovesFollowTheHero) {
  room();
  // Mode 3: the look-at point, then the angles, the view, the distance, 100 ms.
  play({cmd(Kind::CAMERA, 3, 2000, 1000, 6000, -45000, 90000, 8000, 30000, 100, 0, 0)}, nullptr, 1);
  polls(3);
  EXPECT_TRUE(scene().useLookAtTargetPos);
  polls(5);
  ASSERT_TRUE(scene().useLookAtTargetPos);
  EXPECT_FLOAT_EQ(scene().lookAtTarget.x, 2);
  EXPECT_FLOAT_EQ(scene().lookAtTarget.z, 6);
  EXPECT_FLOAT_EQ(scene().xangle, -45);
  EXPECT_FLOAT_EQ(scene().yangle, 90);
  EXPECT_FLOAT_EQ(scene().dist, 30);
  // An orbit move from there glides to the hero, who walks meanwhile: it ends on him.
  auto r = play({orbit(-60, 0, 5, 70, 500)}, nullptr, 1);
  player().setPosition(6, 6);
  polls(15);
  EXPECT_TRUE(scene().useLookAtTargetPos);
  EXPECT_NEAR(scene().lookAtTarget.x, 2 + (6.5f - 2) * 0.5f, 1e-3);
  polls(20);
  EXPECT_FALSE(r->waiting());
  EXPECT_FALSE(scene().useLookAtTargetPos);
}

TEST_F(CameraCommandsTest, FirstPersonMovesChangeTheModeAndNotInABattleEvent) {
  room();
  // Mode 2: the view and the eye height over 100 ms, eased in.
  auto r = play({cmd(Kind::CAMERA, 2, 40000, 1500, 100, 0, 1)}, nullptr, 1);
  EXPECT_EQ(scene().cameraControlMode, Mode::VIEW);
  polls(8);
  EXPECT_FALSE(r->waiting());
  EXPECT_FLOAT_EQ(scene().fovy, 40);
  EXPECT_FLOAT_EQ(scene().eyeHeight, 1.5f);
  // Mode 1: the orbit values in the view, the eye height in the distance's place.
  play({cmd(Kind::CAMERA, 1, 10000, 90000, 35000, 1200, 0)}, nullptr, 1);
  EXPECT_FLOAT_EQ(scene().xangle, 10);
  EXPECT_FLOAT_EQ(scene().yangle, 90);
  EXPECT_FLOAT_EQ(scene().eyeHeight, 1.2f);
  // Back to the orbit camera.
  play({orbit(-60, 0, 5, 70, 0)}, nullptr, 1);
  EXPECT_EQ(scene().cameraControlMode, Mode::NORMAL);

  // In a battle event modes 1 and 2 do nothing at all; mode 0 moves the host's camera.
  MapScene::Makers m = field_test::recordingMakers(journal);
  m.runner = Orvel::Script::runnerMaker(&table);
  BattleHostDouble host(std::move(m));
  for (const int mode : {1, 2}) {
    const float fov = host.fovy;
    std::vector<Command> code;
    code.push_back(cmd(Kind::CAMERA, mode, 40000, 1500, 0, 0, 0));
    auto br = std::make_shared<ScriptRunner>(&host, character("B"), scriptOf(Trigger::BATTLE_PARALLEL, code), &table);
    br->Run();
    br->Update();
    EXPECT_EQ(host.cameraControlMode, Mode::NORMAL) << mode;
    EXPECT_EQ(host.fovy, fov) << mode;
    br->finalize();
  }
  std::vector<Command> code;
  code.push_back(orbit(-30, 0, 12, 70, 0));
  auto br = std::make_shared<ScriptRunner>(&host, character("B"), scriptOf(Trigger::BATTLE_PARALLEL, code), &table);
  br->Run();
  br->Update();
  EXPECT_FLOAT_EQ(host.fovy, 12);
  br->finalize();
}

TEST_F(CameraCommandsTest, TheCameraMutexMakesASecondMoveWait) {
  room();
  auto first = play({orbit(-60, 0, 20, 70, 100)}, nullptr, 1);
  // A parallel script's move retries its line while the first holds the mutex.
  auto second = runner(Trigger::PARALLEL, {orbit(-60, 0, 30, 70, 100), mark()}, character("P"));
  second->Run();
  polls(3);
  EXPECT_EQ(second->cur, 0);
  EXPECT_FALSE(second->waiting());
  EXPECT_EQ(scene().cameraControlledScript, first);
  framesUntil([&] { return !first->waiting(); });
  framesUntil([&] { return !recorded.empty(); });
  EXPECT_FLOAT_EQ(scene().fovy, 30);
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
  EXPECT_EQ(scene().cameraControlledScript, nullptr);
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
  second->finalize();
}

TEST_F(CameraCommandsTest, StoppedMoveJumpsToItsEndAndFreesTheMutex) {
  room();
  auto r = play({orbit(-20, 300, 25, 60, 1000), mark()}, nullptr, 1);
  polls(10);
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 1);
  // What a page change does to the event's runner.
  r->finalize();
  EXPECT_FLOAT_EQ(scene().xangle, -20);
  // The shorter way from 0 to 300 ends on -60, the same yaw.
  EXPECT_FLOAT_EQ(scene().yangle, -60);
  EXPECT_FLOAT_EQ(scene().fovy, 25);
  EXPECT_FLOAT_EQ(scene().dist, 60);
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
  EXPECT_EQ(scene().cameraControlledScript, nullptr);
  // Its own waiter's end does not run the action a second time.
  polls(2);
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(CameraCommandsTest, MapChangeStopsAMoveAtItsEnd) {
  room();
  auto other = std::make_unique<Common::Rom::Map>();
  other->guId = Common::Guid::NewGuid();
  other->setSize(4, 4);
  const Common::Guid otherGuid = other->guId;
  catalog->addItem(std::move(other), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  auto r = play({orbit(-25, 120, 15, 55, 2000), mark()}, walker("Ev", 2, 2), 1);
  polls(10);
  EXPECT_EQ(scene().cameraControlledScript, r);
  // The map's own runners end with the map: the move's clean-up puts the camera at its end.
  scene().ReservationChangeMap(otherGuid, 1, 1);
  frame();
  finishRoutines();
  EXPECT_EQ(scene().map()->guId, otherGuid);
  EXPECT_EQ(r->state(), State::Stopped);
  EXPECT_FLOAT_EQ(scene().xangle, -25);
  EXPECT_FLOAT_EQ(scene().yangle, 120);
  EXPECT_FLOAT_EQ(scene().fovy, 15);
  EXPECT_FLOAT_EQ(scene().dist, 55);
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
  EXPECT_EQ(scene().cameraControlledScript, nullptr);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(CameraCommandsTest, NegativeDurationEndsAtOnce) {
  room();
  auto r = play({orbit(-60, 0, 9, 70, -500), mark()}, nullptr, 1);
  EXPECT_FALSE(r->waiting());
  EXPECT_FLOAT_EQ(scene().fovy, 9);
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
}

TEST_F(CameraCommandsTest, CameraLocks) {
  room();
  struct Case {
    Command line;
    bool lock, modeLock;
  };
  const std::vector<Case> cases = {{cmd(Kind::SW_CAMLOCK), true, true},
                                   {cmd(Kind::SW_CAMLOCK, 0), false, true},
                                   {cmd(Kind::SW_CAMLOCK, 1, 0), true, false},
                                   {cmd(Kind::SW_CAMLOCK, 0, 0), false, false}};
  Common::StartSettings& start = *game->data->start;
  start.camLockX = start.camLockY = start.camLockZoom = false;
  for (const Case& c : cases) {
    std::vector<Command> code{c.line};
    play(std::move(code));
    EXPECT_EQ(scene().mapFixCamera(), c.lock) << Line(c.line).count();
    EXPECT_EQ(scene().mapFixCameraMode(), c.modeLock) << Line(c.line).count();
  }
  // The key locks from five attributes on: yaw, pitch and zoom allowed or not.
  EXPECT_FALSE(start.camLockY);
  play({cmd(Kind::SW_CAMLOCK, 1, 1, 0, 1, 0)});
  EXPECT_TRUE(start.camLockY);
  EXPECT_FALSE(start.camLockX);
  EXPECT_TRUE(start.camLockZoom);
}

}  // namespace
}  // namespace script_test
