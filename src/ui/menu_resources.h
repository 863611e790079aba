#pragma once
// The menus' drawing set as the main menu builds it from the game: the menu frame, the
// selected and selectable entry frames (a GUID that names no window frame gives none), the
// text drawer, the project settings and the page-mark image. Owns the images it loads.
#include <memory>
#include <vector>

#include "ui/common_window.h"

namespace Orvel::Common {
class Catalog;
}

namespace Orvel::UI {

class MenuResources {
 public:
  // owner: the menu controller the windows belong to, or none.
  MenuResources(Common::Catalog& catalog, MenuController* owner);
  ~MenuResources();
  MenuResources(const MenuResources&) = delete;
  MenuResources& operator=(const MenuResources&) = delete;

  const std::shared_ptr<CommonWindow::ParamSet>& set() const { return set_; }

 private:
  std::shared_ptr<CommonWindow::ParamSet> set_;
  std::vector<int> images_;
};

}  // namespace Orvel::UI
