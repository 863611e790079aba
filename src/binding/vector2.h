/*
 * Componentwise arithmetic on two floats, each operator taking and returning values, so an
 * expression leaves its operands unchanged. Multiplying two vectors works per component and is not
 * a dot product: {2, 3} * {4, 5} gives {8, 15}. At run time a zero divisor gives infinity or NaN,
 * not an error.
 */
#pragma once
// The binding's 2-float vector (touch positions, texture coordinates, pad layout).

namespace VantorMath {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator-() const { return {-x, -y}; }
  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  friend constexpr Vector2 operator+(Vector2 a, float s) { return {a.x + s, a.y + s}; }
  friend constexpr Vector2 operator-(Vector2 a, float s) { return {a.x - s, a.y - s}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
};

}  // namespace VantorMath
