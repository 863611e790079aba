#pragma once
// The key facade of the whole game: 20 logical keys built once per update from the named
// values of the binding's controller (keyboard, game pad, on-screen pad) and from the touch
// gestures, answered as held (DIRECT), pressed (TRIGGER), released (TRIGGER_UP) or repeating
// (REPEAT). Hold times count 60-fps frames, so repeats keep their pace at any frame rate.
//
// Input is static; its state lives in the one InputCore, between Initialize and finalize.
// Without a core every key reads as up.
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string_view>

#include "binding/controller.h"
#include "binding/vector2.h"
#include "services/touch.h"

namespace VantorIO {
class GameMainState;
}

namespace Orvel::Engine {

class InputCore;

class Input {
 public:
  // One bit per logical key.
  enum class KeyStates : uint32_t {
    NONE = 0,
    UP = 1,
    DOWN = 2,
    LEFT = 4,
    RIGHT = 8,
    DECIDE = 16,
    CANCEL = 32,
    MENU = 64,
    L = 128,
    R = 256,
    CAMERA_VERTICAL_ROT_UP = 512,
    CAMERA_VERTICAL_ROT_DOWN = 1024,
    CAMERA_HORIZONTAL_ROT_CLOCKWISE = 2048,
    CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE = 4096,
    CAMERA_ZOOM_IN = 8192,
    CAMERA_ZOOM_OUT = 16384,
    CAMERA_POSITION_RESET = 32768,
    CAMERA_CONTROL_MODE_CHANGE = 65536,
    DASH = 131072,
    VR_CALIBRATION = 262144,
    VR_SYNC_CAMERA = 524288,
  };
  enum class StateType { DIRECT = 0, TRIGGER = 1, TRIGGER_UP = 2, REPEAT = 3 };

  // The owner is what the controller and its pad read of the running game.
  static void Initialize(const VantorIO::GameMainState* inGameMain);
  static void finalize();
  static void Update();
  // NONE for a type outside the four.
  static KeyStates GetState(StateType type);
  // Every bit of key set in that answer; NONE always tests true.
  static bool KeyTest(StateType type, KeyStates key);
  // "PAD_X" and "PAD_Y": the analogue axis; -2 for other names.
  static float GetAxis(std::string_view keyName);
  // Whether the primary pointer went down in this frame (the host's answer, scripted input
  // included).
  static bool IsPrimaryPointerDown() { return VantorIO::Controller::isPrimaryPointerDown(); }
  // Whether it is down now, and whether it was lifted in this frame.
  static bool IsPrimaryPointerHeld() { return VantorIO::Controller::isPrimaryPointerHeld(); }
  static bool IsPrimaryPointerUp() { return VantorIO::Controller::isPrimaryPointerUp(); }
  static bool IsVirtualPadEnable();
  static void SetVirtualPadEnable();
  static void SetVirtualPadDisable();
  // The on-screen pad.
  static void Draw();
  static void ChangeInput(KeyStates keyStates);

  // Drops the core and the shared controller (tests starting afresh).
  static void reset();

  static inline std::unique_ptr<InputCore> sInstance;
};

constexpr Input::KeyStates operator|(Input::KeyStates a, Input::KeyStates b) {
  return static_cast<Input::KeyStates>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr Input::KeyStates operator&(Input::KeyStates a, Input::KeyStates b) {
  return static_cast<Input::KeyStates>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr Input::KeyStates& operator|=(Input::KeyStates& a, Input::KeyStates b) { return a = a | b; }

class InputCore {
 public:
  enum class KeyIndexes {
    NONE = 0,
    UP,
    DOWN,
    LEFT,
    RIGHT,
    DECIDE,
    CANCEL,
    MENU,
    L,
    R,
    CAMERA_VERTICAL_ROT_UP,
    CAMERA_VERTICAL_ROT_DOWN,
    CAMERA_HORIZONTAL_ROT_CLOCKWISE,
    CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE,
    CAMERA_ZOOM_IN,
    CAMERA_ZOOM_OUT,
    CAMERA_POSITION_RESET,
    CAMERA_CONTROL_MODE_CHANGE,
    DASH,
    VR_CALIBRATION,
    VR_SYNC_CAMERA,
    NUM,
  };

  static constexpr float FRAME_PER_MS = 16.666666f;
  // The float just above 30: a key held exactly 30 frames does not repeat yet.
  static constexpr float REPEAT_TIME = 30.000002f;
  static constexpr float REPEAT_INTERVAL = 4.0f;
  static constexpr bool DECIDE_B = true;
  static constexpr int MAX_KEYSTATE = 21;

  explicit InputCore(const VantorIO::GameMainState* inGameMain);
  InputCore(const InputCore&) = delete;
  InputCore& operator=(const InputCore&) = delete;

  void Update();
  float getAxis(std::string_view keyName);
  void finalize();
  void Draw();
  void ChangeKeyStates(Input::KeyStates keyStates);

  // The touch point of that index in the pad's touch table; (0, 0) when there is none.
  static VantorMath::Vector2 getTouchPos(int id);
  static bool isTouchDown(int id);

  std::array<float, MAX_KEYSTATE> keyBuffer{};
  std::array<float, MAX_KEYSTATE> oldBuffer{};
  Input::KeyStates nowState = Input::KeyStates::NONE;
  Input::KeyStates triggerState = Input::KeyStates::NONE;
  Input::KeyStates triggerState2 = Input::KeyStates::NONE;
  Input::KeyStates repeatState = Input::KeyStates::NONE;
  bool vPadEnable = true;
  // Shared by the whole class; made by the constructor.
  static inline std::unique_ptr<VantorIO::Controller> controller;
  VantorMath::Vector2 touchPos;

  // How many times this core stepped the controller (the frame test counts them).
  int controllerUpdates() const { return mControllerUpdates; }

 private:
  bool isPressed(KeyIndexes key, const TouchState& touch) const;

  // The host frame whose controller step ran. A nested update of a scene change polls the
  // keys again in the same host frame but must not step the pad a second time: that would
  // turn a fresh press into a hold before any gadget reads it.
  int mControllerFrame = INT_MIN;
  int mControllerUpdates = 0;
};

}  // namespace Orvel::Engine
