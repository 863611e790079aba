/*
 * Checks matrix construction and algebra by sending known points through the results. Vectors are
 * rows, so in a product the left operand acts first, and the composed expectations here depend on
 * that order. Space is right-handed and cameras look down -Z, with projected depth running from 0
 * at the near plane to 1 at the far plane. Expected values come from hand-worked cases or from
 * identities, such as a matrix times its inverse. Failure behaviour differs by operation: bad
 * projection arguments throw, a singular inverse gives non-finite elements, and Decompose returns
 * false.
 */
#include "xna/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "xna/math_helper.h"
#include "xna/quaternion.h"
#include "xna/approx.h"

namespace {

using xna::Matrix;
using xna::Quaternion;
using xna::Vector3;
using xna::Vector4;
using xna_test::Near;

constexpr float kHalfPi = xna::MathHelper::PiOver2;

// Right-handed, counter-clockwise rotations of row vectors, worked out from the right-hand rule.
TEST(XnaMatrix, AxisRotationsTurnCounterClockwise) {
  struct Case {
    const char* name;
    Matrix m;
    Vector3 in, out;
  } cases[] = {
      {"X turns +Y to +Z", Matrix::CreateRotationX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
      {"X turns +Z to -Y", Matrix::CreateRotationX(kHalfPi), {0, 0, 1}, {0, -1, 0}},
      {"Y turns +Z to +X", Matrix::CreateRotationY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
      {"Y turns +X to -Z", Matrix::CreateRotationY(kHalfPi), {1, 0, 0}, {0, 0, -1}},
      {"Z turns +X to +Y", Matrix::CreateRotationZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
      {"Z turns +Y to -X", Matrix::CreateRotationZ(kHalfPi), {0, 1, 0}, {-1, 0, 0}},
      {"axis (1,1,1) by 120 degrees cycles X to Y",
       Matrix::CreateFromAxisAngle(Vector3::Normalize({1, 1, 1}), 2.0f * xna::MathHelper::Pi / 3.0f),
       {1, 0, 0},
       {0, 1, 0}},
      {"axis Z by 90 degrees as CreateRotationZ",
       Matrix::CreateFromAxisAngle(Vector3::UnitZ, kHalfPi),
       {1, 0, 0},
       {0, 1, 0}},
  };
  // The comparison needs a tolerance because the float kHalfPi is not exactly a quarter turn, so
  // its cosine is tiny but not zero.
  for (const auto& c : cases) EXPECT_TRUE(Near(Vector3::Transform(c.in, c.m), c.out)) << c.name;
}

TEST(XnaMatrix, ProductAppliesLeftOperandFirst) {
  Matrix rz = Matrix::CreateRotationZ(kHalfPi);
  Matrix t = Matrix::CreateTranslation(1, 0, 0);
  // Rotate (1,0,0) to (0,1,0), then move by +X.
  EXPECT_TRUE(Near(Vector3::Transform({1, 0, 0}, rz * t), {1, 1, 0}));
  // Move to (2,0,0), then rotate to (0,2,0).
  EXPECT_TRUE(Near(Vector3::Transform({1, 0, 0}, t * rz), {0, 2, 0}));
}

TEST(XnaMatrix, TransformAndTransformNormal) {
  Matrix m = Matrix::CreateScale(2, 3, 4) * Matrix::CreateTranslation(10, 20, 30);
  // Scaling comes first and the offset is added unscaled: 1 * 2 + 10 = 12. The reverse order would
  // give 22.
  EXPECT_TRUE(Near(Vector3::Transform({1, 1, 1}, m), {12, 23, 34}));
  // Normals skip the translation. A Vector4 with w = 0 does the same, while a Vector3 turned into
  // a Vector4 is given w = 1 and is moved.
  EXPECT_TRUE(Near(Vector3::TransformNormal({1, 1, 1}, m), {2, 3, 4}));
  EXPECT_TRUE(Near(xna::Vector2::Transform({1, 1}, m), {12, 23}));
  EXPECT_TRUE(Near(xna::Vector2::TransformNormal({1, 1}, m), {2, 3}));
  EXPECT_TRUE(Near(Vector4::Transform(Vector4(1, 1, 1, 0), m), {2, 3, 4, 0}));
  EXPECT_TRUE(Near(Vector4::Transform(Vector3(1, 1, 1), m), {12, 23, 34, 1}));
  EXPECT_TRUE(Near(m.Translation(), {10, 20, 30}));
}

TEST(XnaMatrix, LookAtPutsTheTargetOnMinusZ) {
  // Eye on +X looking at the origin: the camera's right is world -Z.
  Matrix view = Matrix::CreateLookAt({10, 0, 0}, {0, 0, 0}, Vector3::Up);
  // The target lies 10 units ahead of the eye, and ahead is -Z in view space. The eye itself maps
  // to the origin.
  EXPECT_TRUE(Near(Vector3::Transform({0, 0, 0}, view), {0, 0, -10}));
  EXPECT_TRUE(Near(Vector3::Transform({10, 0, 0}, view), {0, 0, 0}));
  EXPECT_TRUE(Near(Vector3::Transform({0, 0, -1}, view), {1, 0, -10}));
  EXPECT_TRUE(Near(Vector3::Transform({10, 2, 0}, view), {0, 2, 0}));
}

TEST(XnaMatrix, PerspectiveFieldOfViewMapsNearToZeroAndFarToOne) {
  // fov 90 degrees: y scale 1; aspect 2: x scale 0.5; near 1, far 101.
  Matrix p = Matrix::CreatePerspectiveFieldOfView(kHalfPi, 2.0f, 1.0f, 101.0f);
  EXPECT_NEAR(p.M11, 0.5f, 1e-6f);
  EXPECT_NEAR(p.M22, 1.0f, 1e-6f);
  // M33 is far / (near - far) = 101 / -100 = -1.01. M43 is near times that, which is the same
  // number only because near is 1.
  EXPECT_NEAR(p.M33, -1.01f, 1e-6f);
  EXPECT_NEAR(p.M43, -1.01f, 1e-6f);
  // This element puts -z into w, which is what makes the later divide shrink distant points. With
  // M44 at 0, w is the depth alone.
  EXPECT_EQ(p.M34, -1.0f);
  EXPECT_EQ(p.M44, 0.0f);
  // The top-right corner of the near plane.
  EXPECT_TRUE(Near(Vector4::Transform(Vector3(2, 1, -1), p), {1, 1, 0, 1}));
  Vector4 far = Vector4::Transform(Vector3(0, 0, -101), p);
  // Depth reads as 0 to 1 only after dividing by w. At z = -101, Z is 102.01 - 1.01 = 101 and W is
  // 101, giving 1.
  EXPECT_NEAR(far.Z / far.W, 1.0f, 1e-5f);
}

TEST(XnaMatrix, PerspectiveRejectsBadArguments) {
  // The rejected cases are a zero field of view, one above pi, a zero near distance, a negative
  // far distance, near equal to far, and near beyond far.
  EXPECT_THROW(Matrix::CreatePerspectiveFieldOfView(0.0f, 1, 1, 10), std::out_of_range);
  EXPECT_THROW(Matrix::CreatePerspectiveFieldOfView(3.2f, 1, 1, 10), std::out_of_range);
  EXPECT_THROW(Matrix::CreatePerspectiveFieldOfView(1.0f, 1, 0, 10), std::out_of_range);
  EXPECT_THROW(Matrix::CreatePerspectiveFieldOfView(1.0f, 1, 1, -10), std::out_of_range);
  EXPECT_THROW(Matrix::CreatePerspectiveFieldOfView(1.0f, 1, 10, 10), std::out_of_range);
  EXPECT_THROW(Matrix::CreatePerspective(1, 1, 10, 1), std::out_of_range);
}

TEST(XnaMatrix, OrthographicOffCenterForAScreen) {
  // left 0, right 960, bottom 540, top 0: screen pixels with y down.
  Matrix o = Matrix::CreateOrthographicOffCenter(0, 960, 540, 0, 0, 1);
  // Passing bottom = 540 and top = 0 flips Y, so the pixel origin lands at the top left of clip
  // space, (-1, 1). Depth runs along -Z, so z = -1 maps to 1.
  EXPECT_TRUE(Near(Vector3::Transform({0, 0, 0}, o), {-1, 1, 0}));
  EXPECT_TRUE(Near(Vector3::Transform({960, 540, 0}, o), {1, -1, 0}));
  EXPECT_TRUE(Near(Vector3::Transform({480, 270, -1}, o), {0, 0, 1}));
  Matrix centred = Matrix::CreateOrthographic(960, 540, 0, 1);
  // The centred form keeps Y up: -270 is the bottom edge and maps to -1, with no flip.
  EXPECT_TRUE(Near(Vector3::Transform({480, -270, -1}, centred), {1, -1, 1}));
}

TEST(XnaMatrix, InvertUndoesTheMatrix) {
  EXPECT_TRUE(Near(Matrix::Invert(Matrix::CreateTranslation(1, 2, 3)), Matrix::CreateTranslation(-1, -2, -3)));
  EXPECT_TRUE(Near(Matrix::Invert(Matrix::CreateScale(2, 4, 8)), Matrix::CreateScale(0.5f, 0.25f, 0.125f)));
  // Uneven scale, two rotations and a translation together fill the affine part, so an inverse
  // that handles only simple matrices would not pass.
  Matrix m = Matrix::CreateScale(2, 3, 4) * Matrix::CreateRotationX(0.3f) * Matrix::CreateRotationY(-1.1f) *
             Matrix::CreateTranslation(5, -6, 7);
  // Both orders are checked, since matrix products do not commute in general.
  EXPECT_TRUE(Near(Matrix::Invert(m) * m, Matrix::Identity));
  EXPECT_TRUE(Near(m * Matrix::Invert(m), Matrix::Identity));
  // A projection is not affine: the general inverse still undoes it.
  Matrix p = Matrix::CreatePerspectiveFieldOfView(1.0f, 1.5f, 0.5f, 50.0f);
  EXPECT_TRUE(Near(Matrix::Invert(p) * p, Matrix::Identity, 1e-4f));
  // A singular matrix yields non-finite elements rather than a made-up inverse.
  Matrix singular = Matrix::CreateScale(1, 0, 1);
  EXPECT_FALSE(std::isfinite(Matrix::Invert(singular).M22));
}

TEST(XnaMatrix, DeterminantAndTranspose) {
  // The determinant is the volume factor: 2 * 3 * 4 = 24 for the scale, and 1 for a rotation.
  EXPECT_FLOAT_EQ(Matrix::CreateScale(2, 3, 4).Determinant(), 24.0f);
  EXPECT_NEAR(Matrix::CreateRotationY(0.7f).Determinant(), 1.0f, 1e-6f);
  Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  Matrix t = Matrix::Transpose(m);
  // Elements swap across the diagonal: M12 takes the old M21, 5, and M41 takes the old M14, 4.
  // Sixteen distinct values make a misplaced element show.
  EXPECT_EQ(t.M12, 5.0f);
  EXPECT_EQ(t.M41, 4.0f);
  EXPECT_EQ(t.M34, 15.0f);
  EXPECT_EQ(Matrix::Transpose(t), m);
}

TEST(XnaMatrix, DecomposeSplitsAComposedMatrix) {
  // Scale, rotation, translation is the order in which Decompose splits a matrix. With the
  // rotation before an uneven scale, these parts would not come back.
  Matrix m = Matrix::CreateScale(2, 3, 4) * Matrix::CreateRotationY(kHalfPi) * Matrix::CreateTranslation(5, 6, 7);
  Vector3 scale, translation;
  Quaternion rotation;
  // The outputs are only worth comparing if the split succeeded, so a false result ends the test
  // here.
  ASSERT_TRUE(m.Decompose(scale, rotation, translation));
  EXPECT_TRUE(Near(scale, {2, 3, 4}));
  EXPECT_TRUE(Near(translation, {5, 6, 7}));
  float h = std::sqrt(0.5f);  // sin and cos of 45 degrees
  EXPECT_TRUE(Near(rotation, {0, h, 0, h}));

  // A mirror goes into the X scale; the rotation stays proper.
  ASSERT_TRUE(Matrix::CreateScale(-1, 1, 1).Decompose(scale, rotation, translation));
  EXPECT_TRUE(Near(scale, {-1, 1, 1}));
  EXPECT_TRUE(Near(rotation, Quaternion::Identity));

  // A flattened matrix has no rotation to read.
  rotation = {1, 2, 3, 4};
  EXPECT_FALSE(
      (Matrix::CreateScale(1, 0, 1) * Matrix::CreateTranslation(1, 2, 3)).Decompose(scale, rotation, translation));
  EXPECT_EQ(rotation, Quaternion::Identity);
  EXPECT_TRUE(Near(translation, {1, 2, 3}));
}

TEST(XnaMatrix, YawPitchRollAppliesRollThenPitchThenYaw) {
  // Pitch first turns +Y to +Z, then yaw turns +Z to +X.
  EXPECT_TRUE(Near(Vector3::Transform({0, 1, 0}, Matrix::CreateFromYawPitchRoll(kHalfPi, kHalfPi, 0)), {1, 0, 0}));
  // Roll first turns +X to +Y, which yaw leaves in place.
  EXPECT_TRUE(Near(Vector3::Transform({1, 0, 0}, Matrix::CreateFromYawPitchRoll(kHalfPi, 0, kHalfPi)), {0, 1, 0}));
  // With two angles at zero, the result must reduce to the single-axis rotation, which ties yaw to
  // Y, pitch to X and roll to Z.
  EXPECT_TRUE(Near(Matrix::CreateFromYawPitchRoll(0.4f, 0, 0), Matrix::CreateRotationY(0.4f)));
  EXPECT_TRUE(Near(Matrix::CreateFromYawPitchRoll(0, 0.4f, 0), Matrix::CreateRotationX(0.4f)));
  EXPECT_TRUE(Near(Matrix::CreateFromYawPitchRoll(0, 0, 0.4f), Matrix::CreateRotationZ(0.4f)));
}

TEST(XnaMatrix, WorldPlacesMinusZAlongForward) {
  Matrix w = Matrix::CreateWorld({1, 2, 3}, {1, 0, 0}, Vector3::Up);
  EXPECT_TRUE(Near(w.Forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(w.Up(), {0, 1, 0}));
  // Right is forward cross up: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
  EXPECT_TRUE(Near(w.Right(), {0, 0, 1}));
  // Two units along local -Z become two units along forward from the position: (1 + 2, 2, 3).
  EXPECT_TRUE(Near(Vector3::Transform({0, 0, -2}, w), {3, 2, 3}));
}

}  // namespace
