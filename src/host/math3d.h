#pragma once
// Small value types of the host's 3D space: left-handed, x right, y up, z forward.
// Matrices are column-major (m[column * 4 + row]) and act on column vectors, as GL expects.
// Euler angles are degrees, applied z first, then x, then y.
#include <cmath>
#include <cstdint>

namespace host {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x, y += o.y, z += o.z;
    return *this;
  }
  bool operator==(const Vec3&) const = default;
};

inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3& v) { return std::sqrt(dot(v, v)); }
inline Vec3 normalize(const Vec3& v) {
  float l = length(v);
  return l > 1e-20f ? v * (1.0f / l) : Vec3{};
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// Linear colour, components usually 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat identity() { return {}; }
  static Quat axisAngle(const Vec3& axis, float degrees);
  // Rotation about z, then x, then y (degrees).
  static Quat euler(float ex, float ey, float ez);
  // Rotation whose +z points along forward and whose +y is as close to up as it can be.
  static Quat lookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});

  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 rotate(const Vec3& v) const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  // Euler angles (degrees, each 0..360) such that euler(result) gives this rotation.
  Vec3 eulerAngles() const;
};

Quat normalize(const Quat& q);
Quat slerp(const Quat& a, const Quat& b, float t);

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  static Mat4 zero() {
    Mat4 r;
    for (float& f : r.m) f = 0;
    return r;
  }
  static Mat4 translation(const Vec3& t);
  static Mat4 scale(const Vec3& s);
  static Mat4 rotation(const Quat& q);
  static Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);
  // Left-handed view space (looking along +z) to GL clip space.
  static Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  static Mat4 ortho(float left, float right, float bottom, float top, float nearClip, float farClip);

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 transformVector(const Vec3& v) const;
  Vec3 translationPart() const { return {m[12], m[13], m[14]}; }
  Mat4 inverse() const;
  Mat4 transposed() const;
};

// Bounds as centre and half extents.
struct Bounds {
  Vec3 center;
  Vec3 extents;
};

}  // namespace host
