#pragma once
// Scalar helpers of the XNA-style maths: constants, angle conversion, clamping, blending.
#include <cmath>

namespace xna {

struct MathHelper {
  static constexpr float Pi = 3.14159265358979323846f;
  static constexpr float TwoPi = 6.28318530717958647692f;
  static constexpr float PiOver2 = 1.57079632679489661923f;
  static constexpr float PiOver4 = 0.78539816339744830962f;
  static constexpr float E = 2.71828182845904523536f;
  static constexpr float Log10E = 0.43429448190325182765f;
  static constexpr float Log2E = 1.44269504088896340736f;

  static constexpr float ToRadians(float degrees) { return degrees * (Pi / 180.0f); }
  static constexpr float ToDegrees(float radians) { return radians * (180.0f / Pi); }

  // The upper bound wins when min > max, as the framework's own clamp does.
  static constexpr float Clamp(float value, float min, float max) {
    value = value > max ? max : value;
    return value < min ? min : value;
  }
  static constexpr float Lerp(float value1, float value2, float amount) { return value1 + (value2 - value1) * amount; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static float Distance(float a, float b) { return std::fabs(a - b); }

  // Hermite-smoothed blend of amount (clamped to 0..1).
  static constexpr float SmoothStep(float value1, float value2, float amount) {
    float t = Clamp(amount, 0.0f, 1.0f);
    return Lerp(value1, value2, t * t * (3.0f - 2.0f * t));
  }

  // The angle brought into (-pi, pi].
  static float WrapAngle(float angle) {
    double a = std::remainder(static_cast<double>(angle), 2.0 * 3.14159265358979323846);
    if (a <= -3.14159265358979323846) a += 2.0 * 3.14159265358979323846;
    return static_cast<float>(a);
  }
};

}  // namespace xna
