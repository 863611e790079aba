#pragma once
// The binding's float colour: r, g, b, a, 0 to 1 in normal use, never clamped.

namespace VantorGfx {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

  static const Color White;
};

inline constexpr Color Color::White{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace VantorGfx
