/*
 * Checks a camera that is placed by three stepped parameters: a turn, a distance and a height.
 * SetupParam defines the steps, the Change methods move an index, and UpdateInfo chooses the mode
 * that decides what the combined offset is made of. In NORMAL it is the outer offset plus the
 * distance turned about Y plus the height; in VIEW it is the saved headset position reversed.
 * Until a mode is chosen, steps have no effect, so most cases call UpdateInfo before changing
 * anything.
 */
#include "services/vr_camera_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using Orvel::Engine::VrCameraData;
using Mode = VrCameraData::CameraControlMode;
using Param = VrCameraData::ParamType;

// Radians per degree; the expected turns are written in degrees, but the class reports radians.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// The two parameter sets the scenes use.
void fieldSetup(VrCameraData& v) {
  v.SetupParam(Param::RotateY, 0, 8, true, 0, 0);
  // The arguments after the type are start index, number of steps, wrap flag, offset and interval.
  // Here the distance starts at 6 + 2 x 1.5 = 9 and the height at 0 + 2 x 1.5 = 3.
  v.SetupParam(Param::Distance, 2, 8, false, 6, 1.5f);
  v.SetupParam(Param::Height, 2, 8, false, 0, 1.5f);
  // The scale does not enter the combined offset: the cases below expect 9 and 3 unscaled.
  v.SetHakoniwaScale(5);
}
void battleSetup(VrCameraData& v) {
  // Index 7 of 8 is 7 x 45 = 315 degrees. The distance starts at 7.5 and the height at 1 + 1.5 =
  // 2.5.
  v.SetupParam(Param::RotateY, 7, 8, true, 0, 0);
  v.SetupParam(Param::Distance, 0, 4, false, 7.5f, 1.5f);
  v.SetupParam(Param::Height, 1, 4, false, 1, 1.5f);
  v.SetHakoniwaScale(1);
}

TEST(VrCameraData, StartsAtRestInNoMode) {
  VrCameraData v;
  EXPECT_EQ(v.m_CameraCtrlMode, Mode::UNKNOWN);
  EXPECT_EQ(v.GetHakoniwaScale(), 1);
  EXPECT_EQ(v.GetCombinedOffsetRotateMatrix().elements(), VantorMath::Matrix4::identity().elements());
  for (const auto& p : v.m_ParamData) EXPECT_EQ(p.m_IndexNum, 0);
  // Without a mode the keys change nothing.
  fieldSetup(v);
  // The parameters are set up but UpdateInfo has not been called, so this step must be dropped.
  v.ChangeRotateY(1);
  EXPECT_EQ(v.m_ParamData[0].m_Index, 0);
}

