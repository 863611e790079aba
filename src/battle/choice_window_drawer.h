#pragma once
// The battle's list window (the hero's commands, skills and items): its entries, its grid
// size and its cursor. Drawing, keys, pages and the cursor memory come with the battle list
// window's own issue; until then SelectDefaultItem puts the cursor on the first entry.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_types.h"
#include "data/icon.h"

namespace Orvel::Battle {

class BattleCharacterBase;

class ChoiceWindowDrawer {
 public:
  enum class ItemType { Item = 0, Cancel = 1 };

  // One entry, fields in order.
  struct ChoiceItemData {
    std::optional<Common::Rom::Icon::Ref> iconRef;  // none: no icon
    int iconImageId = 0;                            // the icon sheet's image; 0 when none
    std::string text;
    std::optional<std::string> number;  // the number in decimal; none: no number
    bool enable = true;
  };

  ChoiceWindowDrawer(int rowCount, int columnCount) : RowCount(rowCount), ColumnCount(columnCount) {}

  void AddChoiceData(const std::string& text, bool enable);
  void AddChoiceData(int iconImageId, const Common::Rom::Icon::Ref& iconRef, const std::string& text, bool enable);
  void AddChoiceData(const std::string& text, int number, bool enable);
  void AddChoiceData(int iconImageId, const Common::Rom::Icon::Ref& iconRef, const std::string& text, int number,
                     bool enable);
  // Removes every entry; the cursor stays where it was.
  void ClearChoiceListData() { choiceItemList.clear(); }
  int ChoiceItemCount() const { return static_cast<int>(choiceItemList.size()); }
  void SelectDefaultItem(const BattleCharacterBase* battler, BattleState battleState);
  // Puts the cursor on entry index.
  void SelectItem(int index);
  int CurrentSelectItemIndex() const { return currentSelectItemRow * ColumnCount + currentSelectItemColumn; }
  // False when the cursor's index holds no entry.
  bool CurrentSelectItemEnable() const;

  std::vector<ChoiceItemData> choiceItemList;
  int currentSelectItemRow = 0;
  int currentSelectItemColumn = 0;
  int RowCount = 0;
  int ColumnCount = 1;
  ItemType CurrentSelectItemType = ItemType::Item;
  bool decided = false;
};

}  // namespace Orvel::Battle
