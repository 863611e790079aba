#pragma once
// What the engine services read of the frame loop: the 60-fps factor of the current frame
// (frames of a 60-frames-per-second clock that the frame's time stands for). The
// application frame installs its clock once; without one a step counts one frame.
namespace Orvel::Engine {

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual float relativeParam60FPS() const = 0;
  // The frame's time in seconds, by which texture animations and weather advance.
  virtual float lastElapsed() const { return relativeParam60FPS() / 60.0f; }

  // The clock the services step by (not owned; null: none). The owner uninstalls it before
  // it goes.
  static void install(const FrameClock* clock) { sClock = clock; }
  static const FrameClock* installed() { return sClock; }
  static float getRelativeParam60FPS() { return sClock ? sClock->relativeParam60FPS() : 1.0f; }
  static float getLastElapsed() { return sClock ? sClock->lastElapsed() : 1.0f / 60.0f; }
  static void reset() { sClock = nullptr; }

 private:
  static inline const FrameClock* sClock = nullptr;
};

}  // namespace Orvel::Engine
