#pragma once
// The rows of the menus' item, skill and equipment lists: names, enabled flags, counts and
// icons, drawn by the paged list. Each list keeps a cache from icon sheet GUID to loaded
// image, which the owner fills when the menu opens and empties when it closes (ClearDic);
// the owner may hand one list's cache to the others.
#include <string>
#include <vector>
#include "data/icon.h"
#include "ui/paged_select_window.h"

namespace Orvel::UI {

// The rows every one of these lists draws.
class IconList : public PagedSelectWindow {
 public:
  // Loads each sheet not cached yet (32 x 32 cells) when the GUID names an icon sheet.
  void cacheSheets(const std::vector<Common::Rom::Icon::Ref>& icons);
  // Releases every cached image.
  void ClearDic();
  std::vector<ListItem> stateItems() const override;

  std::vector<std::string> strs;
  std::vector<bool> flags;
  std::vector<int> nums;
  std::vector<Common::Rom::Icon::Ref> icons;

 protected:
  // The name cut to width at NameScale (unchanged without a text drawer).
  std::string fitName(const std::string& name, int width) const;
  // The width a count takes at NumScale, truncated.
  int countWidth(int num) const;
  void drawRows(bool withNums);
  void clearRows();
};

}  // namespace Orvel::UI
