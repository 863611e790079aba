/*
 * Runs a small state machine over three windows: show opens the guide and the list and takes the
 * field's lock, update moves between choosing a row and answering the question, and end returns to
 * HIDE and gives the lock back. The windows answer through their result fields, where -1 means no
 * answer yet, so a refused choice has to be put back to -1. The party's inventory changes only
 * after the question is answered with OK.
 */
#include "ui/item_trash_controller.h"

#include <algorithm>

#include "app/game_main.h"
#include "data/composite_format.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/party.h"
#include "field/map_scene.h"
#include "services/graphics.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Graphics;

const char* trashStateName(ItemTrashController::TrashState state) {
  switch (state) {
    case ItemTrashController::TrashState::HIDE:
      return "HIDE";
    case ItemTrashController::TrashState::INIT:
      return "INIT";
    case ItemTrashController::TrashState::ITEMSELECT:
      return "ITEMSELECT";
    case ItemTrashController::TrashState::ASKSELECT:
      return "ASKSELECT";
  }
  // Reached only by a value outside the enum; with no default label, compilers can warn when a new
  // state lacks a name.
  return "?";
}

// The list points back at this object, so a copied controller's list would still point at the
// first one.
ItemTrashController::ItemTrashController() { itemList.owner = this; }

void ItemTrashController::initialize(Field::MapScene& parent, const Field::FieldWindowResources&) {
  initialize(&parent);
}

void ItemTrashController::initialize(Field::MapScene* mapScene) {
  owner = mapScene;
  // The scene's menu is asked for its drawing set first, and the running game only when that gives
  // none.
  if (!res && owner)
    if (Engine::MenuController* menu = owner->menuWindow()) res = menu->res();
  if (!res)
    if (Engine::GameMain* game = Engine::GameMain::instance()) res = game->getMenuParamSet();
  const Common::Rom::GameSettings::Glossary* g = res && res->gs ? res->gs->glossary.get() : nullptr;
  const int x = Graphics::ScreenWidth() / 2;
  // Positions are centres: the guide spans 28 to 94 in height and the list 92 to 514, so their
  // frames overlap by 2.
  guide.Initialize(res, x, 61, 624, 66);
  guide.detail = g ? g->inventoryFull + " " + g->inventoryWitchItemThrowAway : std::string();
  itemList.Initialize(res, x, 303, 624, 422);
  ask.Initialize(res, x, Graphics::ScreenHeight() / 2, 640, 160);
}

void ItemTrashController::show(Mode fieldMode, const Common::Guid& item, int num) {
  show(fieldMode == Mode::ADD_NEW_ITEM ? TrashMode::ADD_NEW_ITEM : TrashMode::JUST_THROW_AWAY, item, num);
}

void ItemTrashController::show(TrashMode trashMode, const Common::Guid& newItem, int count) {
  mode = trashMode;
  newItemNum = count;
  guide.Show();
  // An item passed along with the plain mode is ignored.
  itemList.newItemGuid = mode == TrashMode::ADD_NEW_ITEM ? newItem : Common::Guid();
  itemList.disableCancel = true;
  itemList.Unlock();
  itemList.Show();
  // A GUID that names no item leaves nothing to add or give up: the flow is the plain one.
  if (!itemList.addMode()) {
    mode = TrashMode::JUST_THROW_AWAY;
    itemList.newItemGuid = Common::Guid();
  }
  state = TrashState::ITEMSELECT;
  // Each call takes one lock and end gives one back, so call show only while the flow is hidden.
  if (owner) owner->LockControl(-1, "");
}

// The question window is left to the caller. The OK branch still reads throwAwayItem and the
// list's new item after this call, so do not clear them here.
void ItemTrashController::end() {
  state = TrashState::HIDE;
  itemList.Hide();
  guide.Hide();
  if (owner) owner->UnlockControl(-1, "");
}

void ItemTrashController::update() {
  // The windows step before the state is looked at, so an answer given in this frame is handled in
  // this frame.
  guide.Update();
  itemList.Update();
  ask.Update();
  const Common::Rom::GameSettings::Glossary* g = res && res->gs ? res->gs->glossary.get() : nullptr;
  switch (state) {
    case TrashState::ITEMSELECT: {
      if (itemList.result == -1) break;
      if (itemList.returnSelected == PagedSelectWindow::RETURN_NONE) {
        const int row = itemList.result;
        // The row is checked against the flags before it indexes them: row 5 with five flags
        // counts as disabled, as does a row without an item.
        const bool enabled = row >= 0 && static_cast<size_t>(row) < itemList.flags.size() &&
                             itemList.flags[static_cast<size_t>(row)] && itemList.selectedItem;
        if (enabled) {
          playSystemSound(SystemSound::Decide);
          itemList.Hide();
          guide.Hide();
          throwAwayItem = itemList.selectedItem;
          ask.setInfo(Common::CompositeFormat::format(g ? g->inventoryAllOfStackThrowAway : std::string(),
                                                      {throwAwayItem->name}),
                      g ? g->yes : std::string(), g ? g->no : std::string());
          ask.selected = AskWindow::RESULT_CANCEL;
          ask.Show();
          ask.selected = AskWindow::RESULT_CANCEL;  // whatever the cursor option says
          state = TrashState::ASKSELECT;
          break;
        }
      } else if (!itemList.addMode() || itemList.abandonEnabled()) {
        // Nothing changes: in add mode the new item is given up.
        end();
        break;
      }
      // Reached by a disabled row, and by the return row when the new item may not be given up.
      // Clearing the result keeps the list open for another choice.
      itemList.result = -1;
      playSystemSound(SystemSound::Cancel);
      break;
    }
    case TrashState::ASKSELECT: {
      if (ask.result == -1) break;
      if (ask.result == AskWindow::RESULT_OK) {
        playSystemSound(SystemSound::Decide);
        end();
        ask.Hide();
        if (Common::GameData::Party* party = gameParty()) {
          // The old stack goes to 0 before the new item is entered; if both are the same item, the
          // new count is the one that stays.
          if (throwAwayItem) party->SetItemNum(throwAwayItem->guId, 0);
          // The count is held at the item's maximum: 12 of an item that allows 9 gives 9.
          if (itemList.newItem) party->SetItemNum(itemList.newItemGuid, std::min(newItemNum, itemList.newItem->maxNum));
        }
      } else {
        playSystemSound(SystemSound::Cancel);
        ask.Hide();
        itemList.Show();
        // Without this the next update could act on the earlier row and ask again at once.
        itemList.result = -1;
        guide.Show();
        state = TrashState::ITEMSELECT;
      }
      break;
    }
    case TrashState::HIDE:
    case TrashState::INIT:
      break;
  }
}

void ItemTrashController::draw() {
  guide.Draw();
  itemList.Draw();
  ask.Draw();
}

std::vector<NamedWindow> ItemTrashController::windows() const {
  return {{"trash.guide", &guide}, {"trash.itemList", &itemList}, {"trash.ask", &ask}};
}

}  // namespace Orvel::UI
