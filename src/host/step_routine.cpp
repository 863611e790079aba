#include "host/step_routine.h"

#include <algorithm>

namespace host {

StepRoutine& StepRoutine::operator=(StepRoutine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

StepRoutine::~StepRoutine() {
  if (handle_) handle_.destroy();
}

bool StepRoutine::step() {
  if (done()) return false;
  handle_.resume();
  return !handle_.done();
}

void StepScheduler::start(StepRoutine routine) {
  if (routine.done()) return;
  routines_.push_back({std::move(routine), pass_});
}

void StepScheduler::advance(StepWait point) {
  ++pass_;
  // Routines started while this pass runs are appended and wait for a later pass.
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].routine.waitingFor() != point || routines_[i].suspendedInPass >= pass_) continue;
    // Resuming may start new routines and reallocate the vector: move the routine out first.
    StepRoutine r = std::move(routines_[i].routine);
    r.step();
    routines_[i].routine = std::move(r);
    routines_[i].suspendedInPass = pass_;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Entry& e) { return e.routine.done(); }),
                  routines_.end());
}

}  // namespace host
