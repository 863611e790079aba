/*
 * Merges the on-screen pad, the keyboard, the game pad and the pointer into levels and axis values
 * that callers ask for by name. Once per frame update() steps the pad, notes which device was used
 * last and picks the gadget set; getValue() then asks the pad first and falls back to the host
 * input. initialize() has to come before the first update(), because it builds the gadgets and
 * fills the key list that the keyboard scan walks. The device, the key list, the arrow repeat
 * flags and the event frame count are static, so all controllers share them.
 */
#include "binding/controller.h"

#include <cmath>
#include <initializer_list>

#include "binding/game_main_state.h"
#include "binding/host_input.h"
#include "host/input_state.h"

namespace VantorIO {

namespace {

using host::KeyCode;
using host::PadAxisName;
using host::PadButtonName;

bool anyHeld(const host::InputState& in, std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys)
    if (in.held(k)) return true;
  return false;
}

// 1 above 0.5, -1 below -0.5, else 0 (strictly).
int sign(float v) { return v > 0.5f ? 1 : v < -0.5f ? -1 : 0; }

}  // namespace

// The pad exists from construction on, so the other methods use it without a null check; its
// gadgets appear only with initialize().
Controller::Controller() : mControllerVirtual(std::make_unique<ControllerVirtual>()) {}

void Controller::initialize() {
  mControllerVirtual->initialize();
  auto all = host::allKeyCodes();
  keyCodeValues.assign(all.begin(), all.end());
}

// Kept as a plain pointer, so the state must outlive its use here. Null is accepted and makes
// update() hide the pad.
void Controller::setGameMain(const GameMainState* inGameMain) {
  mGameMain = inGameMain;
  mControllerVirtual->setGameMain(inGameMain);
}

void Controller::update() {
  ControllerVirtual& pad = *mControllerVirtual;
  const GameMainState* gm = mGameMain;
  // Copied before any gadget set is picked below, because getShowGadget() reads both flags.
  // Without a map scene the pad keeps its last values.
  if (gm && gm->hasMapScene()) {
    pad.mapFixCamera = gm->mapFixCamera();
    pad.mapFixCameraMode = gm->mapFixCameraMode();
  }
  // Steps the touch table too, so it has to run before the press test that follows.
  if (gm && gm->visibleVirtualPad()) pad.update();
  if (pad.Touch().isTouchPressed()) inputState = InputState::TOUCHPANEL;
  const host::InputState& in = hostInput();
  for (KeyCode k : keyCodeValues) {
    int c = static_cast<int>(k);
    // Mouse buttons are key codes as well; without this skip a held click would count as the
    // keyboard and hide the pad.
    if (c >= host::kFirstMouseCode && c <= host::kLastMouseCode) continue;
    if (in.held(k)) {
      inputState = InputState::KEYBOARD;  // a key wins over a touch of the same frame
      break;
    }
  }
  // inputState keeps its value between frames, so after a key the pad stays hidden until a touch
  // press sets TOUCHPANEL again.
  if (!gm || !gm->hasMapScene() || !gm->isCursorVisible() || inputState == InputState::KEYBOARD) {
    pad.hide(ControllerVirtual::ShowTime);
    return;
  }
  // Defaults set again in each frame that gets here; the Menu and Walk branches below relax them.
  StickGadget* stick = pad.getStick(ControllerVirtual::Stick::MOVE);
  if (stick) {
    stick->IsFourWay = true;
    stick->IsForceTouchDown = true;
  }
  const bool menuOpen = gm->isMenuOpen();
  const bool messageVisible = gm->isMessageWindowVisible();
  const bool choicesVisible = gm->isChoicesWindowVisible();
  const bool battle = gm->isBattle();
  const int locked = gm->playerLocked();
  // Counts locked frames in a row: 1, 2, 3, then 0 on the first unlocked one. It must be updated
  // before show(), which hides nothing for the Event set while the count is below 2.
  elapsedFramesDuringEvent = locked >= 1 ? elapsedFramesDuringEvent + 1 : 0;

  using Set = ControllerVirtual::ShowGadget;
  const float t = ControllerVirtual::ShowTime;
  // The first match wins, so a menu opened over a message gives the Menu set, and choices go
  // before the message window.
  if (gm->nowScene() == GameMainState::Scenes::LOGO) {
    pad.show(Set::Logo, t);
  } else if (gm->nowScene() == GameMainState::Scenes::TITLE) {
    pad.show(Set::Title, t);
  } else if (menuOpen) {
    pad.show(Set::Menu, t);
    if (stick) stick->IsForceTouchDown = false;  // the stick does not work in the menu
  } else if (choicesVisible) {
    pad.show(Set::MessageChoices, t);
  } else if (messageVisible) {
    pad.show(Set::Message, t);
  } else if (battle) {
    pad.show(Set::Battle, t);
  } else if (locked >= 1) {
    pad.show(Set::Event, t);
  } else {
    pad.show(Set::Walk, t);
    // Free movement gets the eight-way stick with its analogue axis.
    if (stick) stick->IsFourWay = gm->isGridModeSnap();
  }
}

// The pad wins only with a nonzero level, a slider's -1 included; an untouched pad lets the host
// input through.
int Controller::getValue(std::string_view keyType) {
  int v = 0;
  if (mControllerVirtual->getValue(keyType, v)) return v;
  return hostValue(keyType);
}

