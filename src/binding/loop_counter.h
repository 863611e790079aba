#pragma once
// The motion controller's state behaviour that counts how often the animator left the state.
#include "host/animator.h"

namespace VantorGfx {

class LoopCounter : public host::StateMachineBehaviour {
 public:
  int loopCount = 0;
  void onStateExit(host::Animator&, const host::AnimatorStateInfo&, int) override { loopCount += 1; }

  // Puts the counter on the state of the host's "Motion Controller" once; returns that
  // controller (null when the host has none).
  static std::shared_ptr<host::AnimatorController> motionController();
};

}  // namespace VantorGfx
