#pragma once
// A part of the running game that shows itself in the player's state report (--state
// FRAME:PATH). GameMain writes "scene", "frame" and "play"; each registered source then adds
// its own members ("field", "windows", ...) to the same object, in the order registered.
// A source writes only what exists: the field, for instance, only while the game is on the
// map. Names, once written, stay: tests and tools read them.
namespace Orvel::Common {
class JsonWriter;
}

namespace Orvel::Engine {

class StateSource {
 public:
  virtual ~StateSource() = default;
  // Adds zero or more members (a key, then its value) to the open object.
  virtual void writeState(Common::JsonWriter& json) const = 0;
};

}  // namespace Orvel::Engine
