#pragma once
// The inventory-overflow flow: when a new item does not fit, or a script asks, the player
// throws a whole sellable stack away (after a question that starts on "no"), or gives up the
// new item. A guide line, the inventory list and the question; the flow holds one count of
// the field's control lock from show until it ends.
#include <memory>
#include <vector>

#include "field/field_windows.h"
#include "ui/ask_window.h"
#include "ui/detail_window.h"
#include "ui/trash_list_window.h"
#include "ui/window_list.h"

namespace Orvel::UI {

class ItemTrashController : public Field::ItemTrashController, public WindowOwner {
 public:
  enum class TrashMode { ADD_NEW_ITEM = 0, JUST_THROW_AWAY = 1 };
  enum class TrashState { HIDE = 0, INIT = 1, ITEMSELECT = 2, ASKSELECT = 3 };
  static constexpr int WINDOW_Y_CENTERING_OFFSET = 12;

  ItemTrashController();

  // The field's interface.
  void initialize(Field::MapScene& parent, const Field::FieldWindowResources& resources) override;
  void show(Mode mode, const Common::Guid& item, int num) override;
  void Update() override { update(); }
  void Draw() override { draw(); }
  bool isVisible() const override { return state != TrashState::HIDE; }

  // Keeps the scene and the menus' drawing set (a set given beforehand stays) and places
  // the windows.
  void initialize(Field::MapScene* mapScene);
  void show(TrashMode mode, const Common::Guid& newItem, int newItemNum);
  void update();
  void draw();

  // "trash.guide", "trash.itemList", "trash.ask".
  std::vector<NamedWindow> windows() const override;

  TrashMode mode = TrashMode::JUST_THROW_AWAY;
  TrashState state = TrashState::HIDE;
  Field::MapScene* owner = nullptr;
  DetailWindow guide;
  TrashListWindow itemList;
  AskWindow ask;
  int newItemNum = 0;
  std::shared_ptr<CommonWindow::ParamSet> res;
  const Common::Rom::Item* throwAwayItem = nullptr;

 private:
  void end();
};

const char* trashStateName(ItemTrashController::TrashState state);

}  // namespace Orvel::UI
