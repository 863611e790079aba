/*
 * Samples keyed curves: the time is first mapped into the clip, then each curve's three tracks are
 * searched and blended on their own, and the callback runs once per curve.
 */
#include "host/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// Index of the last key at or before t and the blend towards the next one.
bool locate(const std::vector<float>& times, float t, size_t& i, float& f) {
  if (times.empty()) return false;
  if (t <= times.front() || times.size() == 1) {
    i = 0, f = 0;
    return true;
  }
  if (t >= times.back()) {
    i = times.size() - 1, f = 0;
    return true;
  }
  // For t strictly between the first and last key, i + 1 stays in range: keys 0, 1, 3 and t = 2
  // give i = 1, f = 0.5.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  i = static_cast<size_t>(it - times.begin()) - 1;
  float span = times[i + 1] - times[i];
  f = span > 0 ? (t - times[i]) / span : 0;
  return true;
}
}  // namespace

float AnimationClip::wrapTime(float t) const {
  if (length <= 0) return 0;
  if (wrapMode == WrapMode::Loop) {
    // fmod keeps the sign of t: with length 2, -0.5 stays -0.5 and becomes 1.5 below.
    float w = std::fmod(t, length);
    return w < 0 ? w + length : w;
  }
  return std::clamp(t, 0.0f, length);
}

void AnimationClip::sample(float t, const std::function<void(const std::string&, const NodeSample&)>& fn) const {
  float tt = wrapTime(t);
  for (const NodeCurve& c : curves) {
    Vec3 p, s;
    Quat r;
    NodeSample out;
    size_t i = 0;
    float f = 0;
    if (c.positions.size() == c.positionTimes.size() && locate(c.positionTimes, tt, i, f)) {
      p = f > 0 ? lerp(c.positions[i], c.positions[i + 1], f) : c.positions[i];
      out.position = &p;
    }
    if (c.rotations.size() == c.rotationTimes.size() && locate(c.rotationTimes, tt, i, f)) {
      r = f > 0 ? slerp(c.rotations[i], c.rotations[i + 1], f) : c.rotations[i];
      out.rotation = &r;
    }
    if (c.scales.size() == c.scaleTimes.size() && locate(c.scaleTimes, tt, i, f)) {
      s = f > 0 ? lerp(c.scales[i], c.scales[i + 1], f) : c.scales[i];
      out.scale = &s;
    }
    // The sample points at locals of this pass, so fn must copy what it keeps.
    fn(c.node, out);
  }
}

}  // namespace host
