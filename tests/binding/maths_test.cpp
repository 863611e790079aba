/*
 * Pins down the arithmetic of the binding's small value types and their conversion to and from the
 * xna types. The vector tests work through operators and indexers with hand-computed results,
 * including the NaN cases; the conversion tests carry the same values across and compare element
 * by element. The headset functions are checked for the neutral answers they give when no headset
 * is ready. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "binding/color.h"
#include "binding/math_convert.h"
#include "binding/rectangle.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "binding/vector4.h"
#include "binding/vr_func.h"

namespace {

using VantorMath::Vector2;
using VantorMath::Vector3;
using VantorMath::Vector4;

TEST(VantorVector3, IndexerReadsNaNAndIgnoresWritesOutOfRange) {
  Vector3 v(1, 2, 3);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], 2.0f);
  EXPECT_EQ(v[2], 3.0f);
  // An index outside 0 to 2 reads as NaN, through the const indexer as well as the writable one.
  EXPECT_TRUE(std::isnan(v[3]));
  EXPECT_TRUE(std::isnan(v[-1]));
  const Vector3& cv = v;
  EXPECT_TRUE(std::isnan(cv[3]));
  // An assignment through a bad index must still compile and run, yet leave x, y and z as they
  // were; set follows the same rule.
  v[3] = 9.0f;
  v[-1] = 9.0f;
  v.set(7, 9.0f);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, 3.0f);
  v[1] = 5.0f;
  v.set(2, 6.0f);
  EXPECT_EQ(v.y, 5.0f);
  EXPECT_EQ(v.z, 6.0f);
}

TEST(VantorVector3, ProductsLengthAndNormalize) {
  Vector3 c = Vector3::crossProduct({1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(c.x, -3.0f);
  EXPECT_EQ(c.y, 6.0f);
  EXPECT_EQ(c.z, -3.0f);
  EXPECT_EQ(Vector3::dotProduct({1, 2, 3}, {4, -5, 6}), 12.0f);
  EXPECT_EQ(Vector3(2, 3, 6).length(), 7.0f);
  Vector3 n = Vector3::normalize({0, 3, 4});
  EXPECT_FLOAT_EQ(n.y, 0.6f);
  EXPECT_FLOAT_EQ(n.z, 0.8f);
  // There is no fallback for a zero vector: 0 / 0 makes each component NaN, so a caller that may
  // pass one has to test for it.
  Vector3 z = Vector3::normalize({0, 0, 0});
  EXPECT_TRUE(std::isnan(z.x) && std::isnan(z.y) && std::isnan(z.z));
  Vector3 all(2.5f);
  EXPECT_EQ(all.z, 2.5f);
  // Worked through: (0, 1, 2) * 2 / 4 = (0, 0.5, 1).
  Vector3 d = (Vector3(1, 2, 3) - Vector3(1, 1, 1)) * 2.0f / 4.0f;
  EXPECT_EQ(d.y, 0.5f);
  EXPECT_EQ((-d).z, -1.0f);
}

TEST(VantorVector, TwoAndFourComponentOperators) {
  Vector2 a = Vector2(1, 2) + 3.0f;
  EXPECT_EQ(a.x, 4.0f);
  EXPECT_EQ(a.y, 5.0f);
  Vector2 b = Vector2(1, 2) - 3.0f;
  EXPECT_EQ(b.x, -2.0f);
  Vector2 c = Vector2(6, 8) / Vector2(2, 4);
  EXPECT_EQ(c.y, 2.0f);
  EXPECT_EQ((-c).x, -3.0f);

  Vector4 p(1, 2, 3, 4), q(2);
  // Products are taken component by component: x = 1 * 2 + 1 - 1 = 2 and w = 4 * 2 + 4 - 1 = 11.
  Vector4 r = p * q + p - Vector4(1);
  EXPECT_EQ(r.x, 2.0f);
  EXPECT_EQ(r.w, 11.0f);
  Vector4 s = p / 2.0f * 3.0f;
  EXPECT_EQ(s.y, 3.0f);
  Vector3 xyz = p.getXYZ();
  EXPECT_EQ(xyz.z, 3.0f);
  EXPECT_EQ(p.w, 4.0f);  // operands unchanged
}

TEST(VantorRectangle, EdgesGrowDownward) {
  VantorMath::Rectangle r(10, 20, 30, 40);
  EXPECT_EQ(r.Left(), 10.0f);
  EXPECT_EQ(r.Top(), 20.0f);
  // The constructor takes position and size, so the far edges are sums: 10 + 30 and 20 + 40.
  EXPECT_EQ(r.Right(), 40.0f);
  EXPECT_EQ(r.Bottom(), 60.0f);
}

TEST(VantorColor, WhiteAndConstructorOrder) {
  EXPECT_EQ(VantorGfx::Color::White.r, 1.0f);
  EXPECT_EQ(VantorGfx::Color::White.a, 1.0f);
  VantorGfx::Color c(0.1f, 0.2f, 0.3f, 1.5f);  // not clamped
  EXPECT_EQ(c.g, 0.2f);
  EXPECT_EQ(c.a, 1.5f);
  VantorGfx::Color none;
  EXPECT_EQ(none.a, 0.0f);
}

TEST(VantorVr, NoHeadsetIsEverReady) {
  EXPECT_FALSE(VantorVr::Func::IsReady());
  EXPECT_EQ(VantorVr::Func::GetHmdPosePos().x, 0.0f);
  EXPECT_EQ(VantorVr::Func::GetHmdPoseDirection().z, 0.0f);
  EXPECT_EQ(VantorVr::Func::GetHmdRotateY(), 0.0f);
  EXPECT_EQ(VantorVr::Func::GetHmdPoseRotateMatrix().elements(), VantorMath::Matrix4::identity().elements());
  EXPECT_EQ(VantorVr::Func::GetProjectionMatrix(1).elements(), VantorMath::Matrix4::identity().elements());
  EXPECT_EQ(VantorVr::Func::GetProjectionMatrix(VantorVr::EyeType::Left).elements(),
            VantorMath::Matrix4::identity().elements());
  EXPECT_EQ(static_cast<int>(VantorVr::EyeType::Right), 1);
  // Unlike the queries above, which answer zero or identity, the view matrix throws without a
  // headset, so callers must ask IsReady first.
  EXPECT_THROW(VantorVr::Func::GetViewMatrix(VantorVr::EyeType::Left, {0, 1, 0}, {}, VantorMath::Matrix4::identity()),
               std::logic_error);
}

TEST(MathConvert, ComponentsPassUnchangedAndBytesBecomeFractions) {
  Vector3 v = VantorMath::fromXna(xna::Vector3(-1, 2, 3));
  EXPECT_EQ(v.x, -1.0f);
  EXPECT_EQ(v.z, 3.0f);
  EXPECT_EQ(VantorMath::toXna(Vector2(4, 5)), xna::Vector2(4, 5));
  EXPECT_EQ(VantorMath::toXna(Vector4(1, 2, 3, 4)), xna::Vector4(1, 2, 3, 4));
  VantorMath::Rectangle r = VantorMath::fromXna(xna::Rectangle(1, 2, 3, 4));
  EXPECT_EQ(r.Bottom(), 6.0f);

  // Both families keep the translation in the last row: M41 is m30.
  VantorMath::Matrix4 m = VantorMath::fromXna(xna::Matrix::CreateTranslation(7, 8, 9));
  EXPECT_EQ(m.m30(), 7.0f);
  EXPECT_EQ(m.m32(), 9.0f);
  xna::Matrix numbered(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  VantorMath::Matrix4 n = VantorMath::fromXna(numbered);
  // The names here count from 0 and the xna names from 1: row 1, column 2 is element 1 * 4 + 2 = 6
  // of the list, which holds 7.
  EXPECT_EQ(n.m12(), 7.0f);   // M23
  EXPECT_EQ(n.m21(), 10.0f);  // M32
  EXPECT_EQ(VantorMath::toXna(n), numbered);

  VantorGfx::Color c = VantorGfx::fromXna(xna::Color(255, 0, 51, 102));
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.0f);
  EXPECT_FLOAT_EQ(c.b, 0.2f);
  EXPECT_FLOAT_EQ(c.a, 0.4f);
  // Going to bytes clamps first, then rounds: 1.5 becomes 255, -0.2 becomes 0, and 0.5 * 255 =
  // 127.5 becomes 128.
  EXPECT_EQ(VantorGfx::toXna(VantorGfx::Color(1.5f, -0.2f, 0.5f, 1.0f)), xna::Color(255, 0, 128, 255));
}

}  // namespace
