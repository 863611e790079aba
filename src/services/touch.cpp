/*
 * Turns controller values into a touch state once per update: position, length of the touch in
 * frames, and a tap or hold gesture. The static functions forward to one shared core and do
 * nothing, or return a default state, until it is created.
 */
#include "services/touch.h"

#include <cmath>

namespace Orvel::Engine {

TouchCore::TouchCore(const VantorIO::GameMainState* inGameMain) : controller(std::make_unique<VantorIO::Controller>()) {
  controller->setGameMain(inGameMain);
  controller->initialize();
}

void TouchCore::finalize() {
  if (controller) controller->Release();
}

void TouchCore::Reset() {
  if (controller) controller->Release();
}

// The first decision wins; later ones are ignored until the touch ends or leaves the screen area.
// A decided gesture also keeps tap and hold from being reported.
void TouchCore::DecideGestureType(GestureType gestureType) {
  if (touchState.IsDecideGesture) return;
  touchState.Gesture = gestureType;
  touchState.IsDecideGesture = true;
}

void TouchCore::Update() {
  TouchState& s = touchState;
  // Cleared on each update, so a gesture can be read only until the next one.
  s.Gesture = GestureType::None;
  const int tx = controller->getValue("TOUCHPOS_X") * 640;
  const int ty = controller->getValue("TOUCHPOS_Y") * 480;
  // Compared unsigned, so a negative position is outside too.
  if (static_cast<unsigned>(tx) > 640u || static_cast<unsigned>(ty) > 480u) {
    s.TouchFrameCount = 0;
    s.SlideOrientation = TouchSlideOrientation::None;
    s.Gesture = GestureType::None;
    s.IsDecideGesture = false;
    return;
  }
  const xna::Vector2 at(static_cast<float>(tx), static_cast<float>(ty));
  if (controller->getValue("TOUCH") > 0) {
    ++s.TouchFrameCount;
    if (s.TouchFrameCount == 1) s.TouchBeginPosition = at;
    s.TouchCurrentPosition = at;
  } else {
    // A tap is known only on release, so the frame count must be tested before it is reset.
    if (s.TouchFrameCount >= 1 && s.SlideOrientation == TouchSlideOrientation::None && !s.IsDecideGesture)
      s.Gesture = GestureType::Tap;
    s.TouchFrameCount = 0;
    s.IsDecideGesture = false;
  }
  const float dx = s.TouchCurrentPosition.X - s.TouchBeginPosition.X;
  const float dy = s.TouchCurrentPosition.Y - s.TouchBeginPosition.Y;
  // Hold needs consecutive updates close to the starting point; moving away or releasing restarts
  // the count.
  if (std::sqrt(dx * dx + dy * dy) < EnableTouchPixel && s.TouchFrameCount >= 1) {
    ++holdGestureCount;
    if (holdGestureCount >= GestureHoldTriggerCount && !s.IsDecideGesture) {
      s.Gesture = GestureType::Hold;
      s.IsDecideGesture = true;
    }
  } else {
    holdGestureCount = 0;
  }
}

void Touch::Initialize(const VantorIO::GameMainState* inGameMain) {
  sInstance = std::make_unique<TouchCore>(inGameMain);
}

void Touch::finalize() {
  if (sInstance) sInstance->finalize();
}

void Touch::Update() {
  if (sInstance) sInstance->Update();
}

TouchState Touch::GetState() { return sInstance ? sInstance->touchState : TouchState(); }

}  // namespace Orvel::Engine
