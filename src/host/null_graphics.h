#pragma once
// The null graphics backend: a run without a window or a GL context, for tools and tests
// that step the game and read its state (orvel-battle, the battle tests). While it is on,
// decoded images keep only their sizes (no pixels), and the 2D calls of the GUI pass are
// counted and dropped. Runtime::open turns it on for a null window and close turns it off.
#include <cstdint>

namespace host {

class NullGraphics {
 public:
  static bool active() { return sActive; }
  static void setActive(bool on) { sActive = on; }
  // The 2D calls dropped since the backend was last reset: textured rectangles and labels.
  static std::int64_t sprites() { return sSprites; }
  static std::int64_t labels() { return sLabels; }
  static void recordSprite() { ++sSprites; }
  static void recordLabel() { ++sLabels; }
  // Off, nothing counted.
  static void reset() {
    sActive = false;
    sSprites = 0;
    sLabels = 0;
  }

 private:
  static inline bool sActive = false;
  static inline std::int64_t sSprites = 0;
  static inline std::int64_t sLabels = 0;
};

}  // namespace host
