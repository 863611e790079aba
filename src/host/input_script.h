#pragma once
// Scripted input for reproducible runs: one event per line, played at the start of its frame.
//
//   # a comment; blank lines are ignored
//   FRAME key down|up KEYNAME         keyboard key by its name ("Return", "Z", "Left Shift")
//   FRAME pad down|up BUTTON          game-pad button ("a", "b", "x", "y", "start", "dpup", ...)
//   FRAME touch down|move FINGER X Y  touch in virtual-screen pixels (960 x 540, origin top left)
//   FRAME touch up FINGER [X Y]
//   FRAME quit                        ends the run as closing the window would
#include <string>
#include <vector>

namespace host {

struct ScriptEvent {
  enum class Kind { KeyDown, KeyUp, PadDown, PadUp, TouchDown, TouchMove, TouchUp, Quit };
  int frame = 0;
  Kind kind = Kind::Quit;
  int code = 0;        // keyboard scancode or game-pad button
  int finger = 0;      // touch finger id
  float x = 0, y = 0;  // touch position in virtual-screen pixels
  bool hasPosition = false;
  int line = 0;  // line of the script it came from
};

struct InputScript {
  std::vector<ScriptEvent> events;  // in frame order; events of one frame keep their line order

  // Parses the text of a script. On failure returns false and sets error to
  // "line N: reason"; out is left empty then.
  static bool parse(const std::string& text, InputScript& out, std::string& error);
  static bool load(const std::string& path, InputScript& out, std::string& error);
};

}  // namespace host
