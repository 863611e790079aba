/*
 * Lists what one party member wears and draws a column of slot icons beside it. Initialize records
 * the full width, Show fills the rows and narrows the contents to make room for the icons, and
 * Hide restores the width. After changing heroIndex or the equipment of an open window, call
 * applyHeroIndex to rebuild the rows.
 */
#include "ui/equip_window.h"

#include "data/field_sink.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Graphics;

namespace {

// The cell of the slot-kind sheet for each slot: weapon, shield, head, armour and the two
// accessories.
constexpr int kSlotCells[6] = {4, 3, 2, 5, 0, 0};

}  // namespace

EquipWindow::EquipWindow() {
  maxItems = 6;
  setColumnNum(1);
  setRowNum(6, true, 0);
  itemHeight = 48;
  // Without graphics imgId stays -1, which DrawCallback and the destructor both test.
  if (Graphics::sInstance) imgId = Graphics::LoadImageDiv(EquipIconsPath, 6, 1);
}

EquipWindow::~EquipWindow() {
  if (imgId >= 0 && Graphics::sInstance) Graphics::UnloadImage(imgId);
}

void EquipWindow::Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) {
  PagedSelectWindow::Initialize(std::move(pset), x, y, maxWidth, maxHeight);
  fullInnerWidth_ = innerWidth;
}

void EquipWindow::Show() {
  PagedSelectWindow::Show();
  applyHeroIndex();
  innerWidth = fullInnerWidth_ - offsetX;
}

void EquipWindow::Hide() {
  innerWidth = fullInnerWidth_;
  PagedSelectWindow::Hide();
}

void EquipWindow::applyHeroIndex() {
  clearRows();
  const Common::GameData::Party* party = gameParty();
  // A missing party or an index outside it leaves the list empty, since the rows are already
  // cleared.
  if (!party || heroIndex < 0 || static_cast<size_t>(heroIndex) >= party->members.size()) return;
  const Common::GameData::Hero& hero = *party->members[static_cast<size_t>(heroIndex)];
  const std::string nothing = p && p->gs && p->gs->glossary ? p->gs->glossary->nothing : std::string();
  for (size_t i = 0; i < hero.equipments.size(); ++i) {
    const Common::Rom::Item* item = hero.equipments[i];
    // Cut for the narrowed rows, also when Show calls this before narrowing them.
    strs.push_back(fitName(item ? item->name : nothing, fullInnerWidth_ - offsetX - offsetX / 2 - 64));
    flags.push_back(!(hero.rom && hero.rom->fixEquipments[i]));
    icons.push_back(item ? item->icon : Common::Rom::Icon::Ref());
  }
}

void EquipWindow::DrawCallback() {
  DrawSelect(strs, flags, nullptr, &icons, offsetX / 2, offsetY);
  DrawReturnBox(false);
  if (!p) return;
  if (p->textDrawer)
    p->textDrawer->DrawString(p->gs && p->gs->glossary ? p->gs->glossary->equipment : std::string(),
                              xna::Vector2(static_cast<float>(-offsetX / 2), 0), xna::Color::White, 1.0f, 0);
  if (imgId < 0) return;
  // Icons start 24 pixels left of the contents and rows 24 right of them, leaving a 48-pixel
  // strip. The step of 48 matches itemHeight, so change both together.
  for (int row = 0; row < 6; ++row)
    Graphics::DrawChipImage(imgId, -offsetX / 2, offsetY + 8 + 48 * row, kSlotCells[row], 0, 0);
}

void EquipWindow::UpdateCallback() { PagedSelectWindow::UpdateCallback(); }

void EquipWindow::describe(Common::FieldSink& sink) const {
  PagedSelectWindow::describe(sink);
  sink.integer("hero", heroIndex);
}

}  // namespace Orvel::UI
