/*
 * Builds transform, camera and projection matrices and does the arithmetic on them. Affine
 * builders start from Identity and overwrite the cells they need, while projections start from the
 * all-zero default, since a perspective matrix must keep M44 at 0. Yaw, pitch and roll go through
 * a quaternion, and Decompose turns its cleaned basis rows back into one. The determinant and
 * inverse work in double and narrow to float at the end.
 */
#include "xna/matrix.h"

#include <cmath>
#include <stdexcept>

#include "host/matrix_inverse.h"
#include "xna/quaternion.h"

namespace xna {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The comparisons are negated so that NaN, which fails every comparison, is rejected as well.
void checkDistances(float nearPlane, float farPlane) {
  if (!(nearPlane > 0.0f)) throw std::out_of_range("nearPlaneDistance must be greater than 0");
  if (!(farPlane > 0.0f)) throw std::out_of_range("farPlaneDistance must be greater than 0");
  if (!(nearPlane < farPlane)) throw std::out_of_range("nearPlaneDistance must be less than farPlaneDistance");
}

}  // namespace

float Matrix::Determinant() const {
  // Expansion by 2x2 minors of the lower two rows, in double for accuracy.
  double a = M33, b = M34, c = M43, d = M44;
  double s0 = a * d - b * c;  // 33*44 - 34*43
  // Widening one factor makes the product double before the subtraction, where float rounding
  // would hurt most when the two products nearly cancel. The six minors cover the column pairs 34,
  // 24, 23, 14, 13 and 12.
  double s1 = double(M32) * M44 - double(M34) * M42;
  double s2 = double(M32) * M43 - double(M33) * M42;
  double s3 = double(M31) * M44 - double(M34) * M41;
  double s4 = double(M31) * M43 - double(M33) * M41;
  double s5 = double(M31) * M42 - double(M32) * M41;
  return static_cast<float>(M11 * (M22 * s0 - M23 * s1 + M24 * s2) - M12 * (M21 * s0 - M23 * s3 + M24 * s4) +
                            M13 * (M21 * s1 - M22 * s3 + M24 * s5) - M14 * (M21 * s2 - M22 * s4 + M23 * s5));
}

Matrix Matrix::CreateTranslation(float x, float y, float z) {
  Matrix m = Identity;
  m.M41 = x;
  m.M42 = y;
  m.M43 = z;
  return m;
}

Matrix Matrix::CreateScale(float x, float y, float z) {
  Matrix m = Identity;
  m.M11 = x;
  m.M22 = y;
  m.M33 = z;
  return m;
}

// The second row is where the Y axis lands, so at 90 degrees Y turns to Z.
Matrix Matrix::CreateRotationX(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  Matrix m = Identity;
  m.M22 = c;
  m.M23 = s;
  m.M32 = -s;
  m.M33 = c;
  return m;
}

// The minus sign sits above the diagonal here, unlike in the X and Z rotations, because the
// positive turn takes Z to X: at 90 degrees the third row is (1, 0, 0).
Matrix Matrix::CreateRotationY(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  Matrix m = Identity;
  m.M11 = c;
  m.M13 = -s;
  m.M31 = s;
  m.M33 = c;
  return m;
}

Matrix Matrix::CreateRotationZ(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  Matrix m = Identity;
  m.M11 = c;
  m.M12 = s;
  m.M21 = -s;
  m.M22 = c;
  return m;
}

// The axis is used as given, so its length must be 1: with axis (2, 0, 0) and 90 degrees, M11
// would be 4 instead of 1.
Matrix Matrix::CreateFromAxisAngle(Vector3 axis, float angle) {
  float x = axis.X, y = axis.Y, z = axis.Z;
  float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
  Matrix m = Identity;
  m.M11 = t * x * x + c;
  m.M12 = t * x * y + s * z;
  m.M13 = t * x * z - s * y;
  m.M21 = t * x * y - s * z;
  m.M22 = t * y * y + c;
  m.M23 = t * y * z + s * x;
  m.M31 = t * x * z + s * y;
  m.M32 = t * y * z - s * x;
  m.M33 = t * z * z + c;
  return m;
}

