#include "ui/field_window_makers.h"

#include <memory>

#include "ui/message_window.h"

namespace Orvel::UI {

Field::MapScene::Makers fieldWindowMakers() {
  Field::MapScene::Makers makers;
  makers.message = [](Field::MapScene&) -> std::unique_ptr<Field::MessageWindow> {
    return std::make_unique<MessageWindow>();
  };
  return makers;
}

}  // namespace Orvel::UI
