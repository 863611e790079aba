#pragma once
// The frame-rate watcher that owns the render width: one width is chosen at start from the
// screen width; a falling mean frame rate steps down through the list of widths, a scene
// change steps back up. With the single width of the list neither step changes anything but
// the frame-rate history, which each step refills with 60.
#include <vector>

namespace Orvel::Engine {

class ResolutionScaler {
 public:
  static constexpr int ScreenSizeW = 960;
  static constexpr int FrameRate = 60;

  static void Start();
  // Once per host frame after the skipped ones, with the host frame time in seconds.
  static void Update(float hostFrameTime);
  static void Up();
  static void Down();
  static void SetResolution(int inIndex);
  static void ClearFrameRateList();
  static void AddFrameRateList(float inFps);
  static float GetFrameRateAve();

  // The render width for a screen width: itself up to 1921, half of it up to 3839, 1920
  // from 3840.
  static int chooseWidth(int screenWidth);

  static inline std::vector<int> sScreenSizeList;
  static inline float sScreenSizeAspect = 0;
  static inline int sCurrentScreenSizeIndex = -1;
  static inline std::vector<float> sFrameRateList;
  // Puts the watcher back as the program starts.
  static void reset() {
    sScreenSizeList.clear();
    sScreenSizeAspect = 0;
    sCurrentScreenSizeIndex = -1;
    sFrameRateList.clear();
  }
};

}  // namespace Orvel::Engine
