/*
 * Builds 4x4 transforms for row vectors, then combines, inverts and applies them. The builders
 * start from identity() or from the all-zero default matrix and overwrite the elements they need
 * through at(row, column). Results are returned by value, so the functions share no state. The
 * vector operators hand back a Vector4 whose w the caller still has to divide by after a
 * projection.
 */
#include "binding/matrix4.h"

#include <cmath>

#include "host/matrix_inverse.h"

namespace VantorMath {

Matrix4 Matrix4::identity() { return Matrix4({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); }

Matrix4 Matrix4::translate(float x, float y, float z) {
  Matrix4 m = identity();
  m.at(3, 0) = x;
  m.at(3, 1) = y;
  m.at(3, 2) = z;
  return m;
}

Matrix4 Matrix4::rotateX(float r) {
  float c = static_cast<float>(std::cos(static_cast<double>(r)));
  float s = static_cast<float>(std::sin(static_cast<double>(r)));
  Matrix4 m = identity();
  m.at(1, 1) = c;
  // With row vectors this sign turns +y towards -z for a positive angle: at a quarter turn (0, 1,
  // 0) becomes (0, 0, -1).
  m.at(1, 2) = -s;
  m.at(2, 1) = s;
  m.at(2, 2) = c;
  return m;
}

Matrix4 Matrix4::rotateY(float r) {
  float c = static_cast<float>(std::cos(static_cast<double>(r)));
  float s = static_cast<float>(std::sin(static_cast<double>(r)));
  Matrix4 m = identity();
  m.at(0, 0) = c;
  m.at(0, 2) = s;
  m.at(2, 0) = -s;
  m.at(2, 2) = c;
  return m;
}

Matrix4 Matrix4::rotateZ(float r) {
  float c = static_cast<float>(std::cos(static_cast<double>(r)));
  float s = static_cast<float>(std::sin(static_cast<double>(r)));
  Matrix4 m = identity();
  m.at(0, 0) = c;
  m.at(0, 1) = -s;
  m.at(1, 0) = s;
  m.at(1, 1) = c;
  return m;
}

Matrix4 Matrix4::inverse(const Matrix4& v) {
  double a[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r * 4 + c] = v.at(r, c);
  double inv[16];
  host::invert4x4(a, inv);
  Matrix4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(inv[r * 4 + c]);
  return out;
}

Matrix4 Matrix4::lookat(Vector3 eye, Vector3 target, Vector3 upvec) {
  Vector3 f = Vector3::normalize(target - eye);
  // upvec must not be parallel to f, since their cross product would then have no direction. f and
  // right are perpendicular and of unit length, so u below needs no normalizing.
  Vector3 right = Vector3::normalize(Vector3::crossProduct(upvec, f));
  Vector3 u = Vector3::crossProduct(f, right);
  return Matrix4(
      {right.x, right.y, right.z, 0.0f, u.x, u.y, u.z, 0.0f, f.x, f.y, f.z, 0.0f, eye.x, eye.y, eye.z, 1.0f});
}

Matrix4 Matrix4::ortho(float l, float r, float t, float b, int n, int f) {
  float fn = static_cast<float>(n), ff = static_cast<float>(f);
  Matrix4 m;
  m.at(0, 0) = 2.0f / (r - l);
  m.at(1, 1) = 2.0f / (t - b);
  m.at(2, 2) = -2.0f / (ff - fn);
  // The offset centres the box: with l = 0 and r = 800, x = 800 gives 2 - 1 = 1 and x = 0 gives
  // -1.
  m.at(3, 0) = -(r + l) / (r - l);
  m.at(3, 1) = -(t + b) / (t - b);
  m.at(3, 2) = -(ff + fn) / (ff - fn);
  m.at(3, 3) = 1.0f;
  return m;
}

Matrix4 Matrix4::perspectiveFOV(float fov, float asp, float znear, float zfar) {
  float k = 1.0f / std::tan(fov / 2.0f);
  Matrix4 m;
  m.at(0, 0) = k / asp;
  m.at(1, 1) = k;
  m.at(2, 2) = -(zfar + znear) / (zfar - znear);
  // Puts -z into w. At z = -znear the clip z is -znear and w is znear, so the depth after the
  // divide is -1; this needs m33 left at 0.
  m.at(2, 3) = -1.0f;
  m.at(3, 2) = -2.0f * zfar * znear / (zfar - znear);
  return m;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  // b applies first: in row-vector names the ordinary product b x a.
  Matrix4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += b.at(r, k) * a.at(k, c);
      m.at(r, c) = sum;
    }
  return m;
}

Vector4 operator*(const Matrix4& mtx, Vector3 vec) { return mtx * Vector4(vec.x, vec.y, vec.z, 1.0f); }

Vector4 operator*(const Matrix4& mtx, const Vector4& vec) {
  float p[4] = {vec.x, vec.y, vec.z, vec.w};
  float out[4];
  for (int c = 0; c < 4; ++c)
    out[c] = p[0] * mtx.at(0, c) + p[1] * mtx.at(1, c) + p[2] * mtx.at(2, c) + p[3] * mtx.at(3, c);
  return {out[0], out[1], out[2], out[3]};
}

}  // namespace VantorMath
