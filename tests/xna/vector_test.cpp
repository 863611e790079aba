/*
 * Pins the arithmetic of the two, three and four component vectors and of the scalar helpers with
 * small hand-worked inputs. Results that are exact in float are compared with EXPECT_EQ, while
 * those that need rounding go through Near or a tolerance. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "xna/approx.h"
#include "xna/math_helper.h"
#include "xna/vector2.h"
#include "xna/vector3.h"
#include "xna/vector4.h"

namespace {

using xna::Vector2;
using xna::Vector3;
using xna::Vector4;
using xna_test::Near;

TEST(XnaVector, LengthDotCrossDistance) {
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).Length(), 7.0f);
  EXPECT_FLOAT_EQ(Vector2(3, 4).Length(), 5.0f);
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
  EXPECT_EQ(Vector3::Cross(Vector3::UnitX, Vector3::UnitY), Vector3::UnitZ);
  // Swapping the operands flips the sign, which together with the line above fixes the handedness.
  EXPECT_EQ(Vector3::Cross(Vector3::UnitY, Vector3::UnitX), -Vector3::UnitZ);
  // Worked out: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
  EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
  EXPECT_FLOAT_EQ(Vector2::DistanceSquared({1, 2}, {4, 6}), 25.0f);
  EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).Length(), 2.0f);
  EXPECT_EQ(Vector3::Forward, Vector3(0, 0, -1));
}

TEST(XnaVector, NormalizeGivesUnitLengthAndNaNForZero) {
  EXPECT_TRUE(Near(Vector3::Normalize({3, 4, 0}), {0.6f, 0.8f, 0}));
  EXPECT_TRUE(Near(Vector2::Normalize({0, -5}), {0, -1}));
  Vector4 v(0, 0, 2, 0);
  v.Normalize();
  EXPECT_EQ(v, Vector4::UnitZ);
  // A zero vector has no direction: the result is NaN in each component and not zero, so callers
  // must test for zero length themselves.
  Vector3 zero = Vector3::Normalize(Vector3::Zero);
  EXPECT_TRUE(std::isnan(zero.X) && std::isnan(zero.Y) && std::isnan(zero.Z));
}

TEST(XnaVector, LerpClampMinMax) {
  EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.25f), {2.5f, 5, 7.5f}));
  // A weight of 1.5 runs past the end: 1 + 2 * 1.5 = 4 and 1 - 2 * 1.5 = -2.
  EXPECT_TRUE(Near(Vector2::Lerp({1, 1}, {3, -1}, 1.5f), {4, -2}));  // not clamped
  EXPECT_EQ(Vector3::Clamp({5, -5, 0.5f}, Vector3::Zero, Vector3::One), Vector3(1, 0, 0.5f));
  EXPECT_EQ(Vector2::Clamp({5, -5}, Vector2::Zero, Vector2::One), Vector2(1, 0));
  EXPECT_EQ(Vector4::Clamp({2, -2, 0.5f, 1}, Vector4::Zero, Vector4::One), Vector4(1, 0, 0.5f, 1));
  EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, 4, -1}), Vector3(1, 4, -2));
  EXPECT_EQ(Vector3::Max({1, 5, -2}, {3, 4, -1}), Vector3(3, 5, -1));
  EXPECT_EQ(Vector2::Min({1, 5}, {3, 4}), Vector2(1, 4));
  EXPECT_EQ(Vector4::Max({1, 5, 0, 0}, {3, 4, 0, 1}), Vector4(3, 5, 0, 1));
}

TEST(XnaVector, OperatorsAreComponentWise) {
  EXPECT_EQ(Vector2(1, 2) + Vector2(3, 4), Vector2(4, 6));
  EXPECT_EQ(Vector2(6, 8) / 2.0f, Vector2(3, 4));
  EXPECT_EQ(Vector3(1, 2, 3) * Vector3(2, 3, 4), Vector3(2, 6, 12));
  EXPECT_EQ(2.0f * Vector3(1, 2, 3), Vector3(2, 4, 6));
  EXPECT_EQ(Vector4(1, 2, 3, 4) - Vector4(1, 1, 1, 1), Vector4(0, 1, 2, 3));
  // v - 2 * dot(v, n) * n with a dot of -1 adds 2 to Y, turning -1 into 1.
  EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::UnitY), Vector3(1, 1, 0));
}

TEST(XnaMathHelper, ScalarHelpers) {
  EXPECT_FLOAT_EQ(xna::MathHelper::ToRadians(180.0f), xna::MathHelper::Pi);
  EXPECT_FLOAT_EQ(xna::MathHelper::ToDegrees(xna::MathHelper::PiOver2), 90.0f);
  EXPECT_EQ(xna::MathHelper::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(xna::MathHelper::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(xna::MathHelper::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  EXPECT_EQ(xna::MathHelper::SmoothStep(0.0f, 1.0f, 0.5f), 0.5f);
  EXPECT_NEAR(xna::MathHelper::WrapAngle(1.5f * xna::MathHelper::Pi), -xna::MathHelper::PiOver2, 1e-6f);
  // Both ends of the half turn map to +Pi, so the wrapped range leaves out -Pi and keeps Pi.
  EXPECT_NEAR(xna::MathHelper::WrapAngle(-xna::MathHelper::Pi), xna::MathHelper::Pi, 1e-6f);
  EXPECT_NEAR(xna::MathHelper::WrapAngle(0.5f), 0.5f, 1e-7f);
}

}  // namespace
