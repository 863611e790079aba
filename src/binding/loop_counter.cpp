#include "binding/loop_counter.h"

namespace VantorGfx {

std::shared_ptr<host::AnimatorController> LoopCounter::motionController() {
  auto c = host::AnimatorController::named("Motion Controller");
  if (!c || c->states().empty()) return c;
  // The controller is shared for the whole run; attach the counter to it once.
  static bool attached = false;
  if (!attached) {
    c->states()[0].behaviours.push_back([] { return std::make_unique<LoopCounter>(); });
    attached = true;
  }
  return c;
}

}  // namespace VantorGfx
