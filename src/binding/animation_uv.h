#pragma once
// Texture-coordinate animation of a pre-built scene object: a cell sheet stepped frame by
// frame, or a steady scroll.
#include "host/behaviour.h"
#include "host/math3d.h"
#include "host/mesh_renderer.h"

class AnimationUV : public host::Behaviour {
 public:
  bool IsStopAnimation = false;
  int StopAnimationU = 0;
  int StopAnimationV = 0;
  int StopAnimationFrames = 0;
  float StopAnimationInterval = 0;
  host::Vec2 SpeedUV;
  host::Renderer* mMesh = nullptr;  // a component of this object
  float mAnimationTime = 0;

  void start() override;
  void update(float dt) override;
  // The texture offset at time t; false when a sheet has no frame to show.
  bool offsetAt(float t, host::Vec2& offset) const;
};
