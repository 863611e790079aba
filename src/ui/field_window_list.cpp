/*
 * Sorts the scene's windows by their dynamic type into the matching slot of NamedWindow. The list
 * is rebuilt on each call and holds plain pointers into the scene.
 */
#include "ui/field_window_list.h"

#include <string>

#include "field/map_scene.h"
#include "ui/common_window.h"
#include "ui/message_window.h"

namespace Orvel::UI {

std::vector<NamedWindow> FieldWindowList::windows() const {
  std::vector<NamedWindow> out;
  for (const Field::MapScene::NamedWindow& entry : scene_.windowList()) {
    const std::string name = prefix_ + entry.name;
    // The first matching type wins, so a message window fills the message slot even if it would
    // also pass a later test.
    if (const auto* message = dynamic_cast<const MessageWindow*>(entry.window)) {
      out.push_back({name, nullptr, message});
    } else if (const auto* window = dynamic_cast<const CommonWindow*>(entry.window)) {
      out.push_back({name, window});
    } else if (const auto* owner = dynamic_cast<const WindowOwner*>(entry.window)) {
      // An owner that is itself listed (the shop) names itself among its windows.
      for (NamedWindow& inner : owner->windows()) out.push_back(std::move(inner));
    } else if (const auto* plain = dynamic_cast<const DescribedWindow*>(entry.window)) {
      out.push_back({name, nullptr, nullptr, plain});
    }
  }
  return out;
}

}  // namespace Orvel::UI
