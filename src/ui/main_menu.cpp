/*
 * Keeps labels and enabled flags as two parallel lists of eight and hands them to the base window
 * for drawing. The order of the labels must match the command constants, because a row is known by
 * its index.
 */
#include "ui/main_menu.h"

#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/system_data.h"
#include "ui/window_system.h"

namespace Orvel::UI {

MainMenu::MainMenu() {
  disableLeftRight = true;
  maxItems = 8;
}

void MainMenu::Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) {
  SelectWindow::Initialize(std::move(pset), x, y, maxWidth, maxHeight);
  innerWidth += 4;
  innerHeight += 4;
  const Common::Rom::GameSettings::Glossary* g = p && p->gs ? p->gs->glossary.get() : nullptr;
  if (g)
    strs = {g->item, g->skill, g->equipment, g->status, g->save, g->exit, g->config, g->close};
  else
    strs.assign(8, std::string());
  flags.assign(8, true);
}

void MainMenu::Show() {
  result = -1;
  const Common::GameData::SystemData* system = systemData();
  // Initialize must have sized the flags first. Without system data, saving counts as allowed.
  flags[SAVE] = !system || system->saveAvailable;
  SelectWindow::Show();
}

void MainMenu::Unlock() {
  SelectWindow::Unlock();
  result = -1;
}

void MainMenu::DrawCallback() {
  // Whole-number division: a height of 412 gives rows of 51 and leaves 4 over.
  if (maxItems > 0) itemHeight = innerHeight / maxItems;
  DrawSelect(strs, flags);
}

std::vector<ListItem> MainMenu::stateItems() const {
  std::vector<ListItem> items;
  for (size_t i = 0; i < strs.size(); ++i) items.push_back({strs[i], i < flags.size() && flags[i], -1});
  return items;
}

}  // namespace Orvel::UI
