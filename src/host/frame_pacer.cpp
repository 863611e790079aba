#include "host/frame_pacer.h"

namespace host {

double FramePacer::frameEnded(double now) {
  if (now >= deadline_) {
    // Late: the next frame starts now, and its deadline is a whole interval away.
    deadline_ = now + interval_;
    return 0;
  }
  const double wait = deadline_ - now;
  deadline_ += interval_;
  return wait;
}

}  // namespace host
