#pragma once
// The 40 save slots, five a page, each labelled with the glossary's save term and its number
// and showing its save date on two lines at the right. On the title screen a touch right of
// the list, where the slot summary is shown, decides the highlighted slot.
#include <string>
#include <vector>
#include "ui/paged_select_window.h"

namespace Orvel::UI {

class SaveFileList : public PagedSelectWindow {
 public:
  static constexpr int SLOT_COUNT = 40;

  SaveFileList();

  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override;
  void DrawCallback() override;
  void UpdateCallback() override;
  void DrawMenuItem(int index, xna::Vector2 pos, bool enabled) override;

  // Rebuilds the labels and dates from the save store (after every save).
  void refreshList();
  void decideByTouch(bool isMute);

  const char* kindName() const override { return "SaveFileList"; }
  std::vector<ListItem> stateItems() const override;
  // The list's fields, each item with its slot's date.
  void describe(Common::FieldSink& sink) const override;

  std::vector<std::string> saveFileList;
  std::vector<bool> saveFileFlag;
  std::vector<std::string> saveDateList;
  int availableDataCount = 0;
};

}  // namespace Orvel::UI
