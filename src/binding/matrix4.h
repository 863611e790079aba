#pragma once
// The binding's 4x4 float matrix in row-vector form: a point p transforms as p' = p * M, so
// the translation lies in m30, m31, m32. The 16 floats are stored m00, m01, ..., m33, which a
// column-major, column-vector host reads as the same matrix without reordering.
#include <array>

#include "binding/vector3.h"
#include "binding/vector4.h"

namespace VantorMath {

class Matrix4 {
 public:
  // All zeros; Matrix4::identity() is the identity.
  constexpr Matrix4() = default;
  constexpr explicit Matrix4(const std::array<float, 16>& elements) : e_(elements) {}

  static Matrix4 identity();
  static Matrix4 translate(float x, float y, float z);
  // Angles in radians. The minus sign lies above the diagonal for X and Z, below it for Y.
  static Matrix4 rotateX(float r);
  static Matrix4 rotateY(float r);
  static Matrix4 rotateZ(float r);
  // General 4x4 inverse; a singular matrix gives infinities or NaN.
  static Matrix4 inverse(const Matrix4& v);
  // The placement of an observer at eye facing target (not a view matrix: its inverse is).
  static Matrix4 lookat(Vector3 eye, Vector3 target, Vector3 upvec);
  // Orthographic projection; note the order left, right, top, bottom.
  static Matrix4 ortho(float l, float r, float t, float b, int n, int f);
  // Perspective projection, fov the full vertical angle in radians; clip depth -1..1, the
  // observer looking along its own -z.
  static Matrix4 perspectiveFOV(float fov, float asp, float znear, float zfar);

  // The position in the form handed to the host scene: (-m30, -m31, m32).
  Vector3 translation() const { return {-m30(), -m31(), m32()}; }

  constexpr const std::array<float, 16>& elements() const { return e_; }

  constexpr float m00() const { return e_[0]; }
  constexpr float m01() const { return e_[1]; }
  constexpr float m02() const { return e_[2]; }
  constexpr float m03() const { return e_[3]; }
  constexpr float m10() const { return e_[4]; }
  constexpr float m11() const { return e_[5]; }
  constexpr float m12() const { return e_[6]; }
  constexpr float m13() const { return e_[7]; }
  constexpr float m20() const { return e_[8]; }
  constexpr float m21() const { return e_[9]; }
  constexpr float m22() const { return e_[10]; }
  constexpr float m23() const { return e_[11]; }
  constexpr float m30() const { return e_[12]; }
  constexpr float m31() const { return e_[13]; }
  constexpr float m32() const { return e_[14]; }
  constexpr float m33() const { return e_[15]; }

  // a * b applies b first, then a.
  friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
  // (x, y, z, 1) * mtx: the translation is included, nothing is divided by w.
  friend Vector4 operator*(const Matrix4& mtx, Vector3 vec);
  // (x, y, z, w) * mtx.
  friend Vector4 operator*(const Matrix4& mtx, const Vector4& vec);

 private:
  constexpr float at(int r, int c) const { return e_[r * 4 + c]; }
  constexpr float& at(int r, int c) { return e_[r * 4 + c]; }

  std::array<float, 16> e_{};
};

}  // namespace VantorMath
