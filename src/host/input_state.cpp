#include "host/input_state.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "host/runtime.h"
#include "host/screen.h"

namespace host {

namespace {

// The runtime's script touches come from this device, normalised to the virtual screen.
constexpr SDL_TouchID kScriptTouchDevice = 0x4f52564c;
constexpr float kVirtualWidth = 960.0f;
constexpr float kVirtualHeight = 540.0f;
constexpr SDL_JoystickID kScriptPad = -1;
// Resting sticks drift a little; values inside this band read 0 and the rest is rescaled.
constexpr float kAxisDeadZone = 0.2f;

float stickValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

float withDeadZone(float v) {
  float m = std::fabs(v);
  if (m < kAxisDeadZone) return 0;
  return std::copysign((m - kAxisDeadZone) / (1.0f - kAxisDeadZone), v);
}

int pointerButtonCode(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return static_cast<int>(KeyCode::Mouse0);
    case SDL_BUTTON_RIGHT:
      return static_cast<int>(KeyCode::Mouse1);
    case SDL_BUTTON_MIDDLE:
      return static_cast<int>(KeyCode::Mouse2);
    case SDL_BUTTON_X1:
      return static_cast<int>(KeyCode::Mouse3);
    case SDL_BUTTON_X2:
      return static_cast<int>(KeyCode::Mouse4);
    default:
      return -1;
  }
}

// Window points to pixels of the layout screen (they differ on high-density screens and
// under a render resolution).
void windowScale(Uint32 windowId, int screenW, int screenH, float& sx, float& sy) {
  sx = sy = 1;
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  if (!w) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  if (ww > 0 && wh > 0 && screenW > 0 && screenH > 0) {
    sx = static_cast<float>(screenW) / static_cast<float>(ww);
    sy = static_cast<float>(screenH) / static_cast<float>(wh);
  }
}

}  // namespace

int InputState::frame() const { return runtime_ ? runtime_->frameIndex() : manualFrame_; }
float InputState::deltaTime() const { return runtime_ ? runtime_->frameTime() : manualDelta_; }
// The screen the game lays out on (a set render resolution, else the window), so touches
// map into the same letterbox as the drawing.
int InputState::screenWidth() const { return runtime_ ? host::screenWidth() : manualWidth_; }
int InputState::screenHeight() const { return runtime_ ? host::screenHeight() : manualHeight_; }

void InputState::setClock(int frame, float deltaTime) {
  manualFrame_ = frame;
  manualDelta_ = deltaTime;
}

void InputState::setScreenSize(int width, int height) {
  manualWidth_ = width;
  manualHeight_ = height;
}

void InputState::reset() {
  keys_.fill(Level{});
  for (auto& [id, pad] : pads_) pad = Pad{};
  pads_.erase(kScriptPad);
  fingers_.clear();
}

void InputState::press(Level& l, bool down) {
  if (down == l.down) return;  // key repeats and doubled events change nothing
  l.down = down;
  (down ? l.downFrame : l.upFrame) = frame();
}

bool InputState::held(const Level& l) const { return l.down || l.downFrame == frame(); }

