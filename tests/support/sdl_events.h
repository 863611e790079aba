#pragma once
// SDL events built by hand, as the host's event pump would hand them over.
#include <SDL.h>

namespace testing_support {

// The device of the runtime's script touches, whose positions are virtual-screen pixels.
constexpr SDL_TouchID kScriptTouchDevice = 0x4f52564c;

// A finger event at (x, y), normalised to the window as SDL reports it.
inline SDL_Event fingerEvent(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A script touch at virtual pixels (x, y) of the 960 x 540 screen.
inline SDL_Event scriptTouchEvent(Uint32 type, SDL_FingerID id, float x, float y) {
  return fingerEvent(type, kScriptTouchDevice, id, x / 960.0f, y / 540.0f);
}

// The primary pointer button going down at window point (x, y).
inline SDL_Event leftButtonDown(int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

}  // namespace testing_support
