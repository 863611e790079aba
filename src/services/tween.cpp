#include "services/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Orvel::Engine {

xna::Color TweenColor::GetTweenValue(float parcent) const {
  auto channel = [parcent](uint8_t a, uint8_t b) {
    const float fa = static_cast<float>(a) / 255.0f;
    const float fb = static_cast<float>(b) / 255.0f;
    const float v = (fa + (fb - fa) * parcent) * 255.0f;
    // NaN (a NaN fraction) reads as 0, like any value below the range.
    return static_cast<uint8_t>(std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 255.0f));
  };
  xna::Color c;
  c.R = channel(from.R, to.R);
  c.G = channel(from.G, to.G);
  c.B = channel(from.B, to.B);
  c.A = channel(from.A, to.A);
  return c;
}

}  // namespace Orvel::Engine
