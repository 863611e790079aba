#pragma once
// The binding's input poller: game code asks for named inputs ("DECIDE_0", "PAD_X", ...)
// and gets levels merged from the on-screen pad, the keyboard, the game pad and the pointer.
// Once per frame it steps its pad and picks the pad's gadget set from the game's situation.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "binding/controller_virtual.h"
#include "binding/vector2.h"
#include "host/key_code.h"

namespace VantorIO {

class GameMainState;

enum class INPUTID { kKEYBOARD_BEGIN = 0 };

class Controller {
 public:
  enum class InputState { BASE = 0, KEYBOARD = 1, GAMEPAD = 2, TOUCHPANEL = 3 };

  Controller();

  void initialize();
  void setGameMain(const GameMainState* inGameMain);
  void update();
  int getValue(std::string_view keyType);
  float getAxis(std::string_view keyName);
  bool isUp(std::string_view keyType) const;
  bool isHold(std::string_view) const { return false; }
  // Bindings are fixed; registering one changes nothing.
  void addInput(const std::string&, int, INPUTID, int) {}
  void Release() {}
  VantorMath::Vector2 getTouchPos(int inIndex) const;
  bool isTouchPressed(int id) const;
  bool isTouchDown(int id) const;
  // Whether the host reports that the primary pointer went down in this frame (the first
  // pointer button or the first finger; scripted input counts).
  static bool isPrimaryPointerDown();
  static bool isPrimaryPointerHeld();
  static bool isPrimaryPointerUp();
  void draw();
  // The number of the host frame now running (the frame its input state belongs to).
  static int hostFrame();

  ControllerVirtual& virtualPad() { return *mControllerVirtual; }

  // Shared by every controller.
  static inline InputState inputState = InputState::BASE;
  static inline std::vector<host::KeyCode> keyCodeValues;
  // Set by windows while a touch holds one of their on-screen arrows.
  static inline bool repeatTouchUp = false;
  static inline bool repeatTouchDown = false;
  static inline bool repeatTouchLeft = false;
  static inline bool repeatTouchRight = false;
  static inline int elapsedFramesDuringEvent = 0;
  // Puts the shared state back as the program starts.
  static void reset() {
    inputState = InputState::BASE;
    keyCodeValues.clear();
    repeatTouchUp = repeatTouchDown = repeatTouchLeft = repeatTouchRight = false;
    elapsedFramesDuringEvent = 0;
  }

 private:
  int hostValue(std::string_view keyType) const;

  const GameMainState* mGameMain = nullptr;
  std::unique_ptr<ControllerVirtual> mControllerVirtual;
};

}  // namespace VantorIO
