#pragma once
// Turns a sprite about the vertical axis to face the main camera. All billboards share one
// rotation per frame: the first computes it, and it is forgotten after the frame's updates.
#include "host/behaviour.h"
#include "host/math3d.h"

class BillBoard : public host::Behaviour {
 public:
  // Identity stands for "not computed in this frame".
  static inline host::Quat sRotation{};
  static void reset() { sRotation = {}; }
  host::Quat origRotation;

  void start() override;
  void update(float dt) override;
  void lateUpdate(float dt) override;
};
