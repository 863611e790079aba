#pragma once
// The game's frame clock: the last frame time, clamped to 1/15 s, that every 60-fps count
// of the services (key hold times, tweens, effects) advances by. The game-wide owner sets
// it at the start of each update and reads it back as GameMain::sLastElapsed; it lives here
// so that the services below the application frame can read it.
namespace Orvel::Engine {

struct FrameTime {
  // Seconds; 0.016 before the first frame.
  static inline float sLastElapsed = 0.016f;
  // sLastElapsed x 60: 1.0 at 60 frames per second, at most 4.0, 0 in a nested update.
  static float relativeParam60FPS() { return sLastElapsed * 60.0f; }
  static void reset() { sLastElapsed = 0.016f; }
};

}  // namespace Orvel::Engine
