/*
 * Evaluates the curves and gradients of particle settings at a given time. sampleKeys does all the
 * interpolation, and each caller passes a getter for the part of the key it wants and a value for
 * an empty key list. Colour and alpha are sampled separately, so their keys may lie at different
 * times.
 */
#include "host/particle_settings.h"

#include <algorithm>

namespace host {

namespace {

// Linear between the keys that enclose t (keys sorted by time, stable for equal times);
// held beyond the ends.
template <typename Key, typename Value, typename Get>
Value sampleKeys(const std::vector<Key>& given, float t, Value none, Get get) {
  if (given.empty()) return none;
  auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
  std::vector<Key> sorted;
  // Only unsorted keys are copied and sorted, and that happens again on each call.
  if (!std::is_sorted(given.begin(), given.end(), earlier)) {
    sorted = given;
    std::stable_sort(sorted.begin(), sorted.end(), earlier);
  }
  const std::vector<Key>& keys = sorted.empty() ? given : sorted;
  if (t <= keys.front().time) return get(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    // The strict test means a.time <= t < b.time, so the division below never meets a zero span.
    // With keys at 0, 0.5, 0.5 and 1, t = 0.5 takes the later of the equal pair.
    if (t < keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float f = (t - a.time) / (b.time - a.time);
      return get(a) * (1 - f) + get(b) * f;
    }
  }
  return get(keys.back());
}

struct Rgb {
  float r, g, b;
  Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
  Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
};

}  // namespace

float ParticleCurve::evaluate(float t) const {
  return sampleKeys(keys, t, 0.0f, [](const Key& k) { return k.value; });
}

// r matters only for TwoConstants: min 2, max 6 and r 0.25 give 3. Curve ignores min and max.
float MinMaxCurve::evaluate(float t, float r) const {
  switch (mode) {
    case Mode::Constant:
      return max;
    case Mode::TwoConstants:
      return min + (max - min) * r;
    case Mode::Curve:
      return curve.evaluate(t) * multiplier;
  }
  return max;
}

Color ParticleGradient::evaluate(float t) const {
  Rgb rgb = sampleKeys(colorKeys, t, Rgb{1, 1, 1}, [](const ColorKey& k) {
    return Rgb{k.color.r, k.color.g, k.color.b};
  });
  float a = sampleKeys(alphaKeys, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace host
