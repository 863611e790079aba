/*
 * Writes one object per window that is showing, taking each entry's first set pointer in the order
 * plain, message, window. The list is opened and closed even without an owner, so readers find it
 * in either case.
 */
#include "ui/window_list.h"

#include "data/field_sink.h"
#include "ui/common_window.h"
#include "ui/message_window.h"

namespace Orvel::UI {

void describeWindows(Common::FieldSink& sink, const WindowOwner* owner) {
  sink.beginList("windows");
  if (owner) {
    for (const NamedWindow& entry : owner->windows()) {
      if (entry.plain) {
        if (!entry.plain->isListed()) continue;
        sink.beginObject("");
        sink.text("kind", entry.plain->kindName());
        sink.text("name", entry.name);
        entry.plain->describe(sink);
        sink.endObject();
        continue;
      }
      if (entry.message) {
        if (!entry.message->isVisible()) continue;
        sink.beginObject("");
        sink.text("kind", entry.message->kindName());
        sink.text("name", entry.name);
        entry.message->describe(sink);
        sink.endObject();
        continue;
      }
      // An entry with none of the three pointers set is skipped here too. Each skip comes before
      // beginObject, so no object is left open.
      if (!entry.window || entry.window->windowState == CommonWindow::WindowState::HIDE_WINDOW) continue;
      sink.beginObject("");
      sink.text("kind", entry.window->kindName());
      sink.text("name", entry.name);
      entry.window->describe(sink);
      sink.endObject();
    }
  }
  sink.endList();
}

}  // namespace Orvel::UI
