/*
 * Builds and releases what the menu's windows share, and steps and draws those windows in fixed
 * orders. The longer Initialize fills the drawing set and then calls the shorter one, which reads
 * the settings from it, loads the party's faces and places the windows. The face images belong to
 * that set and are released on refresh, on reset and on destruction. Opening and closing are
 * paired through lockAndHold and release, which take and return the field's lock.
 */
#include "ui/menu_controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/event.h"
#include "data/character.h"
#include "data/face.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/map.h"
#include "data/rom_hero.h"
#include "data/skill.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "data/util_text.h"
#include "field/map_character.h"
#include "field/map_scene.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Common::GameData::Party;
using Common::Rom::ItemType;
using Common::Rom::TargetType;
using Engine::Graphics;

// hint is built from the member res, because set has been moved from by then; this relies on res
// being declared before hint.
MenuController::MenuController(Field::MapScene* parentScene, std::shared_ptr<CommonWindow::ParamSet> set)
    : parent(parentScene), res(std::move(set)), hint(res) {}

MenuController::~MenuController() {
  // Positive only when this controller loaded the icons; icons that were already in the set are
  // left alone.
  if (pageImgId_ > 0) Graphics::UnloadImage(pageImgId_);
  itemList.ClearDic();
  skillList.ClearDic();
  if (res && res->partyChars) UnloadPartyFaces(*res->partyChars);
}

Common::Catalog* MenuController::catalog() const { return gameCatalog(); }
Common::GameData::Party* MenuController::party() const { return gameParty(); }

void MenuController::Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes,
                                int selImgId, const Common::Rom::Window* unselRes, int unselImgId,
                                const Common::Rom::Character*, int) {
  if (!res) res = std::make_shared<CommonWindow::ParamSet>();
  Common::Catalog* cat = catalog();
  res->gs = cat ? cat->getGameSettings() : nullptr;
  res->owner = nullptr;
  // The drawers are replaced inside the existing set, so every window that holds the set sees the
  // new ones.
  res->window = std::make_shared<Engine::WindowDrawer>(winRes, winImgId);
  res->unselBox = std::make_shared<Engine::WindowDrawer>(unselRes, unselImgId);
  res->selBox = std::make_shared<Engine::WindowDrawer>(selRes, selImgId);
  res->textDrawer = std::make_shared<Engine::TextDrawer>(1);
  // A game without the page icons shows none rather than a missing-image line.
  const std::string pageIcons = "./res/system/page_icons.png";
  // An id already in the set is kept, so calling this again does not load the icons twice.
  if (res->pageImgId <= 0 && Common::Util::file.exists(Graphics::getAvailablePath(pageIcons)))
    res->pageImgId = pageImgId_ = Graphics::LoadImage(pageIcons, 0, 0);
  Initialize();
}

void MenuController::Initialize() {
  Common::Catalog* cat = catalog();
  // The set's settings come first, then the catalogue's; gs stays null when neither exists.
  gs = res && res->gs ? res->gs : cat ? cat->getGameSettings() : nullptr;
  RefreshPartyChr();
  if (res) {
    // The character is made even when no effect icon is configured, so holders of the set find an
    // object without a graphic and not a null pointer.
    res->detailChr = std::make_shared<Field::MapCharacter>();
    const auto* chr = gs && cat && !gs->equipEffectIcon.isEmpty()
                          ? cat->getItemFromGuid<Common::Rom::Character>(gs->equipEffectIcon)
                          : nullptr;
    if (chr) res->detailChr->ChangeGraphic(chr, nullptr);
  }
  // The numbers are centres with full sizes: 164, 260 with 208 by 440 puts the left edge at 60 and
  // the top at 40, matching MAINMENU_POS_X and MAINMENU_POS_Y. Change a size and its centre
  // together, or the edges drift.
  mainMenu.Initialize(res, 164, 260, MAINMENU_WIDTH, MAINMENU_HEIGHT);
  itemList.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  detail.Initialize(res, 634, 49, RIGHT_MAINWINDOW_WIDTH, RIGHT_SUBWINDOW_HEIGHT);
  digest.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  itemNum.Initialize(res, 168, 259, LEFT_WINDOW_WIDTH, RIGHT_WINDOW_TOTALHEIGHT);
  skillList.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  equip.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  equipItem.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  status.Initialize(res, 634, 323, RIGHT_MAINWINDOW_WIDTH, RIGHT_WINDOW_TOTALHEIGHT);
  StatusDigest::CreateDic();
  saveList.Initialize(res, 168, 259, LEFT_WINDOW_WIDTH, RIGHT_WINDOW_TOTALHEIGHT);
  save.Initialize(res, 634, 259, RIGHT_MAINWINDOW_WIDTH, RIGHT_WINDOW_TOTALHEIGHT);
  config.Initialize(res, 480, 259, WINDOW_TOTALWIDTH, RIGHT_WINDOW_TOTALHEIGHT);
  ask.Initialize(res, Graphics::ScreenWidth() / 2, Graphics::ScreenHeight() / 2, ASKWINDOW_WIDTH, ASKWINDOW_HEIGHT);
}

