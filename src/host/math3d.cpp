/*
 * Builds and converts the rotations and matrices of the host's 3D space. Quaternions come from an
 * axis and angle, Euler angles or a direction, and become matrices through Mat4::rotation, whose
 * elements eulerAngles reads back and trs scales. The order in euler, the signs in rotation and
 * the elements picked in eulerAngles therefore have to change together. Angles are degrees at the
 * interface and radians inside.
 */
#include "host/math3d.h"

#include <algorithm>

#include "host/matrix_inverse.h"

namespace host {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// fmod keeps the sign of its input, so -390 becomes -30 and then 330.
float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  return d;
}
}  // namespace

// The half angle goes in because rotate applies the quaternion twice over: 90 degrees about y
// gives (0, 0.707, 0, 0.707).
Quat Quat::axisAngle(const Vec3& axis, float degrees) {
  Vec3 n = normalize(axis);
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// The rightmost factor acts first, which gives z, then x, then y.
Quat Quat::euler(float ex, float ey, float ez) {
  return axisAngle({0, 1, 0}, ey) * axisAngle({1, 0, 0}, ex) * axisAngle({0, 0, 1}, ez);
}

// Expands q * v * inverse(q) into two cross products; this holds only for a unit quaternion.
Vec3 Quat::rotate(const Vec3& v) const {
  Vec3 u{x, y, z};
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Vec3 Quat::eulerAngles() const {
  Mat4 r = Mat4::rotation(*this);
  // With this rotation order, element (1, 2) is minus the sine of the x angle. Rounding can push
  // it just past 1, where asin would return NaN, hence the clamp.
  float sx = std::clamp(-r.at(1, 2), -1.0f, 1.0f);
  float ax = std::asin(sx);
  float ay, az;
  // Within about a quarter degree of x = 90 or -90, y and z turn about the same axis and the usual
  // atan2 arguments approach zero. The whole turn is then given to y, with z = 0.
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(r.at(0, 2), r.at(2, 2));
    az = std::atan2(r.at(1, 0), r.at(1, 1));
  } else {
    ay = std::atan2(-r.at(2, 0), r.at(0, 0));
    az = 0;
  }
  return {wrapDegrees(ax * kRadToDeg), wrapDegrees(ay * kRadToDeg), wrapDegrees(az * kRadToDeg)};
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = normalize(forward);
  if (length(f) == 0) return {};
  Vec3 r = cross(up, f);
  if (length(r) < 1e-6f) {
    // Up parallel to forward: any perpendicular will do.
    r = cross(std::fabs(f.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, f);
  }
  r = normalize(r);
  Vec3 u = cross(f, r);
  // Rotation matrix with columns r, u, f, converted to a quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times the component it takes from the diagonal, so the choice
  // keeps s well away from zero. Identity has trace 3, s = 4 and w = 1; a half turn about y has
  // trace -1 and takes the m11 branch, with s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return normalize(q);
}

Quat normalize(const Quat& q) {
  float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero quaternion becomes the identity, whereas a zero vector stays zero.
  if (l < 1e-20f) return {};
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Quat slerp(const Quat& a, const Quat& b0, float t) {
  Quat b = b0;
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
  if (d < 0) {
    d = -d;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  // Nearly equal rotations would divide by a sine close to zero, so they are blended linearly and
  // normalized.
  if (d > 0.9995f) {
    return normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Mat4 Mat4::translation(const Vec3& t) {
  Mat4 r;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
  return r;
}

Mat4 Mat4::scale(const Vec3& s) {
  Mat4 r;
  r.m[0] = s.x, r.m[5] = s.y, r.m[10] = s.z;
  return r;
}

Mat4 Mat4::rotation(const Quat& q) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.at(0, 0) = 1 - 2 * (yy + zz), r.at(0, 1) = 2 * (xy - wz), r.at(0, 2) = 2 * (xz + wy);
  r.at(1, 0) = 2 * (xy + wz), r.at(1, 1) = 1 - 2 * (xx + zz), r.at(1, 2) = 2 * (yz - wx);
  r.at(2, 0) = 2 * (xz - wy), r.at(2, 1) = 2 * (yz + wx), r.at(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

// Equals translation * rotation * scale: scaling the columns applies s before the turn, and t is
// written last, unscaled.
Mat4 Mat4::trs(const Vec3& t, const Quat& q, const Vec3& s) {
  Mat4 r = rotation(q);
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
  return r;
}

// The bottom row copies view z into w, so the later divide shrinks distant things. With n = 1 and
// f = 3, the depth row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float n, float f) {
  Mat4 r = zero();
  float c = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
  r.at(0, 0) = c / aspect;
  r.at(1, 1) = c;
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2 * f * n / (f - n);
  r.at(3, 2) = 1;
  return r;
}

Mat4 Mat4::ortho(float l, float rt, float b, float t, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 2 / (rt - l);
  r.at(1, 1) = 2 / (t - b);
  r.at(2, 2) = 2 / (f - n);
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r = zero();
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rw, k) * o.at(k, c);
      r.at(rw, c) = s;
    }
  return r;
}

// Ignores the bottom row and does no divide by w, so it suits affine matrices, not a perspective
// one.
Vec3 Mat4::transformPoint(const Vec3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::transformVector(const Vec3& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::transposed() const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) r.at(rw, c) = at(c, rw);
  return r;
}

Mat4 Mat4::inverse() const {
  double a[16], inv[16];
  for (int i = 0; i < 16; ++i) a[i] = m[i];
  // A singular matrix has no inverse: the host answers with all zeros.
  if (invert4x4(a, inv) == 0) return zero();
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i]);
  return r;
}

}  // namespace host