void InputState::handleEvent(const SDL_Event& e) {
  // The mouse at window point (x, y), in pixels of the layout screen.
  auto placeMouse = [this](Uint32 window, Sint32 x, Sint32 y) {
    float sx, sy;
    windowScale(window, screenWidth(), screenHeight(), sx, sy);
    mouseWinX_ = static_cast<float>(x) * sx;
    mouseWinY_ = static_cast<float>(y) * sy;
  };
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      KeyCode k = keyCodeFromScancode(e.key.keysym.scancode);
      if (k != KeyCode::None) press(keys_[static_cast<size_t>(k)], e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // touches are tracked as touches
      int code = pointerButtonCode(e.button.button);
      if (code >= 0) press(keys_[static_cast<size_t>(code)], e.type == SDL_MOUSEBUTTONDOWN);
      placeMouse(e.button.windowID, e.button.x, e.button.y);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      placeMouse(e.motion.windowID, e.motion.x, e.motion.y);
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Opened so that SDL reports its events; SDL closes it again when it shuts down.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))];
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A pad unplugged with a button down must not leave it held.
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(c);
      pads_.erase(e.cdevice.which);
      for (int b = 0; b < kPadButtonCount; ++b)
        if (!padHeld(b)) press(keys_[static_cast<size_t>(KeyCode::JoystickButton0) + static_cast<size_t>(b)], false);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (e.cbutton.button >= kPadButtonCount) return;
      Pad& pad = pads_[e.cbutton.which];
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      int code = static_cast<int>(KeyCode::JoystickButton0) + e.cbutton.button;
      bool wasHeld = padHeld(e.cbutton.button);
      press(pad.buttons[e.cbutton.button], down);
      // The key code stands for the button on any pad: it goes down with the first pad
      // and up with the last.
      if (down && !wasHeld) press(keys_[static_cast<size_t>(code)], true);
      if (!down && !padHeld(e.cbutton.button)) press(keys_[static_cast<size_t>(code)], false);
      return;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) pads_[e.caxis.which].axes[e.caxis.axis] = stickValue(e.caxis.value);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      onFinger(e);
      return;
    default:
      return;
  }
}

bool InputState::padHeld(int button) const {
  return std::any_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p.second.buttons[button].down; });
}

void InputState::pruneFingers() {
  int now = frame();
  std::erase_if(fingers_, [now](const Finger& f) { return !f.down && f.upFrame != now; });
}

void InputState::onFinger(const SDL_Event& e) {
  if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the pointer is tracked as the pointer
  pruneFingers();
  bool script = e.tfinger.touchId == kScriptTouchDevice;
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
    return f.down && f.device == e.tfinger.touchId && f.finger == e.tfinger.fingerId;
  });
  bool hasPos = !(script && e.tfinger.x < 0);  // a script "touch up" may leave the position out
  auto place = [&](Finger& f) {
    if (!hasPos) return;
    f.virtualSpace = script;
    f.x = script ? e.tfinger.x * kVirtualWidth : e.tfinger.x;
    f.y = script ? e.tfinger.y * kVirtualHeight : e.tfinger.y;
  };
  if (e.type == SDL_FINGERDOWN) {
    if (it == fingers_.end()) {
      Finger f;
      f.device = e.tfinger.touchId;
      f.finger = e.tfinger.fingerId;
      // The lowest id no listed finger has; a finger lifted this frame keeps its id until
      // the next frame, so two listed touches never share one.
      int id = 0;
      while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& g) { return g.id == id; })) ++id;
      f.id = id;
      f.downFrame = frame();
      fingers_.push_back(f);
      it = fingers_.end() - 1;
    }
    place(*it);
    return;
  }
  if (it == fingers_.end()) return;  // motion or lift of a finger we never saw land
  place(*it);
  if (e.type == SDL_FINGERUP) {
    it->down = false;
    it->upFrame = frame();
  }
}

std::vector<const InputState::Finger*> InputState::liveFingers() const {
  std::vector<const Finger*> out;
  int now = frame();
  for (const Finger& f : fingers_)
    if (f.down || f.upFrame == now) out.push_back(&f);
  return out;
}

int InputState::touchCount() const { return static_cast<int>(liveFingers().size()); }

HostTouch InputState::touch(int index) const {
  std::vector<const Finger*> live = liveFingers();
  if (index < 0 || index >= static_cast<int>(live.size())) return {};
  const Finger& f = *live[static_cast<size_t>(index)];
  const float w = static_cast<float>(screenWidth()), h = static_cast<float>(screenHeight());
  HostTouch t;
  t.fingerId = f.id;
  if (!f.virtualSpace) {
    t.x = f.x * w;
    t.y = (1.0f - f.y) * h;
    return t;
  }
  // Virtual pixels into the centred 16:9 area, whole device pixels.
  constexpr float kWide = 540.0f / 960.0f;
  float cw = h / w < kWide ? h / kWide : w;
  float ch = h / w < kWide ? h : w * kWide;
  float ox = std::trunc((w - cw) * 0.5f), oy = std::trunc((h - ch) * 0.5f);
  t.x = std::round(ox + f.x / kVirtualWidth * (w - 2 * ox));
  t.y = h - std::round(oy + f.y / kVirtualHeight * (h - 2 * oy));
  return t;
}