void MenuController::Reset() {
  if (res && res->detailChr) res->detailChr->Reset();
  // The entries stay in the list without images until RefreshPartyChr loads faces again.
  if (res && res->partyChars) UnloadPartyFaces(*res->partyChars);
}

void MenuController::UpdateWindows() {
  mainMenu.Update();
  itemList.Update();
  detail.Update();
  digest.Update();
  itemNum.Update();
  skillList.Update();
  equip.Update();
  equipItem.Update();
  status.Update();
  hint.Update();
  saveList.Update();
  save.Update();
  ask.Update();
  config.Update();
}

// Later windows cover earlier ones, so the question lies over the screens that can ask it. The
// order differs from the update order for the save windows, and the hint is stepped there but not
// drawn here.
void MenuController::DrawWindows() {
  mainMenu.Draw();
  itemList.Draw();
  detail.Draw();
  digest.Draw();
  itemNum.Draw();
  skillList.Draw();
  equip.Draw();
  equipItem.Draw();
  status.Draw();
  save.Draw();
  saveList.Draw();
  ask.Draw();
  config.Draw();
}

void MenuController::Draw() { DrawWindows(); }

void MenuController::RefreshPartyChr() {
  const Party* p = party();
  // With no party or no drawing set, the faces already held stay as they are.
  if (!res || !p) return;
  if (!res->partyChars) res->partyChars = std::make_shared<std::vector<CommonWindow::ImageInstance>>();
  *res->partyChars = RefreshPartyChr(*p, *res->partyChars);
}

std::vector<CommonWindow::ImageInstance> MenuController::RefreshPartyChr(
    const Party& party, const std::vector<CommonWindow::ImageInstance>& imageInstances) {
  // One entry per member, at the member's index; a member without a face keeps an empty entry so
  // that later indexes do not shift.
  std::vector<CommonWindow::ImageInstance> faces(party.members.size());
  const Common::Catalog* cat = gameCatalog();
  for (size_t i = 0; i < faces.size(); ++i) {
    const Common::Guid guid = party.getMemberFace(static_cast<int>(i));
    auto* face = cat && !guid.isEmpty() ? cat->getItemFromGuid<Common::Rom::Face>(guid) : nullptr;
    if (face)
      faces[i].ChangeGraphic(face,
                             Graphics::LoadImage(face->getFacePath(Common::Rom::Face::FaceType::FACE_NORMAL), 0, 0));
  }
  // The new faces are loaded before the old are released, so a face both hold stays loaded.
  std::vector<CommonWindow::ImageInstance> old = imageInstances;
  // The input is const, so a copy is released and the caller's list still holds the released ids.
  // The caller must replace it with the returned list, as the overload above does.
  UnloadPartyFaces(old);
  return faces;
}

void MenuController::UnloadPartyFaces(std::vector<CommonWindow::ImageInstance>& imageInstances) {
  for (CommonWindow::ImageInstance& chr : imageInstances) {
    if (chr.imgId > 0) Graphics::UnloadImage(chr.imgId);
    // Marks the image as given back, so releasing the same list twice, as with Reset followed by
    // the destructor, unloads it once.
    chr.imgId = -1;
  }
}

// Call once per opening: release returns a single lock. Without a scene both do nothing.
void MenuController::lockAndHold() {
  if (!parent) return;
  parent->LockControl(-1, "");
  parent->ExclusionAllEvents();
}

// The state is not changed here, so the caller must set it to HIDE itself.
void MenuController::release() {
  if (parent) {
    parent->UnlockControl(-1, "");
    parent->ExclusionAllEvents(nullptr, false);
  }
}

// The item, skill, equipment, status, save and options windows are not hidden here; a path that
// closes from one of those screens must hide it first.
void MenuController::goToClose() {
  release();
  mainMenu.Hide();
  digest.Hide();
  hint.Hide();
  itemList.ClearDic();
  skillList.ClearDic();
  detail.Hide();
  state = State::HIDE;
}

// ---------------------------------------------------------------- item and skill use

bool MenuController::isInstantItem(const Common::Catalog& catalog, const Common::Rom::Item* item) {
  // An item is instant only through the skill it carries, so a missing skill record or an id the
  // catalogue does not know gives false.
  if (!item || item->type != ItemType::EXPENDABLE_WITH_SKILL || !item->expendableWithSkill) return false;
  const auto* skill = catalog.getItemFromGuid<Common::Rom::Skill>(item->expendableWithSkill->skill);
  return skill && isInstantSkill(catalog, skill);
}

// Needs both a common event that exists in the catalogue and a target of NONE; a skill that starts
// an event but also picks a target is not instant.
bool MenuController::isInstantSkill(const Common::Catalog& catalog, const Common::Rom::Skill* skill) {
  if (!skill || skill->option.commonExec.isEmpty()) return false;
  return catalog.getItemFromGuid<Common::Rom::Event>(skill->option.commonExec) != nullptr &&
         skill->option.target == TargetType::NONE;
}

}  // namespace Orvel::UI
