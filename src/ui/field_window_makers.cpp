#include "ui/field_window_makers.h"

#include <memory>

#include "app/game_main.h"
#include "ui/choices_window.h"
#include "ui/input_string_window.h"
#include "ui/menu_resources.h"
#include "ui/message_window.h"
#include "ui/money_window.h"
#include "ui/toast_window.h"

namespace Orvel::UI {

namespace {

// The main menu's drawing set, whose unselected box the choice list and whose currency name
// the money window draw with. Until the main menu is built the field keeps one, made from
// the game as the bench makes its own the first time a scene asks for it; none without a
// game.
class MenuSet {
 public:
  std::shared_ptr<CommonWindow::ParamSet> get() {
    const Engine::GameMain* game = Engine::GameMain::instance();
    if (!resources_ && game && game->catalog) resources_ = std::make_unique<MenuResources>(*game->catalog, nullptr);
    return resources_ ? resources_->set() : nullptr;
  }

 private:
  std::unique_ptr<MenuResources> resources_;
};

}  // namespace

Field::MapScene::Makers fieldWindowMakers() {
  Field::MapScene::Makers makers;
  auto menu = std::make_shared<MenuSet>();
  makers.message = [](Field::MapScene&) -> std::unique_ptr<Field::MessageWindow> {
    return std::make_unique<MessageWindow>();
  };
  makers.choices = [menu](Field::MapScene&) -> std::unique_ptr<Field::ChoicesWindow> {
    auto window = std::make_unique<ChoicesWindow>();
    window->setMenuSet(menu->get());
    return window;
  };
  makers.money = [menu](Field::MapScene&) -> std::unique_ptr<Field::MoneyWindow> {
    auto window = std::make_unique<MoneyWindow>();
    window->setMenuSet(menu->get());
    return window;
  };
  makers.toast = [](Field::MapScene&) -> std::unique_ptr<Field::ToastWindow> {
    return std::make_unique<ToastWindow>();
  };
  makers.inputString = [](Field::MapScene&) -> std::unique_ptr<Field::InputStringWindow> {
    return std::make_unique<InputStringWindow>();
  };
  return makers;
}

}  // namespace Orvel::UI
