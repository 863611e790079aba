#pragma once
// Rotation quaternion of the 2D and game side (XNA Framework definitions): (X, Y, Z) the
// vector part, W the scalar part. q1 * q2 is the Hamilton product, which applies q2 first;
// Concatenate(a, b) applies a first, then b.
#include <cmath>

#include "xna/vector3.h"

namespace xna {

struct Matrix;

struct Quaternion {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
  float W = 0.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
  constexpr Quaternion(Vector3 v, float w) : X(v.X), Y(v.Y), Z(v.Z), W(w) {}

  static const Quaternion Identity;

  float Length() const { return std::sqrt(LengthSquared()); }
  constexpr float LengthSquared() const { return X * X + Y * Y + Z * Z + W * W; }
  void Normalize() { *this = Normalize(*this); }
  void Conjugate() {
    X = -X;
    Y = -Y;
    Z = -Z;
  }

  static Quaternion Normalize(const Quaternion& q);
  static constexpr Quaternion Conjugate(const Quaternion& q) { return {-q.X, -q.Y, -q.Z, q.W}; }
  static Quaternion Inverse(const Quaternion& q);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W;
  }

  // Rotation by angle (radians) about a unit axis.
  static Quaternion CreateFromAxisAngle(Vector3 axis, float angle);
  // Roll about Z, then pitch about X, then yaw about Y.
  static Quaternion CreateFromYawPitchRoll(float yaw, float pitch, float roll);
  // The rotation of a matrix whose upper 3x3 is a pure rotation.
  static Quaternion CreateFromRotationMatrix(const Matrix& m);

  // Spherical blend along the shorter arc; nearly equal rotations blend linearly.
  static Quaternion Slerp(const Quaternion& q1, const Quaternion& q2, float amount);
  // Normalised linear blend along the shorter arc.
  static Quaternion Lerp(const Quaternion& q1, const Quaternion& q2, float amount);
  // The rotation value1 followed by value2.
  static Quaternion Concatenate(const Quaternion& value1, const Quaternion& value2);

  friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.W * b.X + a.X * b.W + (a.Y * b.Z - a.Z * b.Y), a.W * b.Y + a.Y * b.W + (a.Z * b.X - a.X * b.Z),
            a.W * b.Z + a.Z * b.W + (a.X * b.Y - a.Y * b.X), a.W * b.W - (a.X * b.X + a.Y * b.Y + a.Z * b.Z)};
  }
  friend constexpr Quaternion operator*(const Quaternion& a, float s) { return {a.X * s, a.Y * s, a.Z * s, a.W * s}; }
  friend constexpr Quaternion operator+(const Quaternion& a, const Quaternion& b) {
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z, a.W + b.W};
  }
  friend constexpr Quaternion operator-(const Quaternion& a, const Quaternion& b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z, a.W - b.W};
  }
  friend constexpr Quaternion operator-(const Quaternion& a) { return {-a.X, -a.Y, -a.Z, -a.W}; }
  friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.W == b.W;
  }
};

inline constexpr Quaternion Quaternion::Identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace xna
