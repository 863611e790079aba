/*
 * Turns named controller values and touch gestures into held times per key, and derives four bit
 * masks from those times once per update. Input is a thin static layer that forwards to the one
 * InputCore and answers neutral values without it. InputCore::Update steps the controller, asks
 * isPressed for each key, and compares the new times with those of the update before. GetState and
 * KeyTest then only read the finished masks, so their answers stay the same until the next Update
 * or ChangeInput.
 */
#include "services/input.h"

#include <cmath>

#include "services/frame_clock.h"

namespace Orvel::Engine {

namespace {

using Key = InputCore::KeyIndexes;
using Slide = TouchSlideOrientation;

}  // namespace

// ---------------------------------------------------------------- InputCore

InputCore::InputCore(const VantorIO::GameMainState* inGameMain) {
  // The controller is a static member, so building another core replaces the one already in use.
  controller = std::make_unique<VantorIO::Controller>();
  controller->setGameMain(inGameMain);
  controller->initialize();
}

// Gesture sources count only while the virtual pad is enabled; the controller names are asked
// either way. NONE and NUM are never pressed.
bool InputCore::isPressed(Key key, const TouchState& touch) const {
  VantorIO::Controller& c = *controller;
  // Each key's sources are asked in order and the first that holds ends the asking.
  auto on = [&c](std::string_view name) { return c.getValue(name) > 0; };
  auto below = [&c](std::string_view name) { return c.getValue(name) < 0; };
  const bool gestures = vPadEnable;
  auto slide = [&](Slide s) { return gestures && touch.IsSlide(s); };
  auto gesture = [&](GestureType g) { return gestures && touch.Gesture == g; };
  switch (key) {
    case Key::UP:
      return on("UP_0") || on("UP_1") || on("UP_2") || on("PAD_Y") || slide(Slide::Up);
    case Key::DOWN:
      // PAD_Y serves two keys by its sign: above zero is UP, below zero is DOWN, and exactly zero
      // is neither. PAD_X does the same for RIGHT and LEFT.
      return on("DOWN_0") || on("DOWN_1") || on("DOWN_2") || below("PAD_Y") || slide(Slide::Down);
    case Key::LEFT:
      return on("LEFT_0") || on("LEFT_1") || on("LEFT_2") || below("PAD_X") || slide(Slide::Left);
    case Key::RIGHT:
      return on("RIGHT_0") || on("RIGHT_1") || on("RIGHT_2") || on("PAD_X") || slide(Slide::Right);
    case Key::DECIDE:
      return on("DECIDE_0") || on("DECIDE_1") || on("DECIDE_2") || on("PAD_DECIDE") || gesture(GestureType::Tap);
    case Key::CANCEL:
      return on("CANCEL_0") || on("CANCEL_1") || on("CANCEL_2") || on("PAD_CANCEL") || gesture(GestureType::Hold);
    case Key::MENU:
      // The Hold gesture also presses CANCEL above, so one long touch sets both bits.
      return on("MENU_0") || on("MENU_1") || gesture(GestureType::Hold);
    case Key::L:
      return on("L") || on("PAD_L");
    case Key::R:
      return on("R") || on("PAD_R");
    // The two pad names of one camera axis read the same stick, one way positive and the
    // other negative, hence the tests for below zero.
    case Key::CAMERA_VERTICAL_ROT_UP:
      return on("CAMERA_VERTICAL_ROT_UP") || on("PAD_CAMERA_VERTICAL_ROT_UP");
    case Key::CAMERA_VERTICAL_ROT_DOWN:
      return on("CAMERA_VERTICAL_ROT_DOWN") || below("PAD_CAMERA_VERTICAL_ROT_DOWN");
    case Key::CAMERA_HORIZONTAL_ROT_CLOCKWISE:
      return on("CAMERA_HORIZONTAL_ROT_CLOCKWISE") || below("PAD_CAMERA_HORIZONTAL_ROT_CLOCKWISE");
    case Key::CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE:
      return on("CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE") || on("PAD_CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE");
    case Key::CAMERA_ZOOM_IN:
      return on("CAMERA_ZOOM_IN") || on("PAD_CAMERA_ZOOM_IN");
    case Key::CAMERA_ZOOM_OUT:
      return on("CAMERA_ZOOM_OUT") || on("PAD_CAMERA_ZOOM_OUT");
    case Key::CAMERA_POSITION_RESET:
      return on("CAMERA_POSITION_RESET") || on("PAD_CAMERA_POSITION_RESET");
    case Key::CAMERA_CONTROL_MODE_CHANGE:
      return on("CAMERA_CONTROL_MODE_CHANGE") || on("PAD_CAMERA_CONTROL_MODE_CHANGE");
    case Key::DASH:
      return on("DASH_0") || on("DASH_1") || on("PAD_DASH");
    case Key::VR_CALIBRATION:
      return on("VR_CALIBRATION") || on("PAD_VR_CALIBRATION");
    case Key::VR_SYNC_CAMERA:
      return on("VR_SYNC_CAMERA") || on("PAD_VR_SYNC_CAMERA");
    case Key::NONE:
    case Key::NUM:
      break;
  }
  return false;
}

void InputCore::Update() {
  // The gesture core updates after this one, so this is the previous update's gesture.
  const TouchState touch = Touch::GetState();
  if (const int frame = VantorIO::Controller::hostFrame(); frame != mControllerFrame) {
    mControllerFrame = frame;
    controller->update();
    ++mControllerUpdates;
  }
  // The copy must come before the loop below changes the times, because presses and releases are
  // found by comparing the two buffers.
  oldBuffer = keyBuffer;
  const float step = FrameClock::getRelativeParam60FPS();
  // Starts at 1 to leave the NONE slot at zero. A key that is up drops straight to 0, so any time
  // above zero means it is down now.
  for (int i = 1; i < MAX_KEYSTATE; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (isPressed(static_cast<Key>(i), touch))
      keyBuffer[k] += step;
    else
      keyBuffer[k] = 0;
  }
  uint32_t now = 0, trigger = 0, triggerUp = 0, repeat = 0;
  // Key index i becomes bit i - 1, which has to match the KeyStates values: DECIDE is index 5,
  // giving 1 << 4 = 16, and DASH is index 18, giving 1 << 17 = 131072. A new key must be added at
  // the same place in both enums, and MAX_KEYSTATE must grow with them.
  for (int i = 0; i < MAX_KEYSTATE; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Slot 0 maps to bit 31 and never holds time, so it never sets anything.
    const uint32_t b = 1u << ((static_cast<unsigned>(i) - 1u) % 32u);
    const float held = keyBuffer[k], old = oldBuffer[k];
    if (held == 0 && old > 0) triggerUp |= b;
    if (held > 0) now |= b;
    if (held > 0 && old == 0) trigger |= b;
    // A repeat when the held time crosses a multiple of the interval, from its upper half
    // into the lower half of the next; a frame longer than two repeats every time.
    const float half = REPEAT_INTERVAL / 2;
    // A fresh press counts as the first repeat. With a step of 1 the next comes at 32, where the
    // remainder by 4 falls from 3 to 0, and then at 36, 40 and so on; 31 is past REPEAT_TIME but
    // leaves remainder 3.
    if ((trigger & b) != 0 ||
        (held > REPEAT_TIME &&
         ((std::fmod(held, REPEAT_INTERVAL) < half && std::fmod(old, REPEAT_INTERVAL) > half) || step > 2)))
      repeat |= b;
  }
  nowState = static_cast<Input::KeyStates>(now);
  triggerState = static_cast<Input::KeyStates>(trigger);
  triggerState2 = static_cast<Input::KeyStates>(triggerUp);
  repeatState = static_cast<Input::KeyStates>(repeat);
}

float InputCore::getAxis(std::string_view keyName) { return controller ? controller->getAxis(keyName) : -2.0f; }

void InputCore::finalize() {
  // Releases the controller but keeps the object, so later calls still reach it; Input::reset is
  // what drops it.
  if (controller) controller->Release();
}

void InputCore::Draw() {
  if (controller) controller->draw();
}

void InputCore::ChangeKeyStates(Input::KeyStates keyStates) {
  // Overwrites all four answers but not the held times, so the next Update computes the masks from
  // the real keys again.
  nowState = triggerState = triggerState2 = repeatState = keyStates;
}

VantorMath::Vector2 InputCore::getTouchPos(int id) {
  // Needs only the shared controller, not a core, and answers the zero vector without one.
  return controller ? controller->getTouchPos(id) : VantorMath::Vector2();
}

bool InputCore::isTouchDown(int id) { return controller && controller->isTouchDown(id); }

// ---------------------------------------------------------------- Input

void Input::Initialize(const VantorIO::GameMainState* inGameMain) {
  // The new core is built, and the shared controller replaced, before the old core is destroyed.
  // Held times and the pad switch start afresh.
  sInstance = std::make_unique<InputCore>(inGameMain);
}

void Input::finalize() {
  // The core stays in place, so GetState goes on answering the last masks.
  if (sInstance) sInstance->finalize();
}

void Input::Update() {
  if (sInstance) sInstance->Update();
}

Input::KeyStates Input::GetState(StateType type) {
  if (!sInstance) return KeyStates::NONE;
  switch (type) {
    case StateType::DIRECT:
      return sInstance->nowState;
    case StateType::TRIGGER:
      return sInstance->triggerState;
    case StateType::TRIGGER_UP:
      return sInstance->triggerState2;
    case StateType::REPEAT:
      return sInstance->repeatState;
  }
  return KeyStates::NONE;
}

// All bits must match, not just one: for UP | LEFT the mask is 5, and a state of 1 gives 1, so the
// test fails.
bool Input::KeyTest(StateType type, KeyStates key) { return (GetState(type) & key) == key; }

float Input::GetAxis(std::string_view keyName) { return sInstance ? sInstance->getAxis(keyName) : -2.0f; }

bool Input::IsVirtualPadEnable() { return sInstance && sInstance->vPadEnable; }

void Input::SetVirtualPadEnable() {
  // The switch lives in the core, so a call before Initialize is lost, and a new core starts with
  // the pad enabled.
  if (sInstance) sInstance->vPadEnable = true;
}

void Input::SetVirtualPadDisable() {
  if (sInstance) sInstance->vPadEnable = false;
}

void Input::Draw() {
  if (sInstance) sInstance->Draw();
}

void Input::ChangeInput(KeyStates keyStates) {
  if (sInstance) sInstance->ChangeKeyStates(keyStates);
}

void Input::reset() {
  sInstance.reset();
  // The controller is static and outlives the core, so it has to be dropped separately.
  InputCore::controller.reset();
}

}  // namespace Orvel::Engine
