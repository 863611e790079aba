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

// A window that is no CommonWindow (the choice list, the money and notice windows) as the
// state writer sees it.
class DescribedWindow {
 public:
  virtual ~DescribedWindow() = default;
  virtual bool isVisible() const = 0;
  // Whether the state lists it: while visible, unless the window says otherwise.
  virtual bool isListed() const { return isVisible(); }
  virtual const char* kindName() const = 0;
  // The window's fields (after kind and name).
  virtual void describe(Common::FieldSink& sink) const = 0;
};

struct NamedWindow {
  std::string name;
  const CommonWindow* window = nullptr;
  const MessageWindow* message = nullptr;  // the message window, which is no CommonWindow
  const DescribedWindow* plain = nullptr;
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