// Expects a unit quaternion and does not normalise it. For a quarter turn about Z, Z = W = 0.7071,
// so zz and wz are 0.5, giving M11 = 0, M12 = 1 and M21 = -1, as CreateRotationZ does.
Matrix Matrix::CreateFromQuaternion(const Quaternion& q) {
  float xx = q.X * q.X, yy = q.Y * q.Y, zz = q.Z * q.Z;
  float xy = q.X * q.Y, xz = q.X * q.Z, yz = q.Y * q.Z;
  float wx = q.W * q.X, wy = q.W * q.Y, wz = q.W * q.Z;
  Matrix m = Identity;
  m.M11 = 1.0f - 2.0f * (yy + zz);
  m.M12 = 2.0f * (xy + wz);
  m.M13 = 2.0f * (xz - wy);
  m.M21 = 2.0f * (xy - wz);
  m.M22 = 1.0f - 2.0f * (xx + zz);
  m.M23 = 2.0f * (yz + wx);
  m.M31 = 2.0f * (xz + wy);
  m.M32 = 2.0f * (yz - wx);
  m.M33 = 1.0f - 2.0f * (xx + yy);
  return m;
}

Matrix Matrix::CreateFromYawPitchRoll(float yaw, float pitch, float roll) {
  return CreateFromQuaternion(Quaternion::CreateFromYawPitchRoll(yaw, pitch, roll));
}

Matrix Matrix::CreateLookAt(Vector3 cameraPosition, Vector3 cameraTarget, Vector3 cameraUpVector) {
  // z points from the target back to the camera. The two positions must differ and the up vector
  // must not be parallel to the view direction, or a zero-length vector is left to normalise.
  Vector3 z = Vector3::Normalize(cameraPosition - cameraTarget);
  Vector3 x = Vector3::Normalize(Vector3::Cross(cameraUpVector, z));
  Vector3 y = Vector3::Cross(z, x);
  // The basis goes into columns, which inverts the camera's rotation, and the last row moves the
  // camera to the origin. With the camera at (0, 0, 5) looking at the origin with Y up, M43 is -5,
  // so the target ends up 5 units down -Z.
  return {x.X,
          y.X,
          z.X,
          0.0f,
          x.Y,
          y.Y,
          z.Y,
          0.0f,
          x.Z,
          y.Z,
          z.Z,
          0.0f,
          -Vector3::Dot(x, cameraPosition),
          -Vector3::Dot(y, cameraPosition),
          -Vector3::Dot(z, cameraPosition),
          1.0f};
}

Matrix Matrix::CreateWorld(Vector3 position, Vector3 forward, Vector3 up) {
  Vector3 z = Vector3::Normalize(-forward);
  Vector3 x = Vector3::Normalize(Vector3::Cross(forward, up));
  // Unlike in CreateLookAt, this cross product uses the caller's forward, which may have any
  // non-zero length, so y must be normalised too. Up is only a hint, replaced by the perpendicular
  // y.
  Vector3 y = Vector3::Normalize(Vector3::Cross(x, forward));
  return {x.X, x.Y, x.Z, 0.0f, y.X, y.Y, y.Z, 0.0f, z.X, z.Y, z.Z, 0.0f, position.X, position.Y, position.Z, 1.0f};
}

Matrix Matrix::CreatePerspectiveFieldOfView(float fieldOfView, float aspectRatio, float nearPlaneDistance,
                                            float farPlaneDistance) {
  // The limit is compared in double, so the float nearest to pi, which lies slightly above it, is
  // refused.
  if (!(fieldOfView > 0.0f) || !(fieldOfView < kPi)) throw std::out_of_range("fieldOfView must be within (0, pi)");
  checkDistances(nearPlaneDistance, farPlaneDistance);
  float yScale = static_cast<float>(1.0 / std::tan(fieldOfView * 0.5));
  Matrix m;
  m.M11 = yScale / aspectRatio;
  m.M22 = yScale;
  // M34 = -1 puts -z into w, and the divide by w then gives the depth. For near 1 and far 100, M33
  // and M43 are both -1.0101: z = -1 gives 0/1 = 0, and z = -100 gives 100/100 = 1.
  m.M33 = farPlaneDistance / (nearPlaneDistance - farPlaneDistance);
  m.M34 = -1.0f;
  m.M43 = nearPlaneDistance * farPlaneDistance / (nearPlaneDistance - farPlaneDistance);
  return m;
}

