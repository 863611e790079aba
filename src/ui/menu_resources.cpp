/*
 * Builds the drawing set shared by the menu windows: it looks up the frames named in the game
 * settings, loads their images, hands them to window drawers, and unloads those images on
 * destruction.
 */
#include "ui/menu_resources.h"

#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/window.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"

namespace Orvel::UI {

using Engine::Graphics;

MenuResources::MenuResources(Common::Catalog& catalog, MenuController* owner)
    : set_(std::make_shared<CommonWindow::ParamSet>()) {
  const Common::Rom::GameSettings* gs = catalog.getGameSettings();
  auto frame = [&](const Common::Guid& guid) {
    const auto* rec = gs ? catalog.getItemFromGuid<Common::Rom::Window>(guid) : nullptr;
    int id = -1;
    // A frame without a record keeps id -1 and stays out of images_, so the destructor does not
    // try to unload it.
    if (rec) images_.push_back(id = Graphics::LoadImage(rec->path, 0, 0));
    return std::make_shared<Engine::WindowDrawer>(rec, id);
  };
  set_->gs = gs;
  set_->owner = owner;
  set_->window = frame(gs ? gs->menuWindow : Common::Guid());
  set_->unselBox = frame(gs ? gs->systemGraphics.menuSelectable : Common::Guid());
  set_->selBox = frame(gs ? gs->systemGraphics.menuSelected : Common::Guid());
  set_->textDrawer = std::make_shared<Engine::TextDrawer>(1);
  images_.push_back(set_->pageImgId = Graphics::LoadImage("./res/system/page_icons.png"));
}

MenuResources::~MenuResources() {
  for (int id : images_) Graphics::UnloadImage(id);
}

}  // namespace Orvel::UI
