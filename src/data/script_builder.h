#pragma once
// Builds scripts in code for tests and the demo game: lines by kind name with their
// attributes, indented from the block structure as the text reader indents them.
//
//   ScriptBuilder b(Rom::Script::Trigger::TALK);
//   b.add("IFSWITCH", 5, 0).add("MESSAGE", "On").add("ELSE").add("MESSAGE", "Off").add("ENDIF");
//   std::unique_ptr<Rom::Script> script = b.take();
#include <memory>
#include <string>
#include <string_view>

#include "data/script.h"

namespace Orvel::Common {

class ScriptBuilder {
 public:
  explicit ScriptBuilder(Rom::Script::Trigger trigger = Rom::Script::Trigger::NONE, std::string name = {});

  // A line of the named kind (std::invalid_argument for a name that is not a kind), its
  // attributes given as pushAttr takes them.
  template <class... Attrs>
  ScriptBuilder& add(std::string_view kind, const Attrs&... attrs) {
    Rom::Script::Command& line = begin(kind);
    (line.pushAttr(attrs), ...);
    return *this;
  }

  Rom::Script& script() { return *script_; }
  // The script built so far; the builder then starts a new empty one.
  std::unique_ptr<Rom::Script> take();

 private:
  Rom::Script::Command& begin(std::string_view kind);

  std::unique_ptr<Rom::Script> script_;
  Rom::Script::Depth depth_;
};

}  // namespace Orvel::Common
