#pragma once
// Touch gestures for the logical keys: Tap (a short touch that ended) and Hold (a touch kept
// within 32 pixels of its start for 60 updates), each reported in one update only. The key
// facade reads them one update later, as decide (Tap) and as cancel and menu (Hold).
//
// The gesture core reads its own controller, which is never stepped: the touch position
// names ("TOUCHPOS_X", "TOUCHPOS_Y") are not among the binding's names and read 0, so both
// positions stay (0, 0) and a slide never arises.
#include <memory>

#include "binding/controller.h"
#include "xna/vector2.h"

namespace VantorIO {
class GameMainState;
}

namespace Orvel::Engine {

enum class TouchSlideOrientation { None = 0, Left = 1, Right = 2, Up = 4, Down = 8 };
enum class GestureType { None = 0, Tap = 1, Hold = 2 };

struct TouchState {
  int TouchFrameCount = 0;       // updates the current touch has lasted; 0 when not touching
  bool IsDecideGesture = false;  // a gesture was decided during the current touch
  TouchSlideOrientation SlideOrientation = TouchSlideOrientation::None;
  GestureType Gesture = GestureType::None;  // decided in the last update
  xna::Vector2 TouchBeginPosition;
  xna::Vector2 TouchCurrentPosition;

  // Whether every bit of orientation is set.
  bool IsSlide(TouchSlideOrientation orientation) const {
    return (static_cast<int>(SlideOrientation) & static_cast<int>(orientation)) == static_cast<int>(orientation);
  }
};

class TouchCore {
 public:
  static constexpr int EnableTouchPixel = 32;
  static constexpr int GestureHoldTriggerCount = 60;

  explicit TouchCore(const VantorIO::GameMainState* inGameMain);

  void Update();
  void finalize();
  void Reset();
  void DecideGestureType(GestureType gestureType);

  int holdGestureCount = 0;
  TouchState touchState;
  std::unique_ptr<VantorIO::Controller> controller;
};

class Touch {
 public:
  static void Initialize(const VantorIO::GameMainState* inGameMain);
  static void finalize();
  static void Update();
  // A copy of the core's state; the neutral state without a core.
  static TouchState GetState();

  // Drops the core (tests starting afresh).
  static void reset() { sInstance.reset(); }

  static inline std::unique_ptr<TouchCore> sInstance;
};

}  // namespace Orvel::Engine
