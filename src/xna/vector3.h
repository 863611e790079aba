/*
 * Supplies 3D vector arithmetic, the type that rays and the four-component vector build on. It
 * extends the pattern of Vector2: compound operators do the component work, binary operators call
 * them on a copy, and lengths and distances are roots of the squared forms. Cross and the named
 * direction constants fix the handedness that callers rely on. Transforms by matrix or quaternion
 * are only declared here, so this header needs no definition of either type.
 */
#pragma once
// Three-component float vector of the 2D and game side (XNA Framework definitions:
// right-handed, forward is -Z).
#include <cmath>

#include "xna/vector2.h"

namespace xna {

struct Matrix;
struct Quaternion;

struct Vector3 {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z) : X(x), Y(y), Z(z) {}
  constexpr explicit Vector3(float value) : X(value), Y(value), Z(value) {}
  // Lifts a 2D vector to the given depth; Vector2's quaternion transform spells out the same step
  // with z = 0.
  constexpr Vector3(Vector2 xy, float z) : X(xy.X), Y(xy.Y), Z(z) {}

  static const Vector3 Zero;
  static const Vector3 One;
  static const Vector3 UnitX;
  static const Vector3 UnitY;
  static const Vector3 UnitZ;
  // Named directions share values with the unit axes where they are positive: Up is UnitY, Right
  // is UnitX and Backward is UnitZ, while Forward is the negative Z axis.
  static const Vector3 Up;
  static const Vector3 Down;
  static const Vector3 Right;
  static const Vector3 Left;
  static const Vector3 Forward;
  static const Vector3 Backward;

  float Length() const { return std::sqrt(LengthSquared()); }
  // Avoids the square root, which is enough for comparing lengths and for the ray tests.
  constexpr float LengthSquared() const { return X * X + Y * Y + Z * Z; }
  // A zero vector becomes NaN, as the framework's own normalise gives.
  void Normalize() { *this = Normalize(*this); }

  static Vector3 Normalize(Vector3 v) {
    // For a zero vector inv is infinite, and 0 times infinity is NaN in each component.
    float inv = 1.0f / v.Length();
    return {v.X * inv, v.Y * inv, v.Z * inv};
  }
  // Positive when the vectors point the same general way, 0 when perpendicular, negative when
  // opposed; the sphere test of Ray uses that sign to drop rays that move away.
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
  // Order matters, as swapping the arguments flips the sign. UnitX with UnitY gives (0, 0, 1),
  // which is UnitZ, and Right with Forward gives Up.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
  }
  static float Distance(Vector3 a, Vector3 b) { return std::sqrt(DistanceSquared(a, b)); }
  static constexpr float DistanceSquared(Vector3 a, Vector3 b) {
    return (a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z);
  }
  // The amount is not limited, so values outside 0..1 extrapolate along the line through a and b.
  // At 1 the result can miss b by a rounding error, as b is reached through a + (b - a).
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float amount) {
    return {a.X + (b.X - a.X) * amount, a.Y + (b.Y - a.Y) * amount, a.Z + (b.Z - a.Z) * amount};
  }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y, a.Z < b.Z ? a.Z : b.Z};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.X > b.X ? a.X : b.X, a.Y > b.Y ? a.Y : b.Y, a.Z > b.Z ? a.Z : b.Z};
  }
  // Works per component with min applied last, so min wins where the limits cross. A NaN component
  // of v fails the first comparison and comes out as max.
  static constexpr Vector3 Clamp(Vector3 v, Vector3 min, Vector3 max) { return Max(min, Min(v, max)); }
  // Reflection of v about the plane with the given unit normal.
  static constexpr Vector3 Reflect(Vector3 v, Vector3 normal) {
    // The doubled dot product is right only for a normal of length 1; a normal of length 2 would
    // make the correction four times too large.
    float d = 2.0f * Dot(v, normal);
    return {v.X - d * normal.X, v.Y - d * normal.Y, v.Z - d * normal.Z};
  }

  // A position: row vector (x, y, z, 1) times the matrix, translation included, no division by w.
  static Vector3 Transform(Vector3 position, const Matrix& m);
  // A direction: the translation row is left out.
  static Vector3 TransformNormal(Vector3 normal, const Matrix& m);
  // Builds a rotation matrix on each call and applies it without translation. For many vectors
  // under one rotation, creating the matrix once and calling TransformNormal gives the same result
  // with less work.
  static Vector3 Transform(Vector3 value, const Quaternion& rotation);

  constexpr Vector3 operator-() const { return {-X, -Y, -Z}; }
  constexpr Vector3& operator+=(Vector3 o) {
    X += o.X;
    Y += o.Y;
    Z += o.Z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    X -= o.X;
    Y -= o.Y;
    Z -= o.Z;
    return *this;
  }
  constexpr Vector3& operator*=(Vector3 o) {
    X *= o.X;
    Y *= o.Y;
    Z *= o.Z;
    return *this;
  }
  // No check for zero: a zero divisor yields an infinity, or NaN for 0 / 0, under IEEE floats.
  constexpr Vector3& operator/=(Vector3 o) {
    X /= o.X;
    Y /= o.Y;
    Z /= o.Z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    X *= s;
    Y *= s;
    Z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    X /= s;
    Y /= s;
    Z /= s;
    return *this;
  }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return a += b; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return a -= b; }
  friend constexpr Vector3 operator*(Vector3 a, Vector3 b) { return a *= b; }
  friend constexpr Vector3 operator/(Vector3 a, Vector3 b) { return a /= b; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return a *= s; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return a *= s; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return a /= s; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }
};

// Inline, so several source files can include this header and still share one definition of each
// constant.
inline constexpr Vector3 Vector3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::UnitX{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::UnitY{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::UnitZ{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Forward{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::Backward{0.0f, 0.0f, 1.0f};

}  // namespace xna
