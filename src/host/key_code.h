#pragma once
// The host's key codes: every key, pointer button and game-pad button the binding can ask
// about, as one enumeration. Keys follow the classic SDL 1.2 keysym numbering (printable keys
// by their unshifted ASCII code); the seven pointer buttons take 323 to 329 and the game-pad
// buttons follow them, so one walk over the list sees keys and pad buttons alike.
#include <optional>
#include <span>
#include <string_view>

namespace host {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Clear = 12,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  Keypad0 = 256,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod = 266,
  KeypadDivide,
  KeypadMultiply,
  KeypadMinus,
  KeypadPlus,
  KeypadEnter,
  KeypadEquals,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  F13,
  F14,
  F15,
  Numlock = 300,
  CapsLock,
  ScrollLock,
  RightShift,
  LeftShift,
  RightControl,
  LeftControl,
  RightAlt,
  LeftAlt,
  RightCommand,
  LeftCommand,
  AltGr = 313,
  Help = 315,
  Print,
  SysReq,
  Break,
  Menu,
  // Pointer buttons: primary, secondary, middle, then the extra ones.
  Mouse0 = 323,
  Mouse1,
  Mouse2,
  Mouse3,
  Mouse4,
  Mouse5,
  Mouse6,
  // Game-pad buttons in the order of SDL's game-controller buttons (A, B, X, Y, Back, Guide,
  // Start, left stick, right stick, left shoulder, right shoulder, d-pad up, down, left,
  // right, Misc, four paddles, touch pad).
  JoystickButton0 = 330,
  JoystickButton1,
  JoystickButton2,
  JoystickButton3,
  JoystickButton4,
  JoystickButton5,
  JoystickButton6,
  JoystickButton7,
  JoystickButton8,
  JoystickButton9,
  JoystickButton10,
  JoystickButton11,
  JoystickButton12,
  JoystickButton13,
  JoystickButton14,
  JoystickButton15,
  JoystickButton16,
  JoystickButton17,
  JoystickButton18,
  JoystickButton19,
  JoystickButton20,
};

inline constexpr int kKeyCodeLimit = static_cast<int>(KeyCode::JoystickButton20) + 1;
inline constexpr int kFirstMouseCode = static_cast<int>(KeyCode::Mouse0);
inline constexpr int kLastMouseCode = static_cast<int>(KeyCode::Mouse6);
inline constexpr int kPadButtonCount = 21;

// Every value of the enumeration, in enumeration order.
std::span<const KeyCode> allKeyCodes();

// The key of an SDL scancode (an int, so this header stays free of SDL); None for keys the
// enumeration does not hold.
KeyCode keyCodeFromScancode(int scancode);

// The host's named game-pad buttons and axes.
enum class PadButtonName { A, B, X, Y, CameraZoomIn, CameraZoomOut, CameraPositonReset };
enum class PadAxisName { Horizontal, Vertical, Horizontal2, Vertical2 };
std::optional<PadButtonName> padButtonFromName(std::string_view name);
std::optional<PadAxisName> padAxisFromName(std::string_view name);

}  // namespace host
