/*
 * Keeps the rows of the icon lists in parallel vectors, loads the icon sheets they use into
 * iconDic and hands the rows to DrawSelect. One index stands for the same row in each vector,
 * though flags, nums and icons may be shorter than strs.
 */
#include "ui/icon_list.h"

#include "data/catalog.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Graphics;

void IconList::cacheSheets(const std::vector<Common::Rom::Icon::Ref>& refs) {
  Common::Catalog* catalog = gameCatalog();
  if (!catalog) return;
  for (const Common::Rom::Icon::Ref& ref : refs) {
    // Several refs may name one sheet. Loading it again would overwrite its id, and ClearDic could
    // then no longer release the first image.
    if (ref.guId.isEmpty() || iconDic.count(ref.guId)) continue;
    const Common::Rom::Icon* sheet = catalog->getItemFromGuid<Common::Rom::Icon>(ref.guId);
    if (!sheet) continue;
    iconDic[ref.guId] = Graphics::LoadImage(sheet->path, Common::Rom::Icon::ICON_WIDTH, Common::Rom::Icon::ICON_HEIGHT);
  }
}

void IconList::ClearDic() {
  for (const auto& [guid, id] : iconDic) Graphics::UnloadImage(id);
  // Without this, cacheSheets would find the released ids and skip loading those sheets again.
  iconDic.clear();
}

std::vector<ListItem> IconList::stateItems() const {
  std::vector<ListItem> items;
  // A row past the end of flags counts as enabled, and one past the end of nums gets -1.
  for (size_t i = 0; i < strs.size(); ++i)
    items.push_back({strs[i], i < flags.size() ? flags[i] : true, i < nums.size() ? nums[i] : -1});
  return items;
}

std::string IconList::fitName(const std::string& name, int width) const {
  if (!p || !p->textDrawer) return name;
  return p->textDrawer->GetContentText(name, width, NameScale);
}

int IconList::countWidth(int num) const {
  if (!p || !p->textDrawer) return 0;
  return static_cast<int>(p->textDrawer->MeasureString(std::to_string(num)).X * NumScale);
}

void IconList::drawRows(bool withNums) {
  DrawSelect(strs, flags, withNums ? &nums : nullptr, &icons, 0, 0);
  DrawReturnBox(false);
}

void IconList::clearRows() {
  strs.clear();
  flags.clear();
  nums.clear();
  icons.clear();
}

}  // namespace Orvel::UI
