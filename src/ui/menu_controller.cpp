#include "ui/menu_controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/event.h"
#include "data/face.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/skill.h"
#include "field/map_scene.h"
#include "services/graphics.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Common::GameData::Party;
using Common::Rom::ItemType;
using Common::Rom::TargetType;
using Engine::Graphics;

MenuController::MenuController(Field::MapScene* parentScene, std::shared_ptr<CommonWindow::ParamSet> set)
    : parent(parentScene), res(std::move(set)), hint(res) {}

MenuController::~MenuController() {
  itemList.ClearDic();
  skillList.ClearDic();
  if (res && res->partyChars) UnloadPartyFaces(*res->partyChars);
}

Common::Catalog* MenuController::catalog() const { return gameCatalog(); }
Common::GameData::Party* MenuController::party() const { return gameParty(); }

void MenuController::Initialize() {
  RefreshPartyChr();
  itemList.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  detail.Initialize(res, 634, 49, RIGHT_MAINWINDOW_WIDTH, RIGHT_SUBWINDOW_HEIGHT);
  digest.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  itemNum.Initialize(res, 168, 259, LEFT_WINDOW_WIDTH, RIGHT_WINDOW_TOTALHEIGHT);
  skillList.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  equip.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  equipItem.Initialize(res, 634, 291, RIGHT_MAINWINDOW_WIDTH, RIGHT_MAINWINDOW_HEIGHT);
  status.Initialize(res, 634, 323, RIGHT_MAINWINDOW_WIDTH, RIGHT_WINDOW_TOTALHEIGHT);
  StatusDigest::CreateDic();
}

void MenuController::UpdateWindows() {
  itemList.Update();
  detail.Update();
  digest.Update();
  itemNum.Update();
  skillList.Update();
  equip.Update();
  equipItem.Update();
  status.Update();
  hint.Update();
}

void MenuController::DrawWindows() {
  itemList.Draw();
  detail.Draw();
  digest.Draw();
  itemNum.Draw();
  skillList.Draw();
  equip.Draw();
  equipItem.Draw();
  status.Draw();
}

void MenuController::RefreshPartyChr() {
  const Party* p = party();
  if (!res || !p) return;
  if (!res->partyChars) res->partyChars = std::make_shared<std::vector<CommonWindow::ImageInstance>>();
  *res->partyChars = RefreshPartyChr(*p, *res->partyChars);
}

std::vector<CommonWindow::ImageInstance> MenuController::RefreshPartyChr(
    const Party& party, const std::vector<CommonWindow::ImageInstance>& imageInstances) {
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
  UnloadPartyFaces(old);
  return faces;
}

void MenuController::UnloadPartyFaces(std::vector<CommonWindow::ImageInstance>& imageInstances) {
  for (CommonWindow::ImageInstance& chr : imageInstances) {
    if (chr.imgId > 0) Graphics::UnloadImage(chr.imgId);
    chr.imgId = -1;
  }
}

void MenuController::goToClose() {
  if (parent) {
    parent->UnlockControl(-1, "");
    parent->ExclusionAllEvents(nullptr, false);
  }
  digest.Hide();
  hint.Hide();
  itemList.ClearDic();
  skillList.ClearDic();
  detail.Hide();
  state = State::HIDE;
}

// ---------------------------------------------------------------- item and skill use

bool MenuController::isInstantItem(const Common::Catalog& catalog, const Common::Rom::Item* item) {
  if (!item || item->type != ItemType::EXPENDABLE_WITH_SKILL || !item->expendableWithSkill) return false;
  const auto* skill = catalog.getItemFromGuid<Common::Rom::Skill>(item->expendableWithSkill->skill);
  return skill && isInstantSkill(catalog, skill);
}

bool MenuController::isInstantSkill(const Common::Catalog& catalog, const Common::Rom::Skill* skill) {
  if (!skill || skill->option.commonExec.isEmpty()) return false;
  return catalog.getItemFromGuid<Common::Rom::Event>(skill->option.commonExec) != nullptr &&
         skill->option.target == TargetType::NONE;
}

}  // namespace Orvel::UI
