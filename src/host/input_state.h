#pragma once
// Keyboard, pointer, touch and game-pad state, built from the SDL events of each frame
// (real ones and those the runtime injects from an input script). Levels and this-frame edges
// are kept per key; an edge belongs to the frame whose event poll saw it, so queries made in
// that frame's update see it and the next frame does not.
//
// A press and a release inside one frame still count as held in that frame, and a finger
// lifted during a frame is still listed in that frame, so a quick tap is never lost.
#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "host/key_code.h"

union SDL_Event;

namespace host {

class Runtime;

// One touch as the host reports it: a small finger id (the lowest one free when the finger
// landed) and its position in device pixels with the origin at the bottom left, y up.
struct HostTouch {
  int fingerId = 0;
  float x = 0, y = 0;
};

class InputState {
 public:
  // With a runtime, the frame number, frame time and screen size are the runtime's;
  // without one they are whatever setClock and setScreenSize gave.
  explicit InputState(const Runtime* runtime = nullptr) : runtime_(runtime) {}

  void handleEvent(const SDL_Event& e);
  // Forgets everything held, pressed or touched (a new run starts with nothing down).
  void reset();

  int frame() const;
  float deltaTime() const;  // seconds, as the frame loop measured it
  int screenWidth() const;  // device pixels of the layout screen
  int screenHeight() const;
  void setClock(int frame, float deltaTime);
  void setScreenSize(int width, int height);

  // Keys, pointer buttons (Mouse0 ..) and pad buttons (JoystickButton0 .., any pad).
  bool held(KeyCode code) const;
  bool pressedThisFrame(KeyCode code) const;
  bool releasedThisFrame(KeyCode code) const;
  // Whether the primary pointer went down in this frame: the first pointer button, or the
  // first finger (the one a lone touch is given) landing.
  bool primaryPointerPressedThisFrame() const;
  // Whether that pointer is down now, and whether it was lifted in this frame.
  bool primaryPointerHeld() const;
  bool primaryPointerReleasedThisFrame() const;

  // Named pad buttons and axes; axes run -1 to 1, x right, y up, with a small dead zone.
  bool button(PadButtonName name) const;
  float axis(PadAxisName name) const;

  // Touches of this frame in the order their fingers landed.
  int touchCount() const;
  HostTouch touch(int index) const;  // index must be below touchCount()
  // The pointer in device pixels, origin bottom left.
  float mouseX() const;
  float mouseY() const;

 private:
  struct Level {
    bool down = false;
    int downFrame = -1;
    int upFrame = -1;
  };
  struct Pad {
    std::array<Level, kPadButtonCount> buttons{};
    std::array<float, 6> axes{};  // SDL's axis order, -1 to 1 as SDL reports them
  };
  struct Finger {
    int64_t device = 0, finger = 0;
    int id = 0;
    float x = 0, y = 0;  // normalised to the window, or virtual pixels for script touches
    bool virtualSpace = false;
    bool down = true;
    int downFrame = -1;
    int upFrame = -1;
  };

  void press(Level& l, bool down);
  bool held(const Level& l) const;
  void pruneFingers();
  std::vector<const Finger*> liveFingers() const;
  void onFinger(const SDL_Event& e);
  bool padHeld(int button) const;

  const Runtime* runtime_ = nullptr;
  int manualFrame_ = 0;
  float manualDelta_ = 0;
  int manualWidth_ = 960, manualHeight_ = 540;

  std::array<Level, kKeyCodeLimit> keys_{};
  std::map<int32_t, Pad> pads_;  // by SDL joystick instance id; -1 is the scripted pad
  std::vector<Finger> fingers_;
  float mouseWinX_ = 0, mouseWinY_ = 0;  // layout-screen pixels, origin top left
};

}  // namespace host
