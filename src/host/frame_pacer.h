#pragma once
// The pacing of a windowed frame loop: each frame has a deadline one interval after the
// previous one, and the loop sleeps until it. A frame that ends past its deadline starts the
// next at once and moves the deadlines on from there, so late frames are not made up for
// by a burst of short ones. Pure arithmetic over the times it is given, so it is tested
// without a clock.
namespace host {

class FramePacer {
 public:
  // interval: seconds per frame (1/60 for the game's 60 frames per second).
  explicit FramePacer(double interval) : interval_(interval) {}

  double interval() const { return interval_; }
  // The first frame starts at now.
  void start(double now) { deadline_ = now + interval_; }
  // A frame ended at now: the seconds to sleep before the next one starts (0 when late).
  double frameEnded(double now);
  // When the next frame is due.
  double deadline() const { return deadline_; }

 private:
  double interval_;
  double deadline_ = 0;
};

}  // namespace host
