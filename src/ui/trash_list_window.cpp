/*
 * Adapts the item list to throwing things away. Show rebuilds the icon sheets, resolves
 * newItemGuid into newItem and then replaces the row flags; from then on newItem alone decides
 * between the plain return box and the abandon button, both in drawing and in the described state.
 * newItemGuid must therefore be set before Show.
 */
#include "ui/trash_list_window.h"

#include "data/catalog.h"
#include "data/composite_format.h"
#include "data/field_sink.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/party.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Graphics;
using HAlign = Engine::TextDrawer::HorizontalAlignment;
using VAlign = Engine::TextDrawer::VerticalAlignment;

void TrashListWindow::Show() {
  ClearDic();
  const Common::GameData::Party* party = gameParty();
  if (party) CreateDic(party->items);
  newItem = nullptr;
  if (!newItemGuid.isEmpty()) AddToDic(newItemGuid);
  ItemList::Show();
  playSystemSound(SystemSound::Item);
  // Only what could be sold may be thrown away; the rows are the stacks ItemList listed.
  size_t row = 0;
  if (party)
    for (const auto& stack : party->items) {
      // A stack without an item has no row, so row must not advance for it: with a potion, an
      // empty stack and a key, the key's flag is at 1, not 2. This has to follow ItemList::Show,
      // whose flags it overwrites.
      if (!stack.item) continue;
      if (row < flags.size()) flags[row] = stack.item->IsSellable();
      ++row;
    }
}

// newItem is cleared first, so a failed lookup ends add mode instead of keeping the previous item.
void TrashListWindow::AddToDic(const Common::Guid& itemGuid) {
  newItem = nullptr;
  Common::Catalog* catalog = gameCatalog();
  const Common::Rom::Item* item = catalog ? catalog->getItemFromGuid<Common::Rom::Item>(itemGuid) : nullptr;
  if (!item) return;  // no item: the flow runs without one
  newItem = item;
  cacheSheets({item->icon});
}

void TrashListWindow::Hide() { ItemList::Hide(); }

void TrashListWindow::UpdateCallback() { ItemList::UpdateCallback(); }

bool TrashListWindow::anySellable() const {
  const Common::GameData::Party* party = gameParty();
  if (party)
    for (const auto& stack : party->items)
      if (stack.item && stack.item->IsSellable()) return true;
  return false;
}

// An unsellable new item is refused while the party holds a sellable stack, and accepted once it
// holds none. Without a new item the result is false.
bool TrashListWindow::abandonEnabled() const {
  // With nothing that could go either, refusing the button too would leave no way out.
  return newItem && (newItem->IsSellable() || !anySellable());
}

std::string TrashListWindow::abandonText() const {
  const std::string pattern = p && p->gs && p->gs->glossary ? p->gs->glossary->inventoryAbandonItem : std::string();
  return Common::CompositeFormat::format(pattern, {newItem ? newItem->name : std::string()});
}

void TrashListWindow::DrawCallback() {
  DrawSelect(strs, flags, &nums, &icons, 0, 0);
  if (!addMode())
    DrawReturnBox(false);
  else
    DrawAbandonButton(abandonEnabled());
}

// The button takes the return box's height at the bottom of the window and uses returnSelected for
// its highlight, so it is selected just as the return box is.
void TrashListWindow::DrawAbandonButton(bool enabled) {
  if (!p) return;
  const int h = getReturnBoxHeight();
  const xna::Vector2 pos(0, static_cast<float>(innerHeight - h));
  const xna::Vector2 size(static_cast<float>(innerWidth), static_cast<float>(h));
  if (!locked && p->unselBox) p->unselBox->Draw(pos, size);
  if (returnSelected != RETURN_NONE && p->selBox) p->selBox->Draw(pos, size, blinker.getColor());
  if (!p->textDrawer) return;
  const std::string text = abandonText();
  p->textDrawer->DrawString(text, pos, size, HAlign::Center, VAlign::Center,
                            enabled ? xna::Color::White : xna::Color::Gray, 0.9f);
  if (!newItem) return;
  const auto it = iconDic.find(newItem->icon.guId);
  if (it == iconDic.end()) return;
  // The left edge of the centred text, where the icon must end: with an inner width of 500 and a
  // text 200 wide, (500 - 180) / 2 = 160. The factor 0.9 has to match the scale the text is drawn
  // with.
  const int right = static_cast<int>((static_cast<float>(innerWidth) - p->textDrawer->MeasureString(text).X * 0.9f) /
                                     2);
  Graphics::DrawChipImage(it->second, right - Common::Rom::Icon::ICON_WIDTH,
                          static_cast<int>(pos.Y) + (h - Common::Rom::Icon::ICON_HEIGHT) / 2, newItem->icon.x,
                          newItem->icon.y, 1);
}

void TrashListWindow::describe(Common::FieldSink& sink) const {
  ItemList::describe(sink);
  if (!addMode()) return;
  sink.beginObject("abandon");
  sink.text("text", abandonText());
  sink.boolean("enabled", abandonEnabled());
  sink.endObject();
}

}  // namespace Orvel::UI
