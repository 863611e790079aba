/*
 * Builds the rows from the party's stacks of targetType and keeps selectedItem in step with the
 * cursor. hero and targetType must be set before Show, which reads them once; later changes to the
 * party appear at the next Show.
 */
#include "ui/equip_item_list.h"

#include "data/field_sink.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/rom_hero.h"
#include "ui/window_system.h"

namespace Orvel::UI {

void EquipItemList::Show() {
  setColumnNum(2);
  setRowNum(6, true, 1);
  PagedSelectWindow::Show();
  clearRows();
  items.clear();
  // items, strs, flags, nums and icons are parallel, so each row pushes to all five.
  items.push_back({});
  strs.push_back(p && p->gs && p->gs->glossary ? p->gs->glossary->removeItem : std::string());
  flags.push_back(true);
  nums.push_back(-1);
  icons.emplace_back();
  if (const Common::GameData::Party* party = gameParty())
    for (const auto& stack : party->items) {
      if (!stack.item || stack.item->type != targetType) continue;
      items.push_back(stack);
      // A name gets half the width less its count and 64 pixels.
      strs.push_back(fitName(stack.item->name, innerWidth / 2 - countWidth(stack.num) - 64));
      // An item the hero record does not list may be worn.
      flags.push_back(!hero || hero->availableItemsList.allows(stack.item->guId));
      nums.push_back(stack.num);
      icons.push_back(stack.item->icon);
    }
  maxItems = static_cast<int>(items.size());
}

void EquipItemList::UpdateCallback() {
  PagedSelectWindow::UpdateCallback();
  // The cursor is held to existing rows. Row 0 has no item, so selectedItem is null there.
  if (selected > static_cast<int>(items.size()) - 1) selected = static_cast<int>(items.size()) - 1;
  if (selected < 0) selected = 0;
  selectedItem = static_cast<size_t>(selected) < items.size() ? items[static_cast<size_t>(selected)].item : nullptr;
}

void EquipItemList::DrawCallback() { drawRows(true); }

void EquipItemList::describe(Common::FieldSink& sink) const {
  PagedSelectWindow::describe(sink);
  sink.text("selectedItem", selectedItem ? selectedItem->name : std::string());
}

}  // namespace Orvel::UI
