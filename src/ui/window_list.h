#pragma once
// The `windows` object of the state that tools and tests read: the windows of a scene that
// are not hidden, in their owner's drawing order, each with its kind, its name (owner and
// field: "menu.ask", "bench.list") and its own fields.
#include <string>
#include <vector>

namespace Orvel::Common {
class FieldSink;
}

namespace Orvel::UI {

class CommonWindow;
class MessageWindow;

struct NamedWindow {
  std::string name;
  const CommonWindow* window = nullptr;
  const MessageWindow* message = nullptr;  // the message window, which is no CommonWindow
};

// What a scene with windows offers the state writer.
class WindowOwner {
 public:
  virtual ~WindowOwner() = default;
  // Every window the owner draws, in drawing order, hidden ones included.
  virtual std::vector<NamedWindow> windows() const = 0;
};

// Writes the list "windows" (empty without an owner): the windows not in their hidden state.
void describeWindows(Common::FieldSink& sink, const WindowOwner* owner);

}  // namespace Orvel::UI