float InputState::mouseX() const { return mouseWinX_; }
float InputState::mouseY() const { return static_cast<float>(screenHeight()) - mouseWinY_; }

bool InputState::held(KeyCode code) const {
  int c = static_cast<int>(code);
  return c > 0 && c < kKeyCodeLimit && held(keys_[static_cast<size_t>(c)]);
}

bool InputState::pressedThisFrame(KeyCode code) const {
  int c = static_cast<int>(code);
  return c > 0 && c < kKeyCodeLimit && keys_[static_cast<size_t>(c)].downFrame == frame();
}

bool InputState::releasedThisFrame(KeyCode code) const {
  int c = static_cast<int>(code);
  return c > 0 && c < kKeyCodeLimit && keys_[static_cast<size_t>(c)].upFrame == frame();
}

bool InputState::primaryPointerPressedThisFrame() const {
  if (pressedThisFrame(KeyCode::Mouse0)) return true;
  const int now = frame();
  return std::any_of(fingers_.begin(), fingers_.end(),
                     [now](const Finger& f) { return f.id == 0 && f.downFrame == now; });
}

bool InputState::primaryPointerHeld() const {
  if (held(KeyCode::Mouse0)) return true;
  return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == 0 && f.down; });
}

bool InputState::primaryPointerReleasedThisFrame() const {
  if (releasedThisFrame(KeyCode::Mouse0)) return true;
  const int now = frame();
  return std::any_of(fingers_.begin(), fingers_.end(),
                     [now](const Finger& f) { return f.id == 0 && !f.down && f.upFrame == now; });
}

bool InputState::button(PadButtonName name) const {
  SDL_GameControllerButton b = SDL_CONTROLLER_BUTTON_INVALID;
  switch (name) {
    case PadButtonName::A:
      b = SDL_CONTROLLER_BUTTON_A;
      break;
    case PadButtonName::B:
      b = SDL_CONTROLLER_BUTTON_B;
      break;
    case PadButtonName::X:
      b = SDL_CONTROLLER_BUTTON_X;
      break;
    case PadButtonName::Y:
      b = SDL_CONTROLLER_BUTTON_Y;
      break;
    case PadButtonName::CameraZoomIn:
      b = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
      break;
    case PadButtonName::CameraZoomOut:
      b = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
      break;
    case PadButtonName::CameraPositonReset:
      b = SDL_CONTROLLER_BUTTON_RIGHTSTICK;
      break;
  }
  return held(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + b));
}

float InputState::axis(PadAxisName name) const {
  // The d-pad counts fully for the movement axes; otherwise the stick farthest from rest.
  auto dpad = [this](SDL_GameControllerButton minus, SDL_GameControllerButton plus) {
    int base = static_cast<int>(KeyCode::JoystickButton0);
    return (held(static_cast<KeyCode>(base + plus)) ? 1.0f : 0.0f) -
           (held(static_cast<KeyCode>(base + minus)) ? 1.0f : 0.0f);
  };
  auto stick = [this](SDL_GameControllerAxis a, float sign) {
    float best = 0;
    for (const auto& [id, pad] : pads_) {
      float v = withDeadZone(pad.axes[a]) * sign;
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
  };
  switch (name) {
    case PadAxisName::Horizontal: {
      float d = dpad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
      return d != 0 ? d : stick(SDL_CONTROLLER_AXIS_LEFTX, 1);
    }
    case PadAxisName::Vertical: {
      float d = dpad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_UP);
      return d != 0 ? d : stick(SDL_CONTROLLER_AXIS_LEFTY, -1);  // SDL's y grows downward
    }
    case PadAxisName::Horizontal2:
      return stick(SDL_CONTROLLER_AXIS_RIGHTX, 1);
    case PadAxisName::Vertical2:
      return stick(SDL_CONTROLLER_AXIS_RIGHTY, -1);
  }
  return 0;
}

}  // namespace host
