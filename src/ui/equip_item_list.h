#pragma once
// The party's candidates for one equipment slot, two columns, starting with the row that
// removes the equipment; a row is greyed when the hero may not wear the item.
#include <vector>
#include "data/item.h"
#include "data/party.h"
#include "ui/icon_list.h"

namespace Orvel::Common::Rom {
class Hero;
}

namespace Orvel::UI {

class EquipItemList : public IconList {
 public:
  void DrawCallback() override;
  void UpdateCallback() override;
  void Show() override;

  const char* kindName() const override { return "EquipItemList"; }
  void describe(Common::FieldSink& sink) const override;

  // Row 0 is an empty stack: removing the equipment.
  std::vector<Common::GameData::Party::ItemStack> items;
  const Common::Rom::Item* selectedItem = nullptr;
  const Common::Rom::Hero* hero = nullptr;
  Common::Rom::ItemType targetType = Common::Rom::ItemType::NO_EFFECT;
};

}  // namespace Orvel::UI
