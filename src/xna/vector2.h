/*
 * Supplies 2D vector arithmetic as a small value type, mostly inline and usable in constant
 * expressions. The compound operators work component by component, and the binary operators are
 * built on them. Lengths and distances take the root of their squared forms, so comparing squared
 * values saves the root. The matrix and quaternion transforms are only declared here, which keeps
 * those types out of this header.
 */
#pragma once
// Two-component float vector of the 2D and game side (XNA Framework definitions).
#include <cmath>

namespace xna {

// Declarations are enough, since the transforms below take these types by reference.
struct Matrix;
struct Quaternion;

struct Vector2 {
  float X = 0.0f;
  float Y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : X(x), Y(y) {}
  // Explicit, so a lone float never turns into a vector unnoticed.
  constexpr explicit Vector2(float value) : X(value), Y(value) {}

  // Only declared here because the type is still incomplete inside its own body; the values follow
  // the struct.
  static const Vector2 Zero;
  static const Vector2 One;
  static const Vector2 UnitX;
  static const Vector2 UnitY;

  float Length() const { return std::sqrt(LengthSquared()); }
  constexpr float LengthSquared() const { return X * X + Y * Y; }
  // A zero vector becomes NaN, as the framework's own normalise gives.
  void Normalize() { *this = Normalize(*this); }

  static Vector2 Normalize(Vector2 v) {
    // One division, then two multiplications: (3, 4) has length 5, so inv is 0.2 and the result
    // about (0.6, 0.8).
    float inv = 1.0f / v.Length();
    return {v.X * inv, v.Y * inv};
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.X * b.X + a.Y * b.Y; }
  static float Distance(Vector2 a, Vector2 b) { return std::sqrt(DistanceSquared(a, b)); }
  static constexpr float DistanceSquared(Vector2 a, Vector2 b) {
    return (a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y);
  }
  // The amount is not limited to 0..1; 1.5 goes half the distance past b.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float amount) {
    return {a.X + (b.X - a.X) * amount, a.Y + (b.Y - a.Y) * amount};
  }
  // When the comparison fails, b's component is taken, so a NaN in a gives way to b while a NaN in
  // b stays.
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {a.X > b.X ? a.X : b.X, a.Y > b.Y ? a.Y : b.Y}; }
  // The upper limit is applied first, so where min exceeds max the result is min.
  static constexpr Vector2 Clamp(Vector2 v, Vector2 min, Vector2 max) { return Max(min, Min(v, max)); }
  // Reflection of v about the plane with the given unit normal.
  static constexpr Vector2 Reflect(Vector2 v, Vector2 normal) {
    // For v (1, -1) and normal (0, 1) the dot is -1 and d is -2, giving (1, 1).
    float d = 2.0f * Dot(v, normal);
    return {v.X - d * normal.X, v.Y - d * normal.Y};
  }

  // A position: row vector (x, y, 0, 1) times the matrix, translation included.
  static Vector2 Transform(Vector2 position, const Matrix& m);
  // A direction: the translation row is left out.
  static Vector2 TransformNormal(Vector2 normal, const Matrix& m);
  // The turned vector's Z is dropped, so a rotation out of the XY plane can shorten the result.
  static Vector2 Transform(Vector2 value, const Quaternion& rotation);

  constexpr Vector2 operator-() const { return {-X, -Y}; }
  constexpr Vector2& operator+=(Vector2 o) {
    X += o.X;
    Y += o.Y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    X -= o.X;
    Y -= o.Y;
    return *this;
  }
  constexpr Vector2& operator*=(Vector2 o) {
    X *= o.X;
    Y *= o.Y;
    return *this;
  }
  constexpr Vector2& operator/=(Vector2 o) {
    X /= o.X;
    Y /= o.Y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    X *= s;
    Y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    X /= s;
    Y /= s;
    return *this;
  }

  // The left operand arrives by value, so the compound operator changes a copy and the caller's
  // vector stays as it was.
  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return a += b; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return a -= b; }
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return a *= b; }
  friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return a /= b; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
  // Exact comparison without tolerance: 0 equals -0, and a vector holding NaN is unequal even to
  // itself.
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.X == b.X && a.Y == b.Y; }
};

inline constexpr Vector2 Vector2::Zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::One{1.0f, 1.0f};
inline constexpr Vector2 Vector2::UnitX{1.0f, 0.0f};
inline constexpr Vector2 Vector2::UnitY{0.0f, 1.0f};

}  // namespace xna
