/*
 * Connects the field scene's window interfaces to the concrete windows of this library. Each maker
 * builds a new window when called and hands its ownership to the caller through a unique_ptr, so
 * nothing is created while the table itself is filled in.
 */
#include "ui/field_window_makers.h"

#include <memory>

#include "ui/choices_window.h"
#include "ui/field_menu_controller.h"
#include "ui/input_string_window.h"
#include "ui/item_trash_controller.h"
#include "ui/message_window.h"
#include "ui/money_window.h"
#include "ui/shop_window.h"
#include "ui/toast_window.h"

namespace Orvel::UI {

Field::MapScene::Makers fieldWindowMakers() {
  Field::MapScene::Makers makers;
  // The menu is the one window given the scene, which it keeps as its parent; the other makers
  // ignore the argument. The makers capture nothing, so the table can be copied or kept freely.
  makers.menu = [](Field::MapScene& scene) -> std::unique_ptr<Field::MenuController> {
    return std::make_unique<FieldMenuController>(scene);
  };
  makers.message = [](Field::MapScene&) -> std::unique_ptr<Field::MessageWindow> {
    return std::make_unique<MessageWindow>();
  };
  makers.choices = [](Field::MapScene&) -> std::unique_ptr<Field::ChoicesWindow> {
    return std::make_unique<ChoicesWindow>();
  };
  makers.money = [](Field::MapScene&) -> std::unique_ptr<Field::MoneyWindow> {
    return std::make_unique<MoneyWindow>();
  };
  makers.shop = [](Field::MapScene&) -> std::unique_ptr<Field::ShopWindow> { return std::make_unique<ShopWindow>(); };
  makers.toast = [](Field::MapScene&) -> std::unique_ptr<Field::ToastWindow> {
    return std::make_unique<ToastWindow>();
  };
  makers.inputString = [](Field::MapScene&) -> std::unique_ptr<Field::InputStringWindow> {
    return std::make_unique<InputStringWindow>();
  };
  makers.trash = [](Field::MapScene&) -> std::unique_ptr<Field::ItemTrashController> {
    return std::make_unique<ItemTrashController>();
  };
  return makers;
}

}  // namespace Orvel::UI
