/*
 * Fixes the conventions of Matrix4: sixteen floats stored row by row, the translation in the last
 * row, and products that apply the right operand first. Elements are checked by name to pin signs
 * and layout, then points are sent through the matrices to show what those signs mean in space.
 * The two Near helpers do the tolerant comparisons and report the values that differ. Later tests
 * build on the earlier conventions, for example when an inverse is multiplied back to the identity
 * or a lookat matrix is inverted into a view.
 */
#include "binding/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VantorMath::Matrix4;
using VantorMath::Vector3;
using VantorMath::Vector4;

constexpr float kPi = 3.14159265358979f;
constexpr float kEps = 1e-5f;

::testing::AssertionResult Near(const Vector4& g, Vector4 w, float eps = kEps) {
  // Success needs each difference to be within eps. A NaN fails such a comparison, so a broken
  // result cannot pass as near.
  if (std::fabs(g.x - w.x) <= eps && std::fabs(g.y - w.y) <= eps && std::fabs(g.z - w.z) <= eps &&
      std::fabs(g.w - w.w) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << g.x << ", " << g.y << ", " << g.z << ", " << g.w << ") want ("
                                       << w.x << ", " << w.y << ", " << w.z << ", " << w.w << ")";
}

::testing::AssertionResult Near(const Matrix4& g, const Matrix4& w, float eps = kEps) {
  // The test is written as not (difference <= eps) so that NaN counts as a mismatch; difference >
  // eps would let it through. The message names the element by row and column: i = 14 is printed
  // as 32.
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(g.elements()[i] - w.elements()[i]) <= eps))
      return ::testing::AssertionFailure()
             << "element " << i / 4 << i % 4 << ": got " << g.elements()[i] << " want " << w.elements()[i];
  return ::testing::AssertionSuccess();
}

// With w = 1 the last row of the matrix, the translation, is added once.
Vector4 point(float x, float y, float z) { return {x, y, z, 1.0f}; }

TEST(Matrix4, TranslateAndTranslation) {
  Matrix4 t = Matrix4::translate(1, 2, 3);
  EXPECT_EQ(t.m30(), 1.0f);
  EXPECT_EQ(t.m31(), 2.0f);
  EXPECT_EQ(t.m32(), 3.0f);
  EXPECT_EQ(t.m33(), 1.0f);
  EXPECT_TRUE(Near(t * Vector3(0, 0, 0), {1, 2, 3, 1}));
  // The host-scene form mirrors x and y.
  Vector3 p = t.translation();
  EXPECT_EQ(p.x, -1.0f);
  EXPECT_EQ(p.y, -2.0f);
  EXPECT_EQ(p.z, 3.0f);
  // A Vector4 with w = 0 is a direction: the translation does not reach it.
  EXPECT_TRUE(Near(t * Vector4(1, 1, 1, 0), {1, 1, 1, 0}));
}

TEST(Matrix4, RotationElementSigns) {
  // The same angle for all three axes, so a swapped sine or a wrong sign shows up as a different
  // element and not as a different value.
  float c = std::cos(0.5), s = std::sin(0.5);
  Matrix4 x = Matrix4::rotateX(0.5f), y = Matrix4::rotateY(0.5f), z = Matrix4::rotateZ(0.5f);
  // Minus above the diagonal for X and Z, below it for Y.
  EXPECT_FLOAT_EQ(x.m11(), c);
  EXPECT_FLOAT_EQ(x.m12(), -s);
  EXPECT_FLOAT_EQ(x.m21(), s);
  EXPECT_FLOAT_EQ(x.m22(), c);
  EXPECT_FLOAT_EQ(y.m00(), c);
  EXPECT_FLOAT_EQ(y.m02(), s);
  EXPECT_FLOAT_EQ(y.m20(), -s);
  EXPECT_FLOAT_EQ(y.m22(), c);
  EXPECT_FLOAT_EQ(z.m00(), c);
  EXPECT_FLOAT_EQ(z.m01(), -s);
  EXPECT_FLOAT_EQ(z.m10(), s);
  EXPECT_FLOAT_EQ(z.m11(), c);
  EXPECT_EQ(x.m00(), 1.0f);
  EXPECT_EQ(x.m33(), 1.0f);
  EXPECT_EQ(y.m11(), 1.0f);
  EXPECT_EQ(z.m22(), 1.0f);
}

