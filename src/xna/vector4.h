/*
 * Supplies four-component vector arithmetic, with W treated as an ordinary fourth component in
 * lengths, dot products, comparison and the operators. Only the transforms give W a meaning of its
 * own: it scales the matrix's translation row, so 1 marks a position and 0 a direction. The
 * compound operators hold the component work, and both the binary operators and the distance
 * functions go through them.
 */
#pragma once
// Four-component float vector of the 2D and game side (XNA Framework definitions).
#include <cmath>

#include "xna/vector3.h"

namespace xna {

struct Matrix;
struct Quaternion;

struct Vector4 {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
  float W = 0.0f;

  // All four components start at 0, W included, so a default vector is not a position at the
  // origin; that is UnitW.
  constexpr Vector4() = default;
  constexpr Vector4(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
  constexpr explicit Vector4(float value) : X(value), Y(value), Z(value), W(value) {}
  // The shorter vectors fill the leading components and the caller states the rest; the transforms
  // use these two constructors to widen their input.
  constexpr Vector4(Vector2 xy, float z, float w) : X(xy.X), Y(xy.Y), Z(z), W(w) {}
  constexpr Vector4(Vector3 xyz, float w) : X(xyz.X), Y(xyz.Y), Z(xyz.Z), W(w) {}

  static const Vector4 Zero;
  static const Vector4 One;
  static const Vector4 UnitX;
  static const Vector4 UnitY;
  static const Vector4 UnitZ;
  static const Vector4 UnitW;

  float Length() const { return std::sqrt(LengthSquared()); }
  // W counts here: the point (0, 3, 0, 1) has squared length 10, not 9.
  constexpr float LengthSquared() const { return X * X + Y * Y + Z * Z + W * W; }
  void Normalize() { *this = Normalize(*this); }

  // Scales all four components, so it does not bring W to 1 as a perspective division would. A
  // zero vector becomes NaN, because its inverse length is infinite.
  static Vector4 Normalize(Vector4 v) {
    float inv = 1.0f / v.Length();
    return {v.X * inv, v.Y * inv, v.Z * inv, v.W * inv};
  }
  static constexpr float Dot(Vector4 a, Vector4 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W; }
  // Positions that both have W = 1 cancel it in the difference, so the result equals their 3D
  // distance.
  static float Distance(Vector4 a, Vector4 b) { return (a - b).Length(); }
  static constexpr float DistanceSquared(Vector4 a, Vector4 b) { return (a - b).LengthSquared(); }
  // Moves W along with the rest, without limiting the amount: from W 0 to W 1 at 0.25 gives W
  // 0.25.
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float amount) {
    return {a.X + (b.X - a.X) * amount, a.Y + (b.Y - a.Y) * amount, a.Z + (b.Z - a.Z) * amount,
            a.W + (b.W - a.W) * amount};
  }
  static constexpr Vector4 Min(Vector4 a, Vector4 b) {
    return {a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y, a.Z < b.Z ? a.Z : b.Z, a.W < b.W ? a.W : b.W};
  }
  static constexpr Vector4 Max(Vector4 a, Vector4 b) {
    return {a.X > b.X ? a.X : b.X, a.Y > b.Y ? a.Y : b.Y, a.Z > b.Z ? a.Z : b.Z, a.W > b.W ? a.W : b.W};
  }
  // The upper limit goes first and the lower one last, so a component whose min is above its max
  // ends at min.
  static constexpr Vector4 Clamp(Vector4 v, Vector4 min, Vector4 max) { return Max(min, Min(v, max)); }

  // Row vector times matrix; the Vector2 and Vector3 forms take z = 0 and w = 1 as missing.
  static Vector4 Transform(Vector4 v, const Matrix& m);
  // With w = 1 the translation applies. For a direction, call the Vector4 form with w = 0 instead.
  static Vector4 Transform(Vector3 v, const Matrix& m);
  static Vector4 Transform(Vector2 v, const Matrix& m);
  // Rotates the first three components and keeps W, so a position stays a position and a direction
  // a direction.
  static Vector4 Transform(Vector4 v, const Quaternion& rotation);

  constexpr Vector4 operator-() const { return {-X, -Y, -Z, -W}; }
  constexpr Vector4& operator+=(Vector4 o) {
    X += o.X;
    Y += o.Y;
    Z += o.Z;
    W += o.W;
    return *this;
  }
  constexpr Vector4& operator-=(Vector4 o) {
    X -= o.X;
    Y -= o.Y;
    Z -= o.Z;
    W -= o.W;
    return *this;
  }
  // Component by component, not a dot product: (1, 2, 3, 4) times (2, 2, 2, 0) is (2, 4, 6, 0).
  constexpr Vector4& operator*=(Vector4 o) {
    X *= o.X;
    Y *= o.Y;
    Z *= o.Z;
    W *= o.W;
    return *this;
  }
  constexpr Vector4& operator/=(Vector4 o) {
    X /= o.X;
    Y /= o.Y;
    Z /= o.Z;
    W /= o.W;
    return *this;
  }
  // Scales W too, so multiplying a position by 2 leaves W at 2, which a later matrix transform
  // applies to the translation as well.
  constexpr Vector4& operator*=(float s) {
    X *= s;
    Y *= s;
    Z *= s;
    W *= s;
    return *this;
  }
  constexpr Vector4& operator/=(float s) {
    X /= s;
    Y /= s;
    Z /= s;
    W /= s;
    return *this;
  }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return a += b; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return a -= b; }
  friend constexpr Vector4 operator*(Vector4 a, Vector4 b) { return a *= b; }
  friend constexpr Vector4 operator/(Vector4 a, Vector4 b) { return a /= b; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
  // Lets the factor stand on either side, with the same result.
  friend constexpr Vector4 operator*(float s, Vector4 a) { return a *= s; }
  friend constexpr Vector4 operator/(Vector4 a, float s) { return a /= s; }
  friend constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.W == b.W;
  }
};

// Defined after the struct because a constant of the type needs it complete.
inline constexpr Vector4 Vector4::Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::One{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::UnitX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitW{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace xna