// Key and button names give 0 or 1, axis names -1, 0 or 1, and an unknown name gives 0.
int Controller::hostValue(std::string_view k) const {
  const host::InputState& in = hostInput();
  auto key = [&](std::initializer_list<KeyCode> keys) { return anyHeld(in, keys) ? 1 : 0; };
  auto button = [&](PadButtonName b) { return in.button(b) ? 1 : 0; };
  if (k == "DECIDE_0") return key({KeyCode::Z, KeyCode::Return, KeyCode::Space});
  if (k == "CANCEL_0") return key({KeyCode::X, KeyCode::Escape, KeyCode::RightControl});
  if (k == "MENU_0") return key({KeyCode::C});
  if (k == "DASH_0") return key({KeyCode::LeftShift, KeyCode::RightShift});
  if (k == "UP_0") return key({KeyCode::UpArrow, KeyCode::W}) || repeatTouchUp ? 1 : 0;
  if (k == "DOWN_0") return key({KeyCode::DownArrow, KeyCode::S}) || repeatTouchDown ? 1 : 0;
  if (k == "LEFT_0") return key({KeyCode::LeftArrow, KeyCode::A}) || repeatTouchLeft ? 1 : 0;
  if (k == "RIGHT_0") return key({KeyCode::RightArrow, KeyCode::D}) || repeatTouchRight ? 1 : 0;
  if (k == "TOUCH") {
    const GameMainState* gm = mGameMain;
    // A held Mouse0 counts as TOUCH only on a running map with the cursor hidden.
    bool live = gm && gm->hasMapScene() && gm->hasMapEngine() && !gm->isCursorVisible();
    return live && in.held(KeyCode::Mouse0) ? 1 : 0;
  }
  if (k == "PAD_X") return sign(in.axis(PadAxisName::Horizontal));
  if (k == "PAD_Y") return sign(in.axis(PadAxisName::Vertical));
  if (k == "PAD_DECIDE") return button(PadButtonName::B);
  if (k == "PAD_CANCEL") return button(PadButtonName::A);
  if (k == "PAD_DASH") return button(PadButtonName::X);
  if (k == "PAD_CAMERA_CONTROL_MODE_CHANGE") return button(PadButtonName::Y);
  if (k == "PAD_CAMERA_POSITION_RESET") return button(PadButtonName::CameraPositonReset);
  if (k == "PAD_CAMERA_ZOOM_IN") return button(PadButtonName::CameraZoomIn);
  if (k == "PAD_CAMERA_ZOOM_OUT") return button(PadButtonName::CameraZoomOut);
  // Both names return the same level and its sign carries the direction; an axis of 0.8 gives -1.
  if (k == "PAD_CAMERA_VERTICAL_ROT_UP" || k == "PAD_CAMERA_VERTICAL_ROT_DOWN")
    return -sign(in.axis(PadAxisName::Vertical2));
  if (k == "PAD_CAMERA_HORIZONTAL_ROT_CLOCKWISE" || k == "PAD_CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE")
    return sign(in.axis(PadAxisName::Horizontal2));
  if (k == "CAMERA_VERTICAL_ROT_UP") return key({KeyCode::R});
  if (k == "CAMERA_VERTICAL_ROT_DOWN") return key({KeyCode::F});
  if (k == "CAMERA_HORIZONTAL_ROT_CLOCKWISE") return key({KeyCode::Q});
  if (k == "CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE") return key({KeyCode::E});
  if (k == "CAMERA_ZOOM_IN") return key({KeyCode::C});
  if (k == "CAMERA_ZOOM_OUT") return key({KeyCode::V});
  if (k == "CAMERA_POSITION_RESET") return key({KeyCode::K});
  if (k == "CAMERA_CONTROL_MODE_CHANGE") return key({KeyCode::B});
  return 0;
}

// The larger deflection wins with its sign kept: host -0.6 against stick 0.4 gives -0.6.
float Controller::getAxis(std::string_view keyName) {
  VantorMath::Vector2 stick = mControllerVirtual->getAxis();
  const host::InputState& in = hostInput();
  auto pick = [](float hostValue, float stickValue) {
    return std::fabs(hostValue) > std::fabs(stickValue) ? hostValue : stickValue;  // ties go to the stick
  };
  if (keyName == "PAD_X") return pick(in.axis(PadAxisName::Horizontal), stick.x);
  if (keyName == "PAD_Y") return pick(in.axis(PadAxisName::Vertical), stick.y);
  // An unknown name gives -2 rather than 0, so it does not look like a stick at rest.
  return -2;
}

bool Controller::isUp(std::string_view keyType) const {
  const host::InputState& in = hostInput();
  if (keyType == "F1") return in.releasedThisFrame(KeyCode::F1);
  if (keyType == "F2") return in.releasedThisFrame(KeyCode::F2);
  return false;
}

VantorMath::Vector2 Controller::getTouchPos(int inIndex) const {
  Touch::PointRef p = mControllerVirtual->Touch().getPointFromIndex(inIndex);
  return p ? p->Pos : VantorMath::Vector2();
}

// The id is ignored; the answer is for the touch table as a whole.
bool Controller::isTouchPressed(int) const { return mControllerVirtual->Touch().isTouchPressed(); }

// The pad's updateMode() uses the same count of 1 to recognise a fresh touch.
bool Controller::isTouchDown(int) const { return mControllerVirtual->Touch().draggingFrames() == 1; }

int Controller::hostFrame() { return hostInput().frame(); }

bool Controller::isPrimaryPointerDown() { return hostInput().primaryPointerPressedThisFrame(); }

bool Controller::isPrimaryPointerHeld() { return hostInput().primaryPointerHeld(); }

bool Controller::isPrimaryPointerUp() { return hostInput().primaryPointerReleasedThisFrame(); }

// Same condition as for stepping the pad in update(), so a pad that is not visible is neither
// stepped nor drawn.
void Controller::draw() {
  if (mGameMain && mGameMain->visibleVirtualPad()) mControllerVirtual->draw();
}

}  // namespace VantorIO
