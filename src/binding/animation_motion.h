#pragma once
// Starts the object's animator motion each time the component is enabled.
#include "host/behaviour.h"

class AnimationMotion : public host::Behaviour {
 public:
  bool IsLoop = true;

  void onEnable() override { Run(); }
  // Sets the animator's "loop" to IsLoop and fires its "init"; nothing without an animator.
  void Run();
};
