/*
 * Fills the icon list with the party's item stacks and keeps selectedItem in step with the cursor.
 * Show rebuilds the rows, UpdateCallback looks the selection up in the party's current items, and
 * DrawCallback draws the rows with their counts. The CreateDic overloads gather icon refs from
 * stacks, equipment or plain items and pass them to cacheSheets.
 */
#include "ui/item_list.h"

#include "data/field_sink.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Common::Rom::ItemType;

void ItemList::Show() {
  setColumnNum(2);
  setRowNum(6, true, 1);
  PagedSelectWindow::Show();
  clearRows();
  const Common::GameData::Party* party = gameParty();
  if (party)
    for (const auto& stack : party->items) {
      if (!stack.item) continue;
      const int w = countWidth(stack.num);
      // The name gets half the inner width less the count and 64 more: an inner width of 400 and a
      // count 20 wide leave 200 - 20 - 64 = 116.
      strs.push_back(fitName(stack.item->name, innerWidth / 2 - w - 64));
      flags.push_back(GetUsableOnField(stack.item));
      nums.push_back(stack.num);
      icons.push_back(stack.item->icon);
    }
  if (strs.empty()) {
    strs.push_back(p && p->gs && p->gs->glossary ? p->gs->glossary->noItem : std::string());
    flags.push_back(false);  // no count, no icon
  }
  // Set after the placeholder row is added, so an empty inventory still has one row.
  maxItems = static_cast<int>(strs.size());
}

bool ItemList::GetUsableOnField(const Common::Rom::Item* item) {
  if (!item) return false;
  // The type decides which part of the item is consulted; if that part is absent, the item is not
  // usable.
  if (item->type == ItemType::EXPENDABLE) return item->expendable && item->expendable->availableInField;
  if (item->type == ItemType::EXPENDABLE_WITH_SKILL)
    return item->expendableWithSkill && item->expendableWithSkill->availableInField;
  return false;
}

void ItemList::UpdateCallback() {
  PagedSelectWindow::UpdateCallback();
  const Common::GameData::Party* party = gameParty();
  // Counts stacks rather than rows, because the placeholder row of an empty inventory stands for
  // no item.
  const int stacks = party ? static_cast<int>(party->items.size()) : 0;
  if (returnSelected != RETURN_NONE) {
    selectedItem = nullptr;
  } else if (stacks == 0) {
    selectedItem = nullptr;
    selected = 0;
  } else {
    // The inventory may have shrunk since the rows were built, so the index is limited before it
    // is used.
    if (selected > stacks - 1) selected = stacks - 1;
    selectedItem = party->items[static_cast<size_t>(selected)].item;
  }
}

void ItemList::Hide() { PagedSelectWindow::Hide(); }

void ItemList::DrawCallback() {
  // An empty inventory's row has no count.
  drawRows(true);
}

void ItemList::CreateDic(const std::vector<Common::GameData::Party::ItemStack>& items) {
  std::vector<Common::Rom::Icon::Ref> refs;
  for (const auto& stack : items)
    if (stack.item) refs.push_back(stack.item->icon);
  cacheSheets(refs);
}

void ItemList::CreateDic(const std::vector<std::unique_ptr<Common::GameData::Hero>>& members) {
  for (const auto& hero : members) {
    if (!hero) continue;
    std::vector<const Common::Rom::Item*> items;
    // Empty equipment slots are null and are left out.
    for (const Common::Rom::Item* item : hero->equipments)
      if (item) items.push_back(item);
    CreateDic(items);
  }
}

void ItemList::CreateDic(const std::vector<const Common::Rom::Item*>& items) {
  std::vector<Common::Rom::Icon::Ref> refs;
  for (const Common::Rom::Item* item : items)
    if (item) refs.push_back(item->icon);
  cacheSheets(refs);
}

void ItemList::describe(Common::FieldSink& sink) const {
  PagedSelectWindow::describe(sink);
  sink.text("selectedItem", selectedItem ? selectedItem->name : std::string());
}

}  // namespace Orvel::UI
