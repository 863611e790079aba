// The battle camera as pure maths: the queue of tagged moves with their turns, easings and
// ends, and the projection and view built from a set of camera settings.
#include "battleview/battle_camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battleview/battle_actor.h"
#include "data/json_writer.h"
#include "field/map_character.h"
#include "services/frame_clock.h"

namespace {

using Orvel::BattleView::BattleCameraController;
using Orvel::BattleView::createCameraMatrix;
using Orvel::Engine::FrameClock;
using Settings = BattleCameraController::Settings;
using TweenType = BattleCameraController::TweenType;
using VantorMath::Matrix4;
using VantorMath::Vector3;
using VantorMath::Vector4;

// A clock whose step the test sets by hand, in frames at 60 per second. At the default of 1 an
// update advances a move by one frame; at 0 a move can start without advancing.
class FixedClock : public FrameClock {
 public:
  float relativeParam60FPS() const override { return step; }
  float step = 1;
};

class BattleCameraTest : public ::testing::Test {
 protected:
  // The clock is handed over by address while the fixture owns it, so TearDown has to reset the
  // installed clock before the fixture and its member are destroyed.
  void SetUp() override { FrameClock::install(&clock); }
  void TearDown() override { FrameClock::reset(); }

  // Fills everything but zAngle and eyeHeight, which keep the defaults of Settings; a test that
  // needs them sets them afterwards.
  static Settings settings(float xAngle, float yAngle, float distance, float fov, float x, float y, float height) {
    Settings s;
    s.xAngle = xAngle;
    s.yAngle = yAngle;
    s.distance = distance;
    s.fov = fov;
    s.x = x;
    s.y = y;
    s.height = height;
    return s;
  }

  // Compares exactly, because a finished move must land on its end values and not merely near
  // them. eyeHeight is left out, since a move does not carry it over.
  static void expectSettings(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.xAngle, b.xAngle);
    EXPECT_EQ(a.yAngle, b.yAngle);
    EXPECT_EQ(a.zAngle, b.zAngle);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.fov, b.fov);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.height, b.height);
  }

  FixedClock clock;
};

