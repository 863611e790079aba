#pragma once
// The binding's float rectangle; y grows downward, so Top is the smaller y for a positive height.

namespace VantorMath {

struct Rectangle {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rectangle() = default;
  constexpr Rectangle(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

  constexpr float Left() const { return x; }
  constexpr float Top() const { return y; }
  constexpr float Right() const { return x + width; }
  constexpr float Bottom() const { return y + height; }
};

}  // namespace VantorMath