// Each row: the set-up and the steps, then the expected indices, combined offset and turn.
TEST(VrCameraData, StepsAndOffsets) {
  struct Case {
    const char* name;
    std::function<void(VrCameraData&)> act;
    int rotateIndex, distanceIndex, heightIndex;
    VantorMath::Vector3 pos;
    float turnDegrees;
  } cases[] = {
      {"the field set-up from outer offset (10, 0, 20) lies 9 behind and 3 above",
       [](VrCameraData& v) {
         fieldSetup(v);
         v.SetOutOffsetPos(10, 0, 20);
         // At turn 0 the distance lies wholly along Z: (10 + 0, 0 + 3, 20 + 9).
         v.UpdateInfo(Mode::NORMAL);
       },
       0,
       2,
       2,
       {10, 3, 29},
       0},
      {"rotate Y from index 0 of 8 one step down wraps to 7: 315 degrees",
       [](VrCameraData& v) {
         fieldSetup(v);
         v.UpdateInfo(Mode::NORMAL);
         v.ChangeRotateY(-1);
       },
       7,
       2,
       2,
       {9 * std::sin(315 * kDeg), 3, 9 * std::cos(315 * kDeg)},
       315},
      {"rotate Y from index 7 of 8 one step up wraps to 0",
       [](VrCameraData& v) {
         battleSetup(v);
         v.UpdateInfo(Mode::NORMAL);
         v.ChangeRotateY(1);
       },
       0,
       0,
       1,
       {0, 2.5f, 7.5f},
       0},
      {"a wrap is one step, not a modulo: index 9 of 8 becomes 0",
       [](VrCameraData& v) {
         fieldSetup(v);
         v.UpdateInfo(Mode::NORMAL);
         // 0 + 9 is past the last index, so it goes to 0; a modulo would give 1.
         v.ChangeRotateY(9);
       },
       0,
       2,
       2,
       {0, 3, 9},
       0},
      {"distance at index 7 of 8 without wrap stays 7",
       [](VrCameraData& v) {
         fieldSetup(v);
         // Setting a parameter up again replaces its earlier values: 6 + 7 x 1.5 = 16.5.
         v.SetupParam(Param::Distance, 7, 8, false, 6, 1.5f);
         v.UpdateInfo(Mode::NORMAL);
         v.ChangeDistance(1);
       },
       0,
       7,
       2,
       {0, 3, 16.5f},
       0},
      {"height below index 0 clamps to 0",
       [](VrCameraData& v) {
         fieldSetup(v);
         v.UpdateInfo(Mode::NORMAL);
         // 2 - 5 = -3 is held at 0, which leaves only the height's offset of 0.
         v.ChangeHeight(-5);
       },
       0,
       2,
       0,
       {0, 0, 9},
       0},
      {"the battle set-up: 315 degrees at 7.5, height 2.5",
       [](VrCameraData& v) {
         battleSetup(v);
         v.UpdateInfo(Mode::NORMAL);
       },
       7,
       0,
       1,
       {7.5f * std::sin(315 * kDeg), 2.5f, 7.5f * std::cos(315 * kDeg)},
       315},
      {"ChangeHeight in VIEW changes nothing",
       [](VrCameraData& v) {
         fieldSetup(v);
         v.UpdateInfo(Mode::VIEW);
         v.ChangeHeight(1);
       },
       0,
       2,
       2,
       {0, 0, 0},
       0},
      {"Calibration in VIEW with the headset at the origin gives (0, 0, 0)",
       [](VrCameraData& v) {
         fieldSetup(v);
         v.SetOutOffsetPos(10, 0, 20);
         v.UpdateInfo(Mode::NORMAL);
         // Leaving NORMAL drops the outer offset and the distance, so nothing of (10, 3, 29)
         // remains.
         v.UpdateInfo(Mode::VIEW);
         v.Calibration();
       },
       0,
       2,
       2,
       {0, 0, 0},
       0},
      {"Calibration in NORMAL changes nothing",
       [](VrCameraData& v) {
         fieldSetup(v);
         v.SetOutOffsetPos(10, 0, 20);
         v.UpdateInfo(Mode::NORMAL);
         // Set by hand so that a calibration acting in the wrong mode would have a position to
         // disturb.
         v.m_SaveHmdPos = {1, 1, 1};
         v.Calibration();
       },
       0,
       2,
       2,
       {10, 3, 29},
       0},
      {"UpdateInfo without a mode keeps the stored one",
       [](VrCameraData& v) {
         fieldSetup(v);
         v.UpdateInfo(Mode::NORMAL);
         v.SetOutOffsetPos(1, 2, 3);
         // UNKNOWN still recalculates, using the stored NORMAL mode: (1, 2 + 3, 3 + 9).
         v.UpdateInfo(Mode::UNKNOWN);
       },
       0,
       2,
       2,
       {1, 5, 12},
       0},
      {"VIEW offsets by the saved headset position, reversed",
       [](VrCameraData& v) {
         v.m_SaveHmdPos = {1, 2, 3};
         v.UpdateInfo(Mode::VIEW);
       },
       0,
       0,
       0,
       {-1, -2, -3},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so no index or mode carries over from the one before.
    VrCameraData v;
    c.act(v);
    EXPECT_EQ(v.m_ParamData[0].m_Index, c.rotateIndex);
    EXPECT_EQ(v.m_ParamData[1].m_Index, c.distanceIndex);
    EXPECT_EQ(v.m_ParamData[2].m_Index, c.heightIndex);
    EXPECT_NEAR(v.GetCombinedOffsetPos().x, c.pos.x, 1e-4f);
    EXPECT_NEAR(v.GetCombinedOffsetPos().y, c.pos.y, 1e-4f);
    EXPECT_NEAR(v.GetCombinedOffsetPos().z, c.pos.z, 1e-4f);
    EXPECT_NEAR(v.GetCombinedOffsetRotateY(), c.turnDegrees * kDeg, 1e-5f);
    // Compared exactly, because the matrix must come from the very angle that is reported.
    EXPECT_EQ(v.GetCombinedOffsetRotateMatrix().elements(),
              VantorMath::Matrix4::rotateY(v.GetCombinedOffsetRotateY()).elements());
  }
}

TEST(VrCameraData, TurnStepsCountWholeDegrees) {
  struct Case {
    int index, steps;
    float degrees;
  } cases[] = {{1, 8, 45}, {1, 7, 51}, {3, 7, 153}, {1, 360, 1}, {2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.steps));
    VrCameraData v;
    // The offset and interval of 5 are there to show that a turn ignores them.
    v.SetupParam(Param::RotateY, c.index, c.steps, true, 5, 5);
    EXPECT_NEAR(v.GetParam(Param::RotateY), c.degrees * kDeg, 1e-6f);
  }
  // Distance and height: offset plus interval per step.
  VrCameraData v;
  // 1 + 3 x 1.5 = 5.5.
  v.SetupParam(Param::Height, 3, 8, false, 1, 1.5f);
  EXPECT_FLOAT_EQ(v.GetParam(Param::Height), 5.5f);
}

}  // namespace
