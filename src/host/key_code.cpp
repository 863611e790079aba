/*
 * Turns hardware scancodes into KeyCode values and text names into pad buttons and axes. One
 * scancode table feeds two results: a lookup array that InputState asks for each key event it
 * handles, and the sorted list of the whole enumeration. Both are built on first use and never
 * change afterwards, so a row added to the table reaches the lookup and the list together. The
 * name lookups are separate small tables scanned from the top, and they answer with an empty
 * optional when nothing matches.
 */
#include "host/key_code.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace host {

namespace {

using K = KeyCode;

// Keys by physical position (scancode), so that "Z" is the same key on every layout.
constexpr std::pair<SDL_Scancode, KeyCode> kScancodes[] = {
    {SDL_SCANCODE_BACKSPACE, K::Backspace},
    {SDL_SCANCODE_TAB, K::Tab},
    {SDL_SCANCODE_CLEAR, K::Clear},
    {SDL_SCANCODE_RETURN, K::Return},
    {SDL_SCANCODE_PAUSE, K::Pause},
    {SDL_SCANCODE_ESCAPE, K::Escape},
    {SDL_SCANCODE_SPACE, K::Space},
    {SDL_SCANCODE_APOSTROPHE, K::Quote},
    {SDL_SCANCODE_COMMA, K::Comma},
    {SDL_SCANCODE_MINUS, K::Minus},
    {SDL_SCANCODE_PERIOD, K::Period},
    {SDL_SCANCODE_SLASH, K::Slash},
    {SDL_SCANCODE_0, K::Alpha0},
    {SDL_SCANCODE_1, K::Alpha1},
    {SDL_SCANCODE_2, K::Alpha2},
    {SDL_SCANCODE_3, K::Alpha3},
    {SDL_SCANCODE_4, K::Alpha4},
    {SDL_SCANCODE_5, K::Alpha5},
    {SDL_SCANCODE_6, K::Alpha6},
    {SDL_SCANCODE_7, K::Alpha7},
    {SDL_SCANCODE_8, K::Alpha8},
    {SDL_SCANCODE_9, K::Alpha9},
    {SDL_SCANCODE_SEMICOLON, K::Semicolon},
    {SDL_SCANCODE_EQUALS, K::Equals},
    {SDL_SCANCODE_LEFTBRACKET, K::LeftBracket},
    {SDL_SCANCODE_BACKSLASH, K::Backslash},
    {SDL_SCANCODE_RIGHTBRACKET, K::RightBracket},
    {SDL_SCANCODE_GRAVE, K::BackQuote},
    {SDL_SCANCODE_A, K::A},
    {SDL_SCANCODE_B, K::B},
    {SDL_SCANCODE_C, K::C},
    {SDL_SCANCODE_D, K::D},
    {SDL_SCANCODE_E, K::E},
    {SDL_SCANCODE_F, K::F},
    {SDL_SCANCODE_G, K::G},
    {SDL_SCANCODE_H, K::H},
    {SDL_SCANCODE_I, K::I},
    {SDL_SCANCODE_J, K::J},
    {SDL_SCANCODE_K, K::K},
    {SDL_SCANCODE_L, K::L},
    {SDL_SCANCODE_M, K::M},
    {SDL_SCANCODE_N, K::N},
    {SDL_SCANCODE_O, K::O},
    {SDL_SCANCODE_P, K::P},
    {SDL_SCANCODE_Q, K::Q},
    {SDL_SCANCODE_R, K::R},
    {SDL_SCANCODE_S, K::S},
    {SDL_SCANCODE_T, K::T},
    {SDL_SCANCODE_U, K::U},
    {SDL_SCANCODE_V, K::V},
    {SDL_SCANCODE_W, K::W},
    {SDL_SCANCODE_X, K::X},
    {SDL_SCANCODE_Y, K::Y},
    {SDL_SCANCODE_Z, K::Z},
    {SDL_SCANCODE_DELETE, K::Delete},
    {SDL_SCANCODE_KP_0, K::Keypad0},
    {SDL_SCANCODE_KP_1, K::Keypad1},
    {SDL_SCANCODE_KP_2, K::Keypad2},
    {SDL_SCANCODE_KP_3, K::Keypad3},
    {SDL_SCANCODE_KP_4, K::Keypad4},
    {SDL_SCANCODE_KP_5, K::Keypad5},
    {SDL_SCANCODE_KP_6, K::Keypad6},
    {SDL_SCANCODE_KP_7, K::Keypad7},
    {SDL_SCANCODE_KP_8, K::Keypad8},
    {SDL_SCANCODE_KP_9, K::Keypad9},
    {SDL_SCANCODE_KP_PERIOD, K::KeypadPeriod},
    {SDL_SCANCODE_KP_DIVIDE, K::KeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, K::KeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, K::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, K::KeypadPlus},
    {SDL_SCANCODE_KP_ENTER, K::KeypadEnter},
    {SDL_SCANCODE_KP_EQUALS, K::KeypadEquals},
    {SDL_SCANCODE_UP, K::UpArrow},
    {SDL_SCANCODE_DOWN, K::DownArrow},
    {SDL_SCANCODE_RIGHT, K::RightArrow},
    {SDL_SCANCODE_LEFT, K::LeftArrow},
    {SDL_SCANCODE_INSERT, K::Insert},
    {SDL_SCANCODE_HOME, K::Home},
    {SDL_SCANCODE_END, K::End},
    {SDL_SCANCODE_PAGEUP, K::PageUp},
    {SDL_SCANCODE_PAGEDOWN, K::PageDown},
    {SDL_SCANCODE_F1, K::F1},
    {SDL_SCANCODE_F2, K::F2},
    {SDL_SCANCODE_F3, K::F3},
    {SDL_SCANCODE_F4, K::F4},
    {SDL_SCANCODE_F5, K::F5},
    {SDL_SCANCODE_F6, K::F6},
    {SDL_SCANCODE_F7, K::F7},
    {SDL_SCANCODE_F8, K::F8},
    {SDL_SCANCODE_F9, K::F9},
    {SDL_SCANCODE_F10, K::F10},
    {SDL_SCANCODE_F11, K::F11},
    {SDL_SCANCODE_F12, K::F12},
    {SDL_SCANCODE_F13, K::F13},
    {SDL_SCANCODE_F14, K::F14},
    {SDL_SCANCODE_F15, K::F15},
    {SDL_SCANCODE_NUMLOCKCLEAR, K::Numlock},
    {SDL_SCANCODE_CAPSLOCK, K::CapsLock},
    {SDL_SCANCODE_SCROLLLOCK, K::ScrollLock},
    {SDL_SCANCODE_RSHIFT, K::RightShift},
    {SDL_SCANCODE_LSHIFT, K::LeftShift},
    {SDL_SCANCODE_RCTRL, K::RightControl},
    {SDL_SCANCODE_LCTRL, K::LeftControl},
    {SDL_SCANCODE_RALT, K::RightAlt},
    {SDL_SCANCODE_LALT, K::LeftAlt},
    {SDL_SCANCODE_RGUI, K::RightCommand},
    {SDL_SCANCODE_LGUI, K::LeftCommand},
    {SDL_SCANCODE_MODE, K::AltGr},
    {SDL_SCANCODE_HELP, K::Help},
    {SDL_SCANCODE_PRINTSCREEN, K::Print},
    {SDL_SCANCODE_SYSREQ, K::SysReq},
    {SDL_SCANCODE_MENU, K::Menu},
};

// Gathers the enumeration from its sources, since C++ cannot walk an enum. Keyboard codes come
// from the scancode table, so a new keyboard code without a row there has to be added by hand, as
// Break is, or it will be absent from the list.
std::vector<KeyCode> buildAll() {
  std::vector<KeyCode> all{K::None};
  for (const auto& [sc, k] : kScancodes) all.push_back(k);
  all.push_back(K::Break);  // no scancode of its own, still a member
  // Pointer and pad codes are contiguous, so counting covers them: 323 to 350 gives 28 codes, the
  // 7 pointer buttons and the 21 pad buttons. A gap in that range would put values into the list
  // that have no enumerator.
  for (int c = kFirstMouseCode; c < kKeyCodeLimit; ++c) all.push_back(static_cast<KeyCode>(c));
  // The table follows keyboard groups, not code values, so sorting is what gives enumeration
  // order: Delete (127) ends up before Keypad0 (256), and Break (318) between SysReq and Menu.
  // Sorting must come before unique, which drops only neighbouring duplicates, such as two
  // scancodes mapped to one key would make.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

}  // namespace

// The span points into a static vector that is not modified after it is built, so callers may keep
// it while the program runs.
std::span<const KeyCode> allKeyCodes() {
  static const std::vector<KeyCode> all = buildAll();
  return all;
}

// Inverts the pair table once into an array indexed by scancode, so each later call is a bounds
// check and one read. InputState drops the event when the answer is None.
KeyCode keyCodeFromScancode(int scancode) {
  static const std::array<KeyCode, SDL_NUM_SCANCODES> table = [] {
    // The empty braces zero every entry, and zero is None, so scancodes without a row need no
    // handling of their own.
    std::array<KeyCode, SDL_NUM_SCANCODES> t{};
    for (const auto& [sc, k] : kScancodes) t[sc] = k;
    return t;
  }();
  // The argument is a plain int, so both ends are checked before it becomes an index;
  // SDL_NUM_SCANCODES itself is already one past the last entry.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return K::None;
  return table[static_cast<size_t>(scancode)];
}

// Matching is exact and case-sensitive: "A" gives PadButtonName::A, while "a" or an empty name
// gives nullopt. InputState::button then decides which physical button the result stands for.
std::optional<PadButtonName> padButtonFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, PadButtonName> kNames[] = {
      {"A", PadButtonName::A},
      {"B", PadButtonName::B},
      {"X", PadButtonName::X},
      {"Y", PadButtonName::Y},
      {"CameraZoomIn", PadButtonName::CameraZoomIn},
      {"CameraZoomOut", PadButtonName::CameraZoomOut},
      {"CameraPositonReset", PadButtonName::CameraPositonReset},
  };
  for (const auto& [n, b] : kNames)
    if (n == name) return b;
  return std::nullopt;
}

// Works like padButtonFromName, by whole-name comparison, so "Horizontal" does not also match
// "Horizontal2". The result is meant for InputState::axis.
std::optional<PadAxisName> padAxisFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, PadAxisName> kNames[] = {
      {"Horizontal", PadAxisName::Horizontal},
      {"Vertical", PadAxisName::Vertical},
      {"Horizontal2", PadAxisName::Horizontal2},
      {"Vertical2", PadAxisName::Vertical2},
  };
  for (const auto& [n, a] : kNames)
    if (n == name) return a;
  return std::nullopt;
}

}  // namespace host
