#pragma once
// The inventory as the throw-away flow lists it: every stack, only the sellable ones enabled.
// Giving a new item (add mode) turns the return box into a button for giving it up, enabled
// when the new item could be sold or when nothing listed could go (else the player would be
// left with no way out).
#include "data/guid.h"
#include "ui/item_list.h"

namespace Orvel::Common::Rom {
class Item;
}

namespace Orvel::UI {

class ItemTrashController;

class TrashListWindow : public ItemList {
 public:
  ~TrashListWindow() override { ClearDic(); }
  void Show() override;
  void Hide() override;
  void UpdateCallback() override;
  void DrawCallback() override;

  // The new item's record and icon sheet; a GUID that names no item leaves plain mode.
  void AddToDic(const Common::Guid& itemGuid);
  void DrawAbandonButton(bool enabled);
  // Add mode: a new item is on offer.
  bool addMode() const { return newItem != nullptr; }
  // Whether the abandon button may be chosen.
  bool abandonEnabled() const;
  // Whether any listed stack can be thrown away.
  bool anySellable() const;

  const char* kindName() const override { return "TrashListWindow"; }
  // As the item list, and in add mode the abandon button.
  void describe(Common::FieldSink& sink) const override;

  ItemTrashController* owner = nullptr;
  Common::Guid newItemGuid;
  const Common::Rom::Item* newItem = nullptr;

 private:
  std::string abandonText() const;
};

}  // namespace Orvel::UI
