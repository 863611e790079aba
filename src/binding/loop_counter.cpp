#include "binding/loop_counter.h"

namespace VantorGfx {

std::shared_ptr<host::AnimatorController> LoopCounter::motionController() {
  auto c = host::AnimatorController::named("Motion Controller");
  // The controller is shared for the whole run; the counter goes on its state once.
  if (c) c->addBehaviourOnce(0, "LoopCounter", [] { return std::make_unique<LoopCounter>(); });
  return c;
}

}  // namespace VantorGfx