TEST(Matrix4, RotationsOfKnownPoints) {
  struct Case {
    const char* name;
    Matrix4 m;
    Vector4 in, out;
  } cases[] = {
      {"rotateY quarter: +X to +Z", Matrix4::rotateY(kPi / 2), point(1, 0, 0), point(0, 0, 1)},
      {"rotateY quarter: +Z to -X", Matrix4::rotateY(kPi / 2), point(0, 0, 1), point(-1, 0, 0)},
      {"rotateX quarter: +Y to -Z", Matrix4::rotateX(kPi / 2), point(0, 1, 0), point(0, 0, -1)},
      {"rotateZ quarter: +X to -Y", Matrix4::rotateZ(kPi / 2), point(1, 0, 0), point(0, -1, 0)},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(c.m * c.in, c.out)) << c.name;
}

TEST(Matrix4, ProductAppliesTheRightOperandFirst) {
  Matrix4 t = Matrix4::translate(1, 0, 0), r = Matrix4::rotateY(kPi / 2);
  // Rotation first leaves the origin in place, then the move.
  EXPECT_TRUE(Near(t * r * Vector3(0, 0, 0), {1, 0, 0, 1}));
  // Move to (1, 0, 0) first, then the rotation turns it to (0, 0, 1).
  EXPECT_TRUE(Near(r * t * Vector3(0, 0, 0), {0, 0, 1, 1}));
  // In element names: (a * b)rc = sum over k of b_rk a_kc.
  Matrix4 a({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  Matrix4 b({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // The operands do not commute, so the result shows the order: m11 = 3 * 2 + 1 * 1 = 7 and m00 =
  // 1. Multiplied the other way round, m00 would be 7 instead.
  Matrix4 ab = a * b;
  EXPECT_EQ(ab.m00(), 1.0f);
  EXPECT_EQ(ab.m01(), 2.0f);
  EXPECT_EQ(ab.m10(), 3.0f);
  EXPECT_EQ(ab.m11(), 7.0f);
}

TEST(Matrix4, MatrixTimesVectorDoesNotDivideByW) {
  Matrix4 m({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 3});
  // A Vector3 enters with w = 1, so w becomes 3 * 2 + 1 * 3 = 9 and x, y and z stay undivided.
  // With w = 2 below it is 3 * 2 + 2 * 3 = 12.
  EXPECT_TRUE(Near(m * Vector3(1, 2, 3), {1, 2, 3, 9}));
  EXPECT_TRUE(Near(m * Vector4(1, 2, 3, 2), {1, 2, 3, 12}));
}

TEST(Matrix4, InverseUndoesTheMatrix) {
  EXPECT_TRUE(Near(Matrix4::inverse(Matrix4::translate(1, 2, 3)), Matrix4::translate(-1, -2, -3)));
  // A translation with two rotations, multiplied from both sides, because an inverse has to work
  // as left and as right factor.
  Matrix4 m = Matrix4::translate(4, -5, 6) * Matrix4::rotateY(0.7f) * Matrix4::rotateX(-0.4f);
  EXPECT_TRUE(Near(Matrix4::inverse(m) * m, Matrix4::identity()));
  EXPECT_TRUE(Near(m * Matrix4::inverse(m), Matrix4::identity()));
  // Not an affine short cut: a projection inverts too.
  Matrix4 p = Matrix4::perspectiveFOV(1.0f, 1.5f, 0.5f, 50.0f);
  EXPECT_TRUE(Near(Matrix4::inverse(p) * p, Matrix4::identity(), 1e-4f));
}

TEST(Matrix4, LookatIsThePlacementOfTheObserver) {
  // Standing at (2, 3, 4) facing +X with +Y up: right = cross(up, f) = -Z.
  Matrix4 l = Matrix4::lookat({2, 3, 4}, {7, 3, 4}, {0, 1, 0});
  // The rows are, in order, right, up, facing direction and position.
  EXPECT_TRUE(Near(Vector4(l.m00(), l.m01(), l.m02(), l.m03()), {0, 0, -1, 0}));
  EXPECT_TRUE(Near(Vector4(l.m10(), l.m11(), l.m12(), l.m13()), {0, 1, 0, 0}));
  EXPECT_TRUE(Near(Vector4(l.m20(), l.m21(), l.m22(), l.m23()), {1, 0, 0, 0}));
  EXPECT_TRUE(Near(Vector4(l.m30(), l.m31(), l.m32(), l.m33()), {2, 3, 4, 1}));
  // Local +z is the facing direction; the inverse (the view) puts the target on local +z.
  EXPECT_TRUE(Near(l * Vector3(0, 0, 1), {3, 3, 4, 1}));
  EXPECT_TRUE(Near(Matrix4::inverse(l) * Vector3(7, 3, 4), {0, 0, 5, 1}));
}

TEST(Matrix4, OrthoTakesTopBeforeBottom) {
  Matrix4 o = Matrix4::ortho(0, 960, 0, 540, 0, 100);
  // The arguments run left, right, top, bottom, near, far. The virtual screen's origin therefore
  // lands in the upper left corner (-1, 1), and y grows downward.
  EXPECT_TRUE(Near(o * Vector3(0, 0, 0), {-1, 1, -1, 1}));
  EXPECT_TRUE(Near(o * Vector3(960, 540, 0), {1, -1, -1, 1}));
  EXPECT_TRUE(Near(o * Vector3(480, 270, -50), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(o * Vector3(0, 0, -100), {-1, 1, 1, 1}));
  EXPECT_EQ(o.m03(), 0.0f);
  EXPECT_EQ(o.m23(), 0.0f);
}

TEST(Matrix4, PerspectiveFOV) {
  Matrix4 p = Matrix4::perspectiveFOV(kPi / 3, 16.0f / 9.0f, 1.0f, 100.0f);
  // m11 is 1 / tan(half the vertical angle): 1 / tan(30 degrees) = 1.7320508. m00 is the same
  // value divided by the aspect ratio.
  EXPECT_NEAR(p.m11(), 1.7320508f, 1e-6f);
  EXPECT_NEAR(p.m00(), 1.7320508f * 9.0f / 16.0f, 1e-6f);
  EXPECT_NEAR(p.m22(), -101.0f / 99.0f, 1e-6f);
  EXPECT_NEAR(p.m32(), -200.0f / 99.0f, 1e-6f);
  // This -1 copies -z into w, which is what makes the later division by w shrink distant things.
  EXPECT_EQ(p.m23(), -1.0f);
  EXPECT_EQ(p.m33(), 0.0f);
  EXPECT_EQ(p.m30(), 0.0f);
  // The near plane goes to depth -1, the far plane to +1, looking along -z.
  Vector4 n = p * Vector3(0, 0, -1), f = p * Vector3(0, 0, -100);
  // The product leaves the division to the caller. Near plane: z = 101/99 - 200/99 = -1 with w =
  // 1. Far plane: z = 10100/99 - 200/99 = 100 with w = 100, so 1.
  EXPECT_NEAR(n.z / n.w, -1.0f, 1e-5f);
  EXPECT_NEAR(f.z / f.w, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(n.w, 1.0f);
}

TEST(Matrix4, DefaultIsZeroAndStorageIsRowByRow) {
  Matrix4 zero;
  // A default matrix is all zeros and not the identity, so it must be filled before it is used as
  // a transform.
  for (float e : zero.elements()) EXPECT_EQ(e, 0.0f);
  Matrix4 m({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  EXPECT_EQ(m.m03(), 3.0f);
  EXPECT_EQ(m.m10(), 4.0f);
  EXPECT_EQ(m.m21(), 9.0f);
  EXPECT_EQ(m.m32(), 14.0f);
}

}  // namespace