Matrix Matrix::CreatePerspective(float width, float height, float nearPlaneDistance, float farPlaneDistance) {
  checkDistances(nearPlaneDistance, farPlaneDistance);
  Matrix m;
  // Width and height are measured on the near plane: x = width / 2 there gives clip x = near and w
  // = near, hence 1.
  m.M11 = 2.0f * nearPlaneDistance / width;
  m.M22 = 2.0f * nearPlaneDistance / height;
  m.M33 = farPlaneDistance / (nearPlaneDistance - farPlaneDistance);
  m.M34 = -1.0f;
  m.M43 = nearPlaneDistance * farPlaneDistance / (nearPlaneDistance - farPlaneDistance);
  return m;
}

// Depth is linear and w stays 1. The distances are not range-checked, so near may be zero or
// negative, but near and far must differ.
Matrix Matrix::CreateOrthographic(float width, float height, float zNearPlane, float zFarPlane) {
  Matrix m;
  m.M11 = 2.0f / width;
  m.M22 = 2.0f / height;
  m.M33 = 1.0f / (zNearPlane - zFarPlane);
  m.M43 = zNearPlane / (zNearPlane - zFarPlane);
  m.M44 = 1.0f;
  return m;
}

Matrix Matrix::CreateOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                           float zFarPlane) {
  Matrix m;
  m.M11 = 2.0f / (right - left);
  m.M22 = 2.0f / (top - bottom);
  m.M33 = 1.0f / (zNearPlane - zFarPlane);
  // Shifts the centre of the range to 0. With left 0 and right 800, M11 is 0.0025 and M41 is -1,
  // so x = 0 maps to -1 and x = 800 to 1. Passing bottom greater than top turns Y downward.
  m.M41 = (left + right) / (left - right);
  m.M42 = (top + bottom) / (bottom - top);
  m.M43 = zNearPlane / (zNearPlane - zFarPlane);
  m.M44 = 1.0f;
  return m;
}

Matrix Matrix::Transpose(const Matrix& m) {
  return {m.M11, m.M21, m.M31, m.M41, m.M12, m.M22, m.M32, m.M42,
          m.M13, m.M23, m.M33, m.M43, m.M14, m.M24, m.M34, m.M44};
}

Matrix Matrix::Invert(const Matrix& m) {
  const double a[16] = {m.M11, m.M12, m.M13, m.M14, m.M21, m.M22, m.M23, m.M24,
                        m.M31, m.M32, m.M33, m.M34, m.M41, m.M42, m.M43, m.M44};
  double r[16];
  host::invert4x4(a, r);
  auto f = [&r](int i) { return static_cast<float>(r[i]); };
  return {f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10), f(11), f(12), f(13), f(14), f(15)};
}

bool Matrix::Decompose(Vector3& scale, Quaternion& rotation, Vector3& translation) const {
  // Translation and scale are written before the check below, so they are filled in even when the
  // result is false.
  translation = Translation();
  Vector3 r0 = Right(), r1 = Up(), r2 = Backward();
  scale = {r0.Length(), r1.Length(), r2.Length()};
  // A scale this small leaves no direction to read a rotation from.
  constexpr float kTiny = 1e-6f;
  // The negated form sends NaN lengths down this path too.
  if (!(scale.X > kTiny) || !(scale.Y > kTiny) || !(scale.Z > kTiny)) {
    rotation = Quaternion::Identity;
    return false;
  }
  r0 /= scale.X;
  r1 /= scale.Y;
  r2 /= scale.Z;
  // A mirror cannot be a rotation: move it into the X scale.
  if (Vector3::Dot(Vector3::Cross(r0, r1), r2) < 0.0f) {
    // The mirrored axis cannot be recovered: a scale of (1, -1, 1) comes back as (-1, 1, 1) with a
    // half turn about Z, which multiplies out to the same matrix.
    scale.X = -scale.X;
    r0 = -r0;
  }
  Matrix m = Identity;
  m.M11 = r0.X;
  m.M12 = r0.Y;
  m.M13 = r0.Z;
  m.M21 = r1.X;
  m.M22 = r1.Y;
  m.M23 = r1.Z;
  m.M31 = r2.X;
  m.M32 = r2.Y;
  m.M33 = r2.Z;
  rotation = Quaternion::CreateFromRotationMatrix(m);
  return true;
}

