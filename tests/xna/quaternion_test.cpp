#include "xna/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "xna/approx.h"
#include "xna/math_helper.h"
#include "xna/matrix.h"

namespace {

using xna::Matrix;
using xna::Quaternion;
using xna::Vector3;
using xna_test::Near;

constexpr float kHalfPi = xna::MathHelper::PiOver2;
const float kH = std::sqrt(0.5f);  // sin and cos of 45 degrees

TEST(XnaQuaternion, AxisAngleHoldsTheHalfAngle) {
  EXPECT_TRUE(Near(Quaternion::CreateFromAxisAngle(Vector3::UnitY, kHalfPi), {0, kH, 0, kH}));
  EXPECT_TRUE(Near(Quaternion::CreateFromAxisAngle(Vector3::UnitX, xna::MathHelper::Pi), {1, 0, 0, 0}));
  EXPECT_TRUE(Near(Vector3::Transform({1, 0, 0}, Quaternion::CreateFromAxisAngle(Vector3::UnitZ, kHalfPi)), {0, 1, 0}));
}

TEST(XnaQuaternion, FromRotationMatrixCoversEveryBranch) {
  // Quarter turns (trace branch) by hand.
  EXPECT_TRUE(Near(Quaternion::CreateFromRotationMatrix(Matrix::CreateRotationZ(kHalfPi)), {0, 0, kH, kH}));
  EXPECT_TRUE(Near(Quaternion::CreateFromRotationMatrix(Matrix::CreateRotationX(kHalfPi)), {kH, 0, 0, kH}));
  // Half turns: the trace is -1 and the largest diagonal element picks the branch.
  float pi = xna::MathHelper::Pi;
  EXPECT_TRUE(Near(Quaternion::CreateFromRotationMatrix(Matrix::CreateRotationX(pi)), {1, 0, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(Quaternion::CreateFromRotationMatrix(Matrix::CreateRotationY(pi)), {0, 1, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(Quaternion::CreateFromRotationMatrix(Matrix::CreateRotationZ(pi)), {0, 0, 1, 0}, 1e-4f));
  // Near-half turns about tilted axes come back as the same rotation.
  for (Vector3 axis : {Vector3(1, 0.2f, 0.1f), Vector3(0.1f, 1, -0.3f), Vector3(-0.2f, 0.1f, 1)}) {
    Matrix m = Matrix::CreateFromAxisAngle(Vector3::Normalize(axis), 3.0f);
    EXPECT_TRUE(Near(Matrix::CreateFromQuaternion(Quaternion::CreateFromRotationMatrix(m)), m, 1e-5f));
  }
}

TEST(XnaQuaternion, MatrixOfAQuaternionMatchesAxisAngle) {
  Vector3 axis = Vector3::Normalize({1, -2, 3});
  EXPECT_TRUE(Near(Matrix::CreateFromQuaternion(Quaternion::CreateFromAxisAngle(axis, 0.8f)),
                   Matrix::CreateFromAxisAngle(axis, 0.8f)));
}

TEST(XnaQuaternion, SlerpFollowsTheArc) {
  Quaternion quarter = Quaternion::CreateFromAxisAngle(Vector3::UnitZ, kHalfPi);
  // Halfway is an eighth turn: (0, 0, sin 22.5, cos 22.5); a quarter of the way a sixteenth.
  EXPECT_TRUE(Near(Quaternion::Slerp(Quaternion::Identity, quarter, 0.5f), {0, 0, 0.38268343f, 0.92387953f}));
  EXPECT_TRUE(Near(Quaternion::Slerp(Quaternion::Identity, quarter, 0.25f), {0, 0, 0.19509032f, 0.98078528f}));
  EXPECT_TRUE(Near(Quaternion::Slerp(Quaternion::Identity, quarter, 0.0f), Quaternion::Identity));
  EXPECT_TRUE(Near(Quaternion::Slerp(Quaternion::Identity, quarter, 1.0f), quarter));
  // The negated quaternion is the same rotation: the shorter arc is taken.
  EXPECT_TRUE(Near(Quaternion::Slerp(Quaternion::Identity, -quarter, 0.5f), {0, 0, 0.38268343f, 0.92387953f}));
  // Equal rotations blend without dividing by sin 0.
  EXPECT_TRUE(Near(Quaternion::Slerp(quarter, quarter, 0.3f), quarter));
  // Lerp goes the same way and comes back normalised.
  Quaternion l = Quaternion::Lerp(Quaternion::Identity, quarter, 0.5f);
  EXPECT_TRUE(Near(l, {0, 0, 0.38268343f, 0.92387953f}));
}

TEST(XnaQuaternion, ConcatenateAppliesTheFirstArgumentFirst) {
  Quaternion pitch = Quaternion::CreateFromAxisAngle(Vector3::UnitX, kHalfPi);  // +Y to +Z
  Quaternion yaw = Quaternion::CreateFromAxisAngle(Vector3::UnitY, kHalfPi);    // +Z to +X
  EXPECT_TRUE(Near(Vector3::Transform({0, 1, 0}, Quaternion::Concatenate(pitch, yaw)), {1, 0, 0}));
  // The Hamilton product applies its right operand first: yaw leaves +Y, then pitch.
  EXPECT_TRUE(Near(Vector3::Transform({0, 1, 0}, pitch * yaw), {0, 0, 1}));
  // Rotation then its inverse is no rotation.
  EXPECT_TRUE(Near(pitch * Quaternion::Inverse(pitch), Quaternion::Identity));
}

TEST(XnaQuaternion, YawPitchRollMatchesTheMatrixForm) {
  Quaternion q = Quaternion::CreateFromYawPitchRoll(kHalfPi, kHalfPi, 0);
  EXPECT_TRUE(Near(Vector3::Transform({0, 1, 0}, q), {1, 0, 0}));
  // yaw = Y quarter turn alone.
  EXPECT_TRUE(Near(Quaternion::CreateFromYawPitchRoll(kHalfPi, 0, 0), {0, kH, 0, kH}));
  EXPECT_TRUE(Near(Quaternion::CreateFromYawPitchRoll(0, 0, kHalfPi), {0, 0, kH, kH}));
}

}  // namespace