TEST_F(BattleCameraTest, TurnsTheShorterWay) {
  // The angles are not wrapped back into 0 to 360. From 350 to 10 the plain difference is -340, so
  // the end becomes 370 and the camera turns by +20, passing 360 half way. From 0 to 180 is
  // exactly half a turn and stays as given.
  struct Case {
    float from, to, middle, end;
  };
  // A two-frame linear move: the first update lands half way.
  for (const Case& c : {Case{350, 10, 360, 370}, Case{10, 350, 0, -10}, Case{0, 180, 90, 180}, Case{30, 90, 60, 90}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    Settings start;
    start.yAngle = c.from;
    BattleCameraController camera(start);
    Settings end;
    end.yAngle = c.to;
    camera.push(end, 2, TweenType::LINEAR);
    camera.update();
    EXPECT_FLOAT_EQ(camera.Now().yAngle, c.middle);
    camera.update();
    EXPECT_FLOAT_EQ(camera.Now().yAngle, c.end);
  }
}

TEST_F(BattleCameraTest, AimsAtAnActorsBodyAndTurnsRoundForAMonster) {
  // A frontDir of -1 adds half a turn and takes the remainder by 360: 270 + 180 = 450 gives 90,
  // while 30 + 180 = 210 stays. A frontDir of 1 leaves these angles as they are.
  struct Case {
    int frontDir;
    float yAngle, expected;
  };
  // The remainder keeps the sign of the angle: -270 + 180 gives -90, not 270.
  for (const Case& c : {Case{1, 30, 30}, Case{-1, 30, 210}, Case{-1, 270, 90}, Case{-1, -270, -90}, Case{-1, -90, 90},
                        Case{1, -30, -30}}) {
    SCOPED_TRACE(std::to_string(c.frontDir) + " " + std::to_string(c.yAngle));
    BattleCameraController camera;
    camera.setMapCenterHeight(10);  // not added to an aimed move
    // The 99s are markers: the aim must replace the preset's x and y with the actor's x and z, so
    // neither may show up in the queued end.
    Settings preset = settings(-30, c.yAngle, 40, 20, 99, 99, 0.25f);
    camera.push(preset, 0, BattleCameraController::ActorAim{{3, 2, 5}, 1.5f, c.frontDir});
    // The queued end, before the start of the move turns it the shorter way.
    const Settings& end = camera.cameraQueue.back().endParam;
    EXPECT_EQ(end.yAngle, c.expected);
    EXPECT_EQ(end.x, 3);
    EXPECT_EQ(end.y, 5);
    // The preset's height, plus the actor's height position, plus half of the body height 1.5. The
    // sum is 3, and the base height of 10 would make it 13. The values are exact in binary, so an
    // exact comparison works.
    EXPECT_EQ(end.height, 0.25f + 2 + 0.75f);
    EXPECT_EQ(end.xAngle, -30);
    EXPECT_EQ(end.distance, 40);
  }
}

TEST_F(BattleCameraTest, ActorFormsReadThePlacedBody) {
  // The position and the offset of the map character add up: 4.5 + 0.25 = 4.75 across and 8.5 -
  // 0.5 = 8 in depth. The settings' y takes the character's z, and the character's y goes into the
  // height.
  Orvel::BattleView::BattleActor monster;
  monster.mapChr = std::make_unique<Orvel::Field::MapCharacter>();
  monster.mapChr->x = 4.5f;
  monster.mapChr->y = 1;
  monster.mapChr->z = 8.5f;
  monster.mapChr->offsetX = 0.25f;
  monster.mapChr->offsetY = 0.5f;
  monster.mapChr->offsetZ = -0.5f;
  monster.frontDir = -1;
  BattleCameraController camera;
  camera.setMapCenterHeight(3);
  camera.push(settings(-20, 100, 30, 7, 0, 0, 2), 10, monster, TweenType::LINEAR, "WAIT");
  const BattleCameraController::CameraControlEntry& pushed = camera.cameraQueue.back();
  EXPECT_EQ(pushed.endParam.x, 4.75f);
  EXPECT_EQ(pushed.endParam.y, 8);
  EXPECT_EQ(pushed.endParam.height, 3.5f);  // 2 + 1 + 0.5, no base height, a body without graphic
  EXPECT_EQ(pushed.endParam.yAngle, 280);
  EXPECT_EQ(pushed.tweenType, TweenType::LINEAR);
  EXPECT_EQ(pushed.tag, "WAIT");

  // The ten-frame move pushed above has had no update and is still queued. A size of 1 afterwards
  // shows that set drops the waiting moves before it adds its own.
  camera.set(settings(-20, 100, 30, 7, 0, 0, 2), 10, monster);
  ASSERT_EQ(camera.cameraQueue.size(), 1u);
  EXPECT_EQ(camera.cameraQueue.front().endParam.yAngle, 280);
  EXPECT_EQ(camera.cameraQueue.front().tweenType, TweenType::EASE_OUT);
  EXPECT_EQ(camera.CurrentTag(), "");
}

TEST_F(BattleCameraTest, BaseHeightOnlyOnPlainPushes) {
  BattleCameraController camera;
  camera.setMapCenterHeight(5);
  // A push without a target adds the base height to the preset's: 1 + 5 = 6. Zero frames let a
  // single update reach the end, so Now() can be read directly.
  camera.push(settings(-40, 20, 50, 10, 14.5f, 14.5f, 1), 0);
  camera.update();
  EXPECT_EQ(camera.Now().height, 6);
  EXPECT_EQ(camera.Now().x, 14.5f);
  EXPECT_EQ(camera.Now().yAngle, 20);

  // With a target point and an angle, the point's height is added whole, 1 + 2 = 3, without the
  // base height of 5. The angle 135 replaces the preset's 20; the turn between them is 115
  // degrees, under half a turn, so 135 arrives unchanged.
  camera.push(settings(-40, 20, 50, 10, 0, 0, 1), 0, Vector3(7, 2, 9), 135);
  camera.update();
  EXPECT_EQ(camera.Now().height, 3);
  EXPECT_EQ(camera.Now().x, 7);
  EXPECT_EQ(camera.Now().y, 9);
  EXPECT_EQ(camera.Now().yAngle, 135);
}

TEST_F(BattleCameraTest, ThirtyFrameMoveEndsExactlyInItsThirtiethUpdate) {
  Settings start = settings(-48, 0, 70, 3.5f, 14.5f, 14.5f, 0);
  start.zAngle = 2;
  start.eyeHeight = 0.7f;
  BattleCameraController camera(start);
  EXPECT_EQ(camera.Now().eyeHeight, 0.5f);  // the copy leaves the eye height
  // Fractions such as 31.3 and 16.1 have no exact float form, so interpolating up to p 1 could
  // miss them by a rounding error. The exact comparison after the last update therefore needs the
  // end values themselves.
  Settings end = settings(-20, 45, 31.3f, 12.7f, 16.1f, 13.9f, 1.3f);
  end.zAngle = 9;
  end.eyeHeight = 3;
  camera.push(end, 30, TweenType::EASE_IN_OUT);
  // Stops one update short of the end, with the count at 29 of 30, to catch a move that finishes a
  // frame early. zAngle still has its start value here and takes the end's 9 when the move
  // finishes.
  for (int i = 1; i < 30; ++i) camera.update();
  EXPECT_EQ(camera.nowCount, 29);
  EXPECT_NE(camera.Now().xAngle, end.xAngle);
  EXPECT_EQ(camera.Now().zAngle, 2);  // not tweened
  camera.update();
  expectSettings(camera.Now(), end);
  EXPECT_EQ(camera.Now().eyeHeight, 0.5f);
  // A count of -1 means that no move is playing, as opposed to 0, which is a move that has started
  // but not advanced.
  EXPECT_EQ(camera.nowCount, -1);
  EXPECT_TRUE(camera.cameraQueue.empty());
}

TEST_F(BattleCameraTest, EasingsOverFourFrames) {
  struct Case {
    TweenType type;
    std::vector<float> expected;  // at p 0, 0.25, 0.5, 0.75, 1
  };
  // The expected values are p squared for EASE_IN and 1 - (1 - p) squared for EASE_OUT.
  // EASE_IN_OUT uses 2 x p squared up to the middle and 1 - 2 x (1 - p) squared after it: 0.125 at
  // p 0.25 and 0.875 at p 0.75.
  for (const Case& c :
       {Case{TweenType::LINEAR, {0, 0.25f, 0.5f, 0.75f, 1}}, Case{TweenType::EASE_IN, {0, 0.0625f, 0.25f, 0.5625f, 1}},
        Case{TweenType::EASE_OUT, {0, 0.4375f, 0.75f, 0.9375f, 1}},
        Case{TweenType::EASE_IN_OUT, {0, 0.125f, 0.5f, 0.875f, 1}}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Settings start = settings(0, 0, 0, 0, 0, 0, 0);
    BattleCameraController camera(start);
    // The distance runs from 0 to 1, so reading it gives the eased p itself without any scaling.
    camera.push(settings(100, 100, 1, 100, 100, 100, 100), 4, c.type);
    std::vector<float> seen;
    clock.step = 0;  // the move starts without advancing: p 0
    camera.update();
    seen.push_back(camera.Now().distance);
    clock.step = 1;
    for (int i = 0; i < 4; ++i) {
      camera.update();
      seen.push_back(camera.Now().distance);
    }
    ASSERT_EQ(seen.size(), c.expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], c.expected[i]) << "at p " << i * 0.25;
    // Every tweened field follows the same eased p.
    EXPECT_FLOAT_EQ(camera.Now().height, 100);
  }
}

// A move whose time is no longer than the frame step ends in the update that starts it. Its tag
// and count are then gone as well, so a caller looking after that update never sees them.
TEST_F(BattleCameraTest, ShortMovesJumpInTheirFirstUpdate) {
  const Settings end = settings(-10, 80, 30, 15, 3, 4, 2);
  for (float step : {1.0f, 0.0f}) {
    for (float time : {0.0f, 0.5f, 1.0f, -3.0f}) {
      // With a step of 0, a move of positive length cannot reach its end, so those pairs are left
      // out. Times of 0 and -3 must still finish.
      if (step == 0 && time > 0) continue;
      SCOPED_TRACE("time " + std::to_string(time) + " step " + std::to_string(step));
      clock.step = step;
      BattleCameraController camera;
      camera.push(end, time, TweenType::EASE_IN, "WAIT");
      camera.update();
      expectSettings(camera.Now(), end);
      EXPECT_EQ(camera.CurrentTag(), "");
      EXPECT_EQ(camera.nowCount, -1);
    }
  }
  // Above one frame step it plays.
  clock.step = 1;
  BattleCameraController camera(settings(0, 0, 0, 0, 0, 0, 0));
  // After one update the count is 1 of 1.5, so the distance is 30 x 2/3 = 20. The second update
  // takes the count to 2, past the time, and the result must stop at 30 instead of running on to
  // 40.
  camera.push(settings(0, 0, 30, 0, 0, 0, 0), 1.5f, TweenType::LINEAR);
  camera.update();
  EXPECT_FLOAT_EQ(camera.Now().distance, 20);
  camera.update();
  EXPECT_EQ(camera.Now().distance, 30);
}

TEST_F(BattleCameraTest, CurrentTagFollowsTheHeadMove) {
  BattleCameraController camera;
  EXPECT_EQ(camera.CurrentTag(), "");
  // The tag belongs to the move at the head of the queue, so it can be read as soon as the move is
  // pushed and disappears in the update that ends the move.
  camera.push(Settings(), 2, TweenType::EASE_OUT, BattleCameraController::TAG_FORCE_WAIT);
  EXPECT_EQ(camera.CurrentTag(), "WAIT");  // before any update
  camera.update();
  EXPECT_EQ(camera.CurrentTag(), "WAIT");
  camera.update();
  EXPECT_EQ(camera.CurrentTag(), "");

  // Behind another move it shows once the earlier one has left the queue.
  camera.push(Settings(), 2);
  camera.push(Settings(), 2, TweenType::LINEAR, "WAIT");
  // The tag is read before each of the four updates and once after them. The first move ends in
  // the second update, so the third reading already shows WAIT, with no idle frame between the two
  // moves.
  std::vector<std::string> tags;
  for (int i = 0; i < 4; ++i) {
    tags.push_back(camera.CurrentTag());
    camera.update();
  }
  tags.push_back(camera.CurrentTag());
  EXPECT_EQ(tags, (std::vector<std::string>{"", "", "WAIT", "WAIT", ""}));
}

TEST_F(BattleCameraTest, SetCutsAMoveShortAndTheNextStartsThere) {
  BattleCameraController camera(settings(0, 0, 0, 0, 0, 0, 0));
  camera.push(settings(0, 0, 100, 0, 0, 0, 0), 4, TweenType::LINEAR);
  camera.push(settings(0, 0, 500, 0, 0, 0, 0), 4, TweenType::LINEAR, "WAIT");
  camera.update();
  camera.update();
  ASSERT_FLOAT_EQ(camera.Now().distance, 50);

  // Cuts off the playing move at 50 and also discards the waiting one to 500. The new move runs
  // from 50 to 70 over two frames, so its first update gives 60; starting from the old end of 100
  // would give 85.
  camera.set(settings(0, 0, 70, 0, 0, 0, 0), 2, TweenType::LINEAR, "");
  EXPECT_EQ(camera.cameraQueue.size(), 1u);
  EXPECT_EQ(camera.nowCount, -1);
  EXPECT_EQ(camera.Now().distance, 50);  // where the last update left it
  camera.update();
  EXPECT_FLOAT_EQ(camera.Now().distance, 60);
  camera.update();
  EXPECT_EQ(camera.Now().distance, 70);

  // The short forms ease out; clearQueue keeps the settings too.
  camera.set(settings(0, 0, 170, 0, 0, 0, 0), 2, Vector3(1, 2, 3), 40);
  EXPECT_EQ(camera.cameraQueue.front().tweenType, TweenType::EASE_OUT);
  EXPECT_EQ(camera.CurrentTag(), "");
  camera.update();
  EXPECT_FLOAT_EQ(camera.Now().distance, 145);  // 70 + 100 x 0.75
  camera.clearQueue();
  EXPECT_TRUE(camera.cameraQueue.empty());
  EXPECT_FLOAT_EQ(camera.Now().distance, 145);
  // An update with an empty queue must leave the settings untouched, so the camera rests where the
  // cut move left it.
  camera.update();
  EXPECT_FLOAT_EQ(camera.Now().distance, 145);
}

TEST_F(BattleCameraTest, FrameStepOfTwo) {
  clock.step = 2;
  BattleCameraController camera(settings(0, 0, 0, 0, 0, 0, 0));
  camera.push(settings(0, 0, 30, 0, 0, 0, 0), 30, TweenType::LINEAR);
  camera.update();
  EXPECT_FLOAT_EQ(camera.Now().distance, 2);
  EXPECT_EQ(camera.nowCount, 2);
  // Thirteen more updates make fourteen, which is a count of 28 at two frames each and therefore a
  // distance of 28.
  for (int i = 2; i < 15; ++i) camera.update();
  EXPECT_FLOAT_EQ(camera.Now().distance, 28);
  camera.update();  // the 15th update ends it
  EXPECT_EQ(camera.Now().distance, 30);
  EXPECT_TRUE(camera.cameraQueue.empty());
}

TEST_F(BattleCameraTest, StateReportsTagSettingsCountAndQueue) {
  BattleCameraController camera;
  camera.push(Settings(), 30, TweenType::EASE_IN, "WAIT");
  camera.push(Settings(), 12.5f, TweenType::LINEAR, "");
  clock.step = 0;  // started, still at its start
  camera.update();
  Orvel::Common::JsonWriter json;
  camera.writeState(json);
  // The text is compared whole, so key order and number format count too. The started move is
  // still listed in the queue, because it leaves when it ends and not when it starts.
  EXPECT_EQ(json.text(),
            "{\"tag\":\"WAIT\",\"now\":{\"xAngle\":-48,\"yAngle\":0,\"zAngle\":0,\"distance\":70,\"fov\":3.5,"
            "\"x\":-10000,\"y\":0,\"height\":0,\"eyeHeight\":0.5},\"count\":0,"
            "\"queue\":[{\"tag\":\"WAIT\",\"time\":30,\"tween\":\"EASE_IN\"},"
            "{\"tag\":\"\",\"time\":12.5,\"tween\":\"LINEAR\"}]}");
}

// ---- createCameraMatrix ----

// The near and far planes of a perspective projection, from its two depth terms.
void planesOf(const Matrix4& p, float& nearPlane, float& farPlane) {
  // With near n and far f, m22 is -(f + n) / (f - n) and m32 is -2fn / (f - n), for a clip depth
  // from -1 to 1. For 1 and 120 these are -121/119 and -240/119: dividing by m22 - 1 = -240/119
  // gives 1, and by m22 + 1 = -2/119 gives 120.
  nearPlane = p.m32() / (p.m22() - 1);
  farPlane = p.m32() / (p.m22() + 1);
}

TEST(CreateCameraMatrix, NearAndFarFollowTheDistance) {
  struct Case {
    float distance, nearPlane, farPlane;
  };
  // The far plane is three times the distance at 40, 50 and 100, but 100 rather than 60 at
  // distance 20. The near plane stays at 1 up to a distance of 50 and is 50 at distance 100.
  for (const Case& c : {Case{40, 1, 120}, Case{20, 1, 100}, Case{100, 50, 300}, Case{50, 1, 150}}) {
    SCOPED_TRACE(c.distance);
    Settings s;
    s.distance = c.distance;
    s.x = 10;
    Matrix4 p, v;
    createCameraMatrix(p, v, s, 16.0f / 9);
    float n = 0, f = 0;
    planesOf(p, n, f);
    EXPECT_NEAR(n, c.nearPlane, 1e-3f * c.nearPlane);
    EXPECT_NEAR(f, c.farPlane, 1e-3f * c.farPlane);
  }
}

TEST(CreateCameraMatrix, EyeOrbitsTheTarget) {
  struct Case {
    float xAngle, yAngle;
    Vector3 eye;
  };
  // Target (10, height 2, 20) at distance 40: yaw 0 looks from +z, yaw 90 from +x, and an x
  // angle of -90 looks straight down from above.
  for (const Case& c : {Case{0, 0, {10, 2, 60}}, Case{0, 90, {50, 2, 20}}, Case{-90, 0, {10, 42, 20}},
                        Case{-30, 0, {10, 22, 20 + 40 * std::sqrt(3.0f) / 2}}}) {
    SCOPED_TRACE(std::to_string(c.xAngle) + " " + std::to_string(c.yAngle));
    Settings s;
    s.xAngle = c.xAngle;
    s.yAngle = c.yAngle;
    s.distance = 40;
    s.fov = 30;
    s.x = 10;
    s.y = 20;
    s.height = 2;
    Matrix4 p, v;
    // The returned vector runs from the target to the eye and is not the eye's position, so the
    // target is subtracted below. At an x angle of -30 it rises 40 x sin 30 = 20 and goes back 40
    // x cos 30, about 34.64.
    const Vector3 offset = createCameraMatrix(p, v, s, 16.0f / 9);
    EXPECT_NEAR(offset.x, c.eye.x - 10, 1e-3f);
    EXPECT_NEAR(offset.y, c.eye.y - 2, 1e-3f);
    EXPECT_NEAR(offset.z, c.eye.z - 20, 1e-3f);
    // The view puts the eye at the origin and the target straight ahead at the distance.
    const Vector4 eyeInView = v * c.eye;
    EXPECT_NEAR(eyeInView.x, 0, 1e-3f);
    EXPECT_NEAR(eyeInView.y, 0, 1e-3f);
    EXPECT_NEAR(eyeInView.z, 0, 1e-3f);
    const Vector4 targetInView = v * Vector3(10, 2, 20);
    EXPECT_NEAR(targetInView.x, 0, 1e-3f);
    EXPECT_NEAR(targetInView.y, 0, 1e-3f);
    // The absolute value leaves open whether the view looks along the negative or the positive z
    // axis.
    EXPECT_NEAR(std::fabs(targetInView.z), 40, 1e-3f);
  }
}

TEST(CreateCameraMatrix, ShakeMovesTheProjectedPicture) {
  Settings s;
  s.distance = 40;
  s.fov = 30;
  Matrix4 p, v, shaken, v2;
  createCameraMatrix(p, v, s, 16.0f / 9);
  // The shake is in normalised screen units, where the picture is 2 wide and 2 high: 0.1 moves it
  // by a twentieth of its width. It must not reach the view, which is compared exactly.
  createCameraMatrix(shaken, v2, s, 16.0f / 9, {0.1f, -0.2f});
  EXPECT_EQ(v.elements(), v2.elements());
  // The shake comes after the perspective, so every depth moves by the same amount on screen.
  for (const Vector3 q : {Vector3(1, 2, -30), Vector3(-3, 1, -80), Vector3(0.5f, -4, -110)}) {
    // The points are in view space, in front of the eye at negative z. The shift shows after the
    // division by w: at z -30 w is 30, so the clip x has to differ by 3 to move the point by 0.1.
    const Vector4 a = p * q, b = shaken * q;
    EXPECT_NEAR(b.x / b.w - a.x / a.w, 0.1f, 1e-5f);
    EXPECT_NEAR(b.y / b.w - a.y / a.w, -0.2f, 1e-5f);
    EXPECT_NEAR(b.z / b.w, a.z / a.w, 1e-5f);
  }
}

}  // namespace
