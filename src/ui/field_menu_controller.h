#pragma once
// The main menu as the field scene holds it: the field's view of the menu (open on the cancel
// key, closing, reset, the party's faces) and the frame's (visible, closed on the way to the
// title, the drawing set the title borrows), over one MenuController. Its windows are listed
// in the state under "menu." and their field names.
#include <memory>
#include <vector>

#include "field/field_windows.h"
#include "ui/menu_controller.h"
#include "ui/window_list.h"

namespace Orvel::Common {
class JsonWriter;
}

namespace Orvel::UI {

class FieldMenuController : public Field::MenuController, public WindowOwner {
 public:
  explicit FieldMenuController(Field::MapScene& scene);

  // Builds the drawing set from the scene's frames and initialises the windows.
  void initialize(Field::MapScene& parent, const Field::FieldWindowResources& resources) override;
  void Update() override { menu.Update(); }
  void Draw() override { menu.Draw(); }
  bool isVisible() const override { return menu.isVisible(); }
  void goToClose() override { menu.goToClose(); }
  std::shared_ptr<CommonWindow::ParamSet> res() const override { return menu.res; }
  void Show() override { menu.Show(); }
  void ShowItemScreen() override { menu.ShowItemScreen(); }
  void ShowSaveScreen() override { menu.ShowSaveScreen(); }
  bool isClosing() const override { return menu.IsClosing(); }
  void Reset() override { menu.Reset(); }
  void RefreshPartyChr() override { menu.RefreshPartyChr(); }

  std::vector<NamedWindow> windows() const override;

  UI::MenuController menu;
};

// Every window of the menu, in drawing order, named "menu." and its field name.
std::vector<NamedWindow> menuWindows(const MenuController& menu);

// The state's "menu": {"state": the menu state's name}.
void writeMenuState(Common::JsonWriter& json);

}  // namespace Orvel::UI
