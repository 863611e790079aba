#include "xna/color.h"

#include <cmath>

namespace xna {

namespace {

// Round to nearest (ties to even) after clamping; NaN reads as 0.
uint8_t packUnit(float v) {
  if (std::isnan(v)) return 0;
  float scaled = v * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(std::nearbyint(scaled));
}

}  // namespace

Color::Color(float r, float g, float b) : Color(r, g, b, 1.0f) {}

Color::Color(float r, float g, float b, float a) : R(packUnit(r)), G(packUnit(g)), B(packUnit(b)), A(packUnit(a)) {}

Color::Color(Vector3 rgb) : Color(rgb.X, rgb.Y, rgb.Z, 1.0f) {}

Color::Color(Vector4 rgba) : Color(rgba.X, rgba.Y, rgba.Z, rgba.W) {}

Vector3 Color::ToVector3() const { return {R / 255.0f, G / 255.0f, B / 255.0f}; }

Vector4 Color::ToVector4() const { return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f}; }

Color Color::Lerp(Color value1, Color value2, float amount) {
  float t = std::isnan(amount) ? 0.0f : (amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount));
  int f = static_cast<int>(std::nearbyint(t * 65536.0f));
  // Arithmetic shift of a negative difference rounds toward minus infinity; the result stays
  // between the two channels, so it always fits a byte.
  auto mix = [f](int a, int b) { return a + (((b - a) * f) >> 16); };
  return {mix(value1.R, value2.R), mix(value1.G, value2.G), mix(value1.B, value2.B), mix(value1.A, value2.A)};
}

Color Color::Multiply(Color value, float scale) {
  auto scaleChannel = [scale](uint8_t c) {
    float v = c * scale;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<int>(v);
  };
  return {scaleChannel(value.R), scaleChannel(value.G), scaleChannel(value.B), scaleChannel(value.A)};
}

}  // namespace xna