// Blends cell by cell without clamping amount, so a blend of two rotations is generally not a
// rotation: halfway from Identity to a half turn about Z, M11 and M22 are 0.
Matrix Matrix::Lerp(const Matrix& a, const Matrix& b, float amount) { return a + (b - a) * amount; }

Matrix operator*(const Matrix& a, const Matrix& b) {
  return {a.M11 * b.M11 + a.M12 * b.M21 + a.M13 * b.M31 + a.M14 * b.M41,
          a.M11 * b.M12 + a.M12 * b.M22 + a.M13 * b.M32 + a.M14 * b.M42,
          a.M11 * b.M13 + a.M12 * b.M23 + a.M13 * b.M33 + a.M14 * b.M43,
          a.M11 * b.M14 + a.M12 * b.M24 + a.M13 * b.M34 + a.M14 * b.M44,
          a.M21 * b.M11 + a.M22 * b.M21 + a.M23 * b.M31 + a.M24 * b.M41,
          a.M21 * b.M12 + a.M22 * b.M22 + a.M23 * b.M32 + a.M24 * b.M42,
          a.M21 * b.M13 + a.M22 * b.M23 + a.M23 * b.M33 + a.M24 * b.M43,
          a.M21 * b.M14 + a.M22 * b.M24 + a.M23 * b.M34 + a.M24 * b.M44,
          a.M31 * b.M11 + a.M32 * b.M21 + a.M33 * b.M31 + a.M34 * b.M41,
          a.M31 * b.M12 + a.M32 * b.M22 + a.M33 * b.M32 + a.M34 * b.M42,
          a.M31 * b.M13 + a.M32 * b.M23 + a.M33 * b.M33 + a.M34 * b.M43,
          a.M31 * b.M14 + a.M32 * b.M24 + a.M33 * b.M34 + a.M34 * b.M44,
          a.M41 * b.M11 + a.M42 * b.M21 + a.M43 * b.M31 + a.M44 * b.M41,
          a.M41 * b.M12 + a.M42 * b.M22 + a.M43 * b.M32 + a.M44 * b.M42,
          a.M41 * b.M13 + a.M42 * b.M23 + a.M43 * b.M33 + a.M44 * b.M43,
          a.M41 * b.M14 + a.M42 * b.M24 + a.M43 * b.M34 + a.M44 * b.M44};
}

Matrix operator*(const Matrix& a, float s) {
  return {a.M11 * s, a.M12 * s, a.M13 * s, a.M14 * s, a.M21 * s, a.M22 * s, a.M23 * s, a.M24 * s,
          a.M31 * s, a.M32 * s, a.M33 * s, a.M34 * s, a.M41 * s, a.M42 * s, a.M43 * s, a.M44 * s};
}

Matrix operator+(const Matrix& a, const Matrix& b) {
  return {a.M11 + b.M11, a.M12 + b.M12, a.M13 + b.M13, a.M14 + b.M14, a.M21 + b.M21, a.M22 + b.M22,
          a.M23 + b.M23, a.M24 + b.M24, a.M31 + b.M31, a.M32 + b.M32, a.M33 + b.M33, a.M34 + b.M34,
          a.M41 + b.M41, a.M42 + b.M42, a.M43 + b.M43, a.M44 + b.M44};
}

Matrix operator-(const Matrix& a, const Matrix& b) { return a + (-b); }

Matrix operator-(const Matrix& a) { return a * -1.0f; }

}  // namespace xna
