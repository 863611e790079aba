#pragma once
// The party's items, two columns, rebuilt from the inventory on every Show; a row is
// enabled when the item may be used on the field.
#include <memory>
#include <vector>
#include "data/party.h"
#include "ui/icon_list.h"

namespace Orvel::Common::Rom {
class Hero;
class Item;
class Skill;
}  // namespace Orvel::Common::Rom

namespace Orvel::UI {

class ItemList : public IconList {
 public:
  void DrawCallback() override;
  void UpdateCallback() override;
  void Show() override;
  void Hide() override;

  // Whether an item may be used from the menu.
  static bool GetUsableOnField(const Common::Rom::Item* item);
  void CreateDic(const std::vector<Common::GameData::Party::ItemStack>& items);
  void CreateDic(const std::vector<std::unique_ptr<Common::GameData::Hero>>& members);
  void CreateDic(const std::vector<const Common::Rom::Item*>& items);

  const char* kindName() const override { return "ItemList"; }
  void describe(Common::FieldSink& sink) const override;

  const Common::Rom::Item* selectedItem = nullptr;
};

}  // namespace Orvel::UI
