#include "battle/choice_window_drawer.h"

namespace Orvel::Battle {

void ChoiceWindowDrawer::AddChoiceData(const std::string& text, bool enable) {
  choiceItemList.push_back({std::nullopt, 0, text, std::nullopt, enable});
}

void ChoiceWindowDrawer::AddChoiceData(int iconImageId, const Common::Rom::Icon::Ref& iconRef, const std::string& text,
                                       bool enable) {
  choiceItemList.push_back({iconRef, iconImageId, text, std::nullopt, enable});
}

void ChoiceWindowDrawer::AddChoiceData(const std::string& text, int number, bool enable) {
  choiceItemList.push_back({std::nullopt, 0, text, std::to_string(number), enable});
}

void ChoiceWindowDrawer::AddChoiceData(int iconImageId, const Common::Rom::Icon::Ref& iconRef, const std::string& text,
                                       int number, bool enable) {
  choiceItemList.push_back({iconRef, iconImageId, text, std::to_string(number), enable});
}

void ChoiceWindowDrawer::SelectDefaultItem(const BattleCharacterBase*, BattleState) {
  SelectItem(0);
  CurrentSelectItemType = ItemType::Item;
}

void ChoiceWindowDrawer::SelectItem(int index) {
  const int columns = ColumnCount > 0 ? ColumnCount : 1;
  currentSelectItemRow = index / columns;
  currentSelectItemColumn = index % columns;
}

bool ChoiceWindowDrawer::CurrentSelectItemEnable() const {
  const int index = CurrentSelectItemIndex();
  return index >= 0 && index < ChoiceItemCount() && choiceItemList[static_cast<std::size_t>(index)].enable;
}

}  // namespace Orvel::Battle
