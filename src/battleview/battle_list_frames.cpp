/*
 * Loads the window frames named by the game settings and builds the battle's choice windows around
 * them. load has to run before the window functions, since they copy the raw frame pointers into
 * each window as it is built. The frames stay owned by BattleListFrames, so after release or
 * another load, windows built earlier hold stale pointers and have to be built again.
 */
#include "battleview/battle_list_frames.h"

#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/window.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

using Engine::Graphics;

namespace {

// Each frame loads its own image and keeps the id in its drawer, where release finds it. A missing
// catalog or record gives null before any image is loaded.
std::unique_ptr<Engine::WindowDrawer> frameOf(const Common::Catalog* catalog, const Common::Guid& guid) {
  const auto* rom = catalog ? catalog->getItemFromGuid<Common::Rom::Window>(guid) : nullptr;
  if (!rom) return nullptr;
  return std::make_unique<Engine::WindowDrawer>(rom, Graphics::LoadImage(rom->path, 0, 0));
}

// The settings shared by the skill and item lists.
void setUpEntryList(ChoiceWindowDrawer& w, const BattleListFrames& frames) {
  w.CursorDrawer = frames.selected.get();
  w.ChoiceItemBackgroundDrawer = frames.selectable.get();
  w.EnableItemTextColor = xna::Color(255, 255, 255, 255);
  w.RowSpaceMarginPixel = 1;
  w.ColumnSpaceMarginPixel = 4;
  w.ChoiceItemTextPositionOffset = xna::Vector2(32, 0);
  w.IsDisplayPageIcon = true;
  w.PageIconMarginPixel = 8;
  w.TextAreaSize = xna::Vector2(625, 75);
  w.WindowFrameThickness = 2;
  w.CancelButtonHeight = 48;
}

// Null settings and an absent glossary both give null, and the callers then leave the drawer's own
// texts in place.
const Common::Rom::GameSettings::Glossary* glossaryOf(const Common::Rom::GameSettings* settings) {
  return settings ? settings->glossary.get() : nullptr;
}

}  // namespace

void BattleListFrames::load(const Common::Catalog* catalog, const Common::Rom::GameSettings* settings) {
  // Loading again first gives back the old images; with null settings all four frames then stay
  // empty.
  release();
  if (!settings) return;
  const auto& g = settings->systemGraphics;
  commands2D = frameOf(catalog, g.battleCommands2D);
  list = frameOf(catalog, g.battleSkillItemList);
  selected = frameOf(catalog, g.menuSelected);
  selectable = frameOf(catalog, g.menuSelectable);
}

void BattleListFrames::release() {
  for (auto* frame : {&commands2D, &list, &selected, &selectable}) {
    // The image id lives in the drawer, so the unload has to come before the reset. Emptied
    // pointers are skipped, so a second release does nothing.
    if (*frame && (*frame)->windowImageId >= 0) Graphics::UnloadImage((*frame)->windowImageId);
    frame->reset();
  }
}

ChoiceWindowDrawer makeCommandListWindow(Engine::GameMain* owner, const BattleListFrames& frames,
                                         Engine::TextDrawer* textDrawer, bool form3D) {
  ChoiceWindowDrawer w(owner, form3D ? nullptr : frames.commands2D.get(), textDrawer, 5, 1, 0);
  w.CursorDrawer = frames.selected.get();
  w.ChoiceItemBackgroundDrawer = form3D ? nullptr : frames.selectable.get();
  w.EnableItemTextColor = form3D ? xna::Color(255, 255, 255, 255) : xna::Color(0, 0, 0, 255);
  w.ItemTextScale = form3D ? 0.75f : 0.9f;
  w.RowSpaceMarginPixel = 1;
  w.ColumnSpaceMarginPixel = 0;
  w.ChoiceItemIconPositionOffset = xna::Vector2(8, 0);
  // The text starts 32 further right than the icon's offset of 8, which leaves the icon its room.
  w.ChoiceItemTextPositionOffset = xna::Vector2(40, 0);
  return w;
}

ChoiceWindowDrawer makeSkillListWindow(Engine::GameMain* owner, const BattleListFrames& frames,
                                       Engine::TextDrawer* textDrawer, const Common::Rom::GameSettings* settings) {
  ChoiceWindowDrawer w(owner, frames.list.get(), textDrawer, 6, 2, 1);
  setUpEntryList(w, frames);
  if (const auto* g = glossaryOf(settings)) {
    w.ItemNoneText = g->noSkill;
    w.CancelButtonText = g->battle_cancel;
  }
  return w;
}

ChoiceWindowDrawer makeItemListWindow(Engine::GameMain* owner, const BattleListFrames& frames,
                                      Engine::TextDrawer* textDrawer, const Common::Rom::GameSettings* settings) {
  ChoiceWindowDrawer w(owner, frames.list.get(), textDrawer, 6, 2, 1);
  setUpEntryList(w, frames);
  // The shared set-up does not touch the text scale, so the skill list keeps the drawer's default
  // while this one shrinks.
  w.ItemTextScale = 0.9f;
  w.ChoiceItemNumberPositionOffset = xna::Vector2(-8, 0);
  if (const auto* g = glossaryOf(settings)) {
    w.ItemNoneText = g->noItem;
    w.CancelButtonText = g->battle_cancel;
  }
  return w;
}

}  // namespace Orvel::BattleView
