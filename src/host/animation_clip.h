#pragma once
// Animation clips: per-node position, rotation and scale keys in seconds, sampled with linear
// (position, scale) and spherical (rotation) interpolation.
#include <functional>
#include <string>
#include <vector>

#include "host/math3d.h"

namespace host {

enum class WrapMode { Once, Loop, ClampForever };

struct NodeCurve {
  std::string node;
  std::vector<float> positionTimes;
  std::vector<Vec3> positions;
  std::vector<float> rotationTimes;
  std::vector<Quat> rotations;
  std::vector<float> scaleTimes;
  std::vector<Vec3> scales;
};

// The value of a node at one moment; null members are not animated.
struct NodeSample {
  const Vec3* position = nullptr;
  const Quat* rotation = nullptr;
  const Vec3* scale = nullptr;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;  // seconds
  float frameRate = 30;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<NodeCurve> curves;

  // Samples every curve at time t (seconds; wrapped or clamped by the wrap mode) and hands
  // each node's values to fn.
  void sample(float t, const std::function<void(const std::string& node, const NodeSample&)>& fn) const;
  // Time within [0, length] that t stands for under the wrap mode.
  float wrapTime(float t) const;
};

}  // namespace host
