/*
 * Adapts one MenuController to the field scene and lists its windows for the state output. The
 * constructor gives the menu an empty drawing set, and initialize must follow with the scene's
 * window frames and images before the menu is drawn.
 */
#include "ui/field_menu_controller.h"

#include <string>

#include "data/json_writer.h"
#include "field/map_scene.h"

namespace Orvel::UI {

FieldMenuController::FieldMenuController(Field::MapScene& scene)
    : menu(&scene, std::make_shared<CommonWindow::ParamSet>()) {}

void FieldMenuController::initialize(Field::MapScene& parent, const Field::FieldWindowResources& resources) {
  menu.parent = &parent;
  menu.Initialize(resources.general.window, resources.general.imageId, resources.selected.window,
                  resources.selected.imageId, resources.selectable.window, resources.selectable.imageId,
                  resources.scrollIcon, resources.scrollIconImageId);
}

std::vector<NamedWindow> FieldMenuController::windows() const { return menuWindows(menu); }

// The entries point into m, so the list must not outlive it. A new menu window has to be added to
// this table to appear in the state.
std::vector<NamedWindow> menuWindows(const MenuController& m) {
  const std::pair<const char*, const CommonWindow*> all[] = {
      {"mainMenu", &m.mainMenu}, {"itemList", &m.itemList},   {"detail", &m.detail},     {"digest", &m.digest},
      {"itemNum", &m.itemNum},   {"skillList", &m.skillList}, {"equip", &m.equip},       {"equipItem", &m.equipItem},
      {"status", &m.status},     {"save", &m.save},           {"saveList", &m.saveList}, {"ask", &m.ask},
      {"config", &m.config}};
  std::vector<NamedWindow> out;
  for (const auto& [name, window] : all) out.push_back({std::string("menu.") + name, window});
  return out;
}

// Writes a key first, so the caller must have a JSON object open. The state is static, so no menu
// instance is needed.
void writeMenuState(Common::JsonWriter& json) {
  json.key("menu");
  json.beginObject();
  json.key("state");
  json.string(MenuController::stateName(MenuController::state));
  json.endObject();
}

}  // namespace Orvel::UI
