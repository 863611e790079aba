/*
 * Loads one save slot and shows its date, map name and party in a window. Choosing an index leads
 * to refreshInfo, which caches the text and the loaded data; drawing and describe read only that
 * cache. Faces go into a private copy of the drawing set that Show makes, and they are released
 * again on Hide, on a new Initialize and on destruction. Code that touches faces first checks that
 * p is no longer the menu's own set.
 */
#include "ui/save_data_detail.h"

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/field_sink.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/map.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/util_text.h"
#include "field/map_scene.h"
#include "services/text_drawer.h"
#include "ui/menu_controller.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::GameMain;
using HAlign = Engine::TextDrawer::HorizontalAlignment;
using VAlign = Engine::TextDrawer::VerticalAlignment;

SaveDataDetail::SaveDataDetail() = default;

SaveDataDetail::~SaveDataDetail() { releaseFaces(); }

void SaveDataDetail::Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) {
  // Must run before menuSet_ changes: releaseFaces tells the private copy from the menu's set by
  // comparing p with it. With the new set already stored, an old menu set still in p would pass
  // for a private copy and lose its faces.
  releaseFaces();
  menuSet_ = pset;
  StatusDigest::Initialize(std::move(pset), x, y, maxWidth, maxHeight);
}

void SaveDataDetail::releaseFaces() {
  // Only the private copy's faces are ours; the menu's set keeps its own.
  if (p && p != menuSet_ && p->partyChars) MenuController::UnloadPartyFaces(*p->partyChars);
}

void SaveDataDetail::Show() {
  if (windowState == WindowState::SHOW_WINDOW || windowState == WindowState::RESIZING_WINDOW) return;
  frame = 0;
  windowState = WindowState::OPENING_WINDOW;
  releaseFaces();
  if (menuSet_) {
    p = menuSet_->clone();
    // A fresh list, so filling it below cannot change the one the menu's set points to.
    p->partyChars = std::make_shared<std::vector<ImageInstance>>();
    // A slot chosen before the window opened keeps its faces in the new copy.
    if (currentData && currentData->party)
      *p->partyChars = MenuController::RefreshPartyChr(*currentData->party, *p->partyChars);
  }
  setColumnNum(2);
  setRowNum(2, false, 0);
  // Each of the two rows gives up 40 pixels, together the 80 of STATUS_OFFSET_Y that the date and
  // map name take above the cells.
  itemHeight -= 40;
}

void SaveDataDetail::Hide() {
  currentData.reset();
  // Makes the next CurrentIndex call read the slot again, even for the slot shown before.
  currentIndex = -1;
  releaseFaces();
  if (p && p->partyChars && p != menuSet_) p->partyChars->clear();
  StatusDigest::Hide();
}

void SaveDataDetail::CurrentIndex(int value) {
  if (value != currentIndex) refreshInfo(value);
  currentIndex = value;
}

void SaveDataDetail::refreshInfo(int index) {
  exist = false;
  currentData.reset();
  // -1 stands for no slot and gives blank text. Here and for an empty slot the face list stays as
  // it was, which does not show because DrawCallback stops before the party while exist is false.
  if (index == -1) {
    dataInfo.clear();
    return;
  }
  const std::string date = Common::Util::getSaveDate(index, false);
  if (date.empty()) {
    dataInfo = EmptySlotText;
    return;
  }
  exist = true;
  Common::Catalog* catalog = gameCatalog();
  // A damaged slot loads as nothing: its date shows, with no map and no party.
  if (catalog) currentData = Common::GameDataManager::Load(*catalog, index);
  std::string mapName;
  if (currentData && currentData->start && catalog)
    if (const auto* map = catalog->getItemFromGuid<Common::Rom::Map>(currentData->start->map)) mapName = map->name;
  dataInfo = date + "\n" + mapName;
  if (p && p != menuSet_) {
    if (!p->partyChars) p->partyChars = std::make_shared<std::vector<ImageInstance>>();
    if (currentData && currentData->party)
      *p->partyChars = MenuController::RefreshPartyChr(*currentData->party, *p->partyChars);
    else
      MenuController::UnloadPartyFaces(*p->partyChars);
  }
}

bool SaveDataDetail::DoSave() {
  GameMain* game = GameMain::instance();
  const bool saved = game && game->DoSave(currentIndex);
  if (saved)
    if (Field::MapScene* scene = Field::MapScene::fromGame(game))
      scene->ShowToast(p && p->gs && p->gs->glossary ? p->gs->glossary->saved : std::string());
  // Called directly because CurrentIndex would skip an unchanged index. It runs after a refused
  // save too, so the window shows what the slot holds now.
  refreshInfo(currentIndex);
  return saved;
}

void SaveDataDetail::DrawCallback() {
  if (!p || !p->textDrawer) return;
  const xna::Vector2 pos(16, 16);
  const xna::Vector2 area(static_cast<float>(innerWidth - 32), static_cast<float>(innerHeight - 32));
  if (!exist) {
    p->textDrawer->DrawString(dataInfo, pos, area, HAlign::Center, VAlign::Center, xna::Color::White, 1.0f);
    return;
  }
  p->textDrawer->DrawString(dataInfo, pos, area, HAlign::Left, VAlign::Top, xna::Color::White, 1.0f);
  if (!currentData || !currentData->party) return;
  const int w = innerWidth / 2;
  const int h = itemHeight;
  const Common::GameData::Party& party = *currentData->party;
  // Cells fill two columns row by row: member 3 gets column 3 % 2 = 1 and row 3 / 2 = 1, so it
  // starts at x = w and y = 80 + h, plus the cell offset.
  for (int i = 0; i < static_cast<int>(party.members.size()) && i < MAX_MEMBERS; ++i)
    DrawDigest(
        xna::Vector2(static_cast<float>(i % 2 * w + DIGEST_AREA_OFFSET),
                     static_cast<float>(STATUS_OFFSET_Y + i / 2 * h + DIGEST_AREA_OFFSET)),
        xna::Vector2(static_cast<float>(w - 2 * DIGEST_AREA_OFFSET), static_cast<float>(h - 2 * DIGEST_AREA_OFFSET)),
        party, i);
}

void SaveDataDetail::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  sink.text("text", dataInfo);
  sink.integer("slot", currentIndex);
  sink.boolean("exist", exist);
  // With no loaded data or no party this passes null, so describeMembers has to accept it.
  describeMembers(sink, currentData ? currentData->party.get() : nullptr);
}

}  // namespace Orvel::UI
