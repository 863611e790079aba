// The main menu's state machine: opening from the field or for a script, the command column
// and every screen it opens, and the ways back.
#include <algorithm>

#include "data/catalog.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/map.h"
#include "data/rom_hero.h"
#include "data/skill.h"
#include "data/system_data.h"
#include "data/util_text.h"
#include "field/map_scene.h"
#include "services/input.h"
#include "ui/menu_controller.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Common::GameData::Party;
using Common::Rom::ItemType;
using Common::Rom::TargetType;
using Engine::Input;
using Keys = Engine::Input::KeyStates;
using Glossary = Common::Rom::GameSettings::Glossary;

namespace {

// Reads one glossary string through a pointer to member, so the callers need no null checks of
// their own. Without settings or a glossary it gives an empty string, and a label built from it
// merely lacks that word.
std::string term(const Common::Rom::GameSettings* gs, std::string Glossary::*field) {
  return gs && gs->glossary ? (*gs->glossary).*field : std::string();
}

// Looks up with find and not with operator[], so a guid without an image adds no entry to the
// dictionary. The caller picks what a miss gives: -1 for a newly chosen item or skill, or the
// image already shown.
template <class Map>
int cachedImage(const Map& dic, const Common::Guid& guid, int fallback) {
  auto it = dic.find(guid);
  return it == dic.end() ? fallback : it->second;
}

bool returnBoxHighlighted(const PagedSelectWindow& w) { return w.returnSelected != PagedSelectWindow::RETURN_NONE; }

}  // namespace

const char* MenuController::stateName(State s) {
  switch (s) {
    case State::HIDE:
      return "HIDE";
    case State::MAIN:
      return "MAIN";
    case State::ITEM:
      return "ITEM";
    case State::ITEM_DIRECT:
      return "ITEM_DIRECT";
    case State::ITEMTARGET:
      return "ITEMTARGET";
    case State::ITEMTARGET_DIRECT:
      return "ITEMTARGET_DIRECT";
    case State::SKILL:
      return "SKILL";
    case State::SKILLLIST:
      return "SKILLLIST";
    case State::SKILLTARGET:
      return "SKILLTARGET";
    case State::EQUIP:
      return "EQUIP";
    case State::EQUIPLIST:
      return "EQUIPLIST";
    case State::EQUIPITEMLIST:
      return "EQUIPITEMLIST";
    case State::STATUS:
      return "STATUS";
    case State::STATUSLIST:
      return "STATUSLIST";
    case State::SAVE:
      return "SAVE";
    case State::SAVE_DIRECT:
      return "SAVE_DIRECT";
    case State::ASKSAVE:
      return "ASKSAVE";
    case State::ASKSAVE_DIRECT:
      return "ASKSAVE_DIRECT";
    case State::LOAD:
      return "LOAD";
    case State::EXIT:
      return "EXIT";
    case State::CONFIG:
      return "CONFIG";
  }
  return "?";
}

// ---------------------------------------------------------------- opening and closing

void MenuController::Show() {
  lockAndHold();
  // A close from a screen (an item's event, the exit question) leaves the column locked; an
  // opening must answer keys again.
  mainMenu.Unlock();
  if (Party* p = party()) {
    itemList.CreateDic(p->items);
    itemList.CreateDic(p->members);
    skillList.CreateDic(p->members);
  }
  StatusDigest::CreateDic();
  goToMain();
  hint.Show(HintDisplay::HintType::DEFAULT);
  playSystemSound(SystemSound::Item);
}

// Opens the item list on its own, without the command column or the digest. ITEM_DIRECT is what
// later tells updateItem to release the hold and end in HIDE on cancel, where the same list opened
// from the menu goes back to MAIN.
void MenuController::ShowItemScreen() {
  lockAndHold();
  if (Party* p = party()) itemList.CreateDic(p->items);
  state = State::ITEM_DIRECT;
  itemList.Show();
  detail.Show();
  playSystemSound(SystemSound::Item);
}

void MenuController::ShowSaveScreen() {
  lockAndHold();
  state = State::SAVE_DIRECT;
  save.Show();
  saveList.Show();
  playSystemSound(SystemSound::Item);
}

// Shows the three windows of the main screen but neither unlocks the command column nor clears
// digest.showReturn. A handler that comes back from a locked column must call mainMenu.Unlock() as
// well, or the column would not answer keys.
void MenuController::goToMain() {
  state = State::MAIN;
  mainMenu.Show();
  digest.Show();
  digest.selectable = false;
  detail.Show();
}

bool MenuController::IsClosing() const { return mainMenu.windowState == CommonWindow::WindowState::CLOSING_WINDOW; }

void MenuController::SetMenuWindowDetailText(const std::string& leftText, const std::string& rightText) {
  detail.detail = leftText;
  detail.detail_right = rightText;
}

// The left text is the map's name, the right one has two lines. With the terms "Gold", "G" and
// "Time" and 250 held, it reads "Gold : 250G" and below that "Time" and the play time. A missing
// map, party or system gives an empty name, 0 or an empty time.
void MenuController::SetMenuWindowDefaultDetailText() {
  const Common::Rom::Map* map = parent ? parent->map() : nullptr;
  const Party* p = party();
  const Common::GameData::SystemData* system = systemData();
  const std::string money = term(gs, &Glossary::money) + " : " + std::to_string(p ? p->GetMoney() : 0) +
                            term(gs, &Glossary::moneyName);
  SetMenuWindowDetailText(map ? map->name : std::string(), money + "\n" + term(gs, &Glossary::playTime) + " " +
                                                               (system ? system->GetPlayTime() : std::string()));
}

// ---------------------------------------------------------------- the frame

void MenuController::Update() {
  // The windows run first, so the handler below reads the result they left this frame. The list
  // windows share one code: -1 while nothing is chosen, -2 for going back, and 0 or more for a
  // chosen row. A handler that stays on its screen must put the result back to -1, or it would act
  // on the same choice again next frame.
  UpdateWindows();
  // Just one handler runs per call. A state set inside it takes effect at the next Update, after
  // the newly shown windows have had an update of their own. The _DIRECT states share the handler
  // of the plain ones, which tells them apart itself.
  switch (state) {
    case State::MAIN:
      updateMain();
      break;
    case State::ITEM:
    case State::ITEM_DIRECT:
      updateItem();
      break;
    case State::ITEMTARGET:
    case State::ITEMTARGET_DIRECT:
      updateItemTarget();
      break;
    case State::SKILL:
      updateSkill();
      break;
    case State::SKILLLIST:
      updateSkillList();
      break;
    case State::SKILLTARGET:
      updateSkillTarget();
      break;
    case State::EQUIP:
      updateEquip();
      break;
    case State::EQUIPLIST:
      updateEquipList();
      break;
    case State::EQUIPITEMLIST:
      updateEquipItemList();
      break;
    case State::STATUS:
      updateStatus();
      break;
    case State::STATUSLIST:
      updateStatusList();
      break;
    case State::SAVE:
    case State::SAVE_DIRECT:
      updateSave();
      break;
    case State::ASKSAVE:
    case State::ASKSAVE_DIRECT:
      updateAskSave();
      break;
    case State::EXIT:
      updateExit();
      break;
    case State::CONFIG:
      updateConfig();
      break;
    case State::HIDE:
    case State::LOAD:
      break;
  }
}

void MenuController::updateMain() {
  SetMenuWindowDefaultDetailText();
  // The hero choosers share the digest's set-up.
  const auto chooseHero = [this](State next, bool disableDead) {
    playSystemSound(SystemSound::Decide);
    mainMenu.Lock();
    state = next;
    // A result left from an earlier choice would be taken for a hero by the next state's handler,
    // so it is cleared before the digest becomes selectable.
    digest.result = -1;
    digest.selectable = true;
    digest.showReturn = true;
    if (disableDead) digest.disableDead = true;
    digest.Resize();
    detail.Hide();
  };
  switch (mainMenu.result) {
    case MainMenu::ITEM:
      playSystemSound(SystemSound::Decide);
      mainMenu.Lock();
      digest.Hide();
      digest.result = -1;
      state = State::ITEM;
      itemList.Show();
      detail.detail.clear();
      detail.detail_right.reset();
      break;
    case MainMenu::SKILL:
      chooseHero(State::SKILL, true);
      break;
    case MainMenu::EQUIPMENT:
      chooseHero(State::EQUIP, false);
      break;
    case MainMenu::STATUS:
      chooseHero(State::STATUS, false);
      break;
    case MainMenu::SAVE: {
      const Common::GameData::SystemData* system = systemData();
      // Saving can be switched off in the system data; without system data it counts as allowed.
      // The result goes back to -1 so that the refusal sounds once and the column waits for
      // another choice.
      if (system && !system->saveAvailable) {
        playSystemSound(SystemSound::Cancel);
        mainMenu.result = -1;
        break;
      }
      playSystemSound(SystemSound::Decide);
      mainMenu.Hide();
      state = State::SAVE;
      digest.Hide();
      save.Show();
      saveList.Show();
      detail.Hide();
      break;
    }
    case MainMenu::EXIT:
      playSystemSound(SystemSound::Decide);
      mainMenu.Lock();
      state = State::EXIT;
      ask.setInfo(term(gs, &Glossary::askExitGame), term(gs, &Glossary::yes), term(gs, &Glossary::no));
      // On "no"; showing puts it on "yes" when the cursor is not kept.
      ask.selected = 1;
      ask.Show();
      break;
    case MainMenu::CONFIG:
      playSystemSound(SystemSound::Decide);
      mainMenu.Hide();
      state = State::CONFIG;
      digest.Hide();
      config.Show();
      detail.Hide();
      break;
    case MainMenu::CLOSE:
      playSystemSound(SystemSound::Cancel);
      goToClose();
      break;
    case -2:
      // The command column played the cancel sound.
      goToClose();
      break;
    default:
      break;
  }
}

void MenuController::updateItem() {
  const bool direct = state == State::ITEM_DIRECT;
  Party* p = party();
  if (itemList.result == -1) {
    detail.detail = itemList.selectedItem ? itemList.selectedItem->description : std::string();
    return;
  }
  // Leaving a screen opened directly has to undo ShowItemScreen: the hold is released and the
  // state becomes HIDE. On the other path the column was locked by updateMain, so it is unlocked
  // before goToMain.
  if (itemList.result == -2) {
    itemList.Hide();
    detail.Hide();
    if (direct) {
      playSystemSound(SystemSound::Cancel);
      release();
      state = State::HIDE;
    } else {
      mainMenu.Unlock();
      goToMain();
    }
    return;
  }
  const Common::Rom::Item* item = itemList.selectedItem;
  // A negative int cast to size_t would become a huge index, so max turns it into 0. The test
  // below then compares it with the inventory size; with an empty inventory 0 >= 0 refuses the
  // choice.
  const size_t at = static_cast<size_t>(std::max(itemList.selected, 0));
  if (!item || !ItemList::GetUsableOnField(item) || !p || at >= p->items.size()) {
    playSystemSound(SystemSound::Cancel);
    itemList.result = -1;
    return;
  }
  playSystemSound(SystemSound::Decide);
  const Common::Catalog* cat = catalog();
  if (cat && isInstantItem(*cat, item)) {
    itemNum.stack = p->items[at];
    UseItem(0, *itemNum.stack);
    // The item's common event closes the menu. When it could not start, the use has played
    // the cancel sound and the list stays to choose from.
    if (state == State::HIDE)
      itemList.Hide();
    else
      itemList.result = -1;
    return;
  }
  state = direct ? State::ITEMTARGET_DIRECT : State::ITEMTARGET;
  mainMenu.Hide();
  itemList.Hide();
  itemList.Unlock();
  itemNum.icon = item->icon;
  itemNum.imgId = cachedImage(itemList.iconDic, item->icon.guId, -1);
  itemNum.skill = nullptr;
  itemNum.stack = p->items[at];
  itemNum.Show();
  detail.Hide();
  digest.showReturn = true;
  digest.Show();
  // An item that carries a skill for the whole party marks all heroes at once. This is only how
  // the digest selects; UseItem looks at the skill's target again and decides by itself who
  // receives the effect.
  if (item->type == ItemType::EXPENDABLE_WITH_SKILL && item->expendableWithSkill && cat)
    if (const auto* skill = cat->getItemFromGuid<Common::Rom::Skill>(item->expendableWithSkill->skill))
      digest.allSelect = skill->option.target == TargetType::PARTY_ALL || skill->option.target == TargetType::ALL;
  digest.selectable = true;
}

void MenuController::updateItemTarget() {
  // Going back restores the list and, unless it was opened directly, the column that updateItem
  // hid. The direct variant has to survive the round trip, or a later cancel would open a main
  // menu instead of releasing the hold.
  if (digest.result == -2) {
    digest.showReturn = false;
    digest.Hide();
    detail.Show();
    itemList.Show();
    itemNum.Hide();
    if (state == State::ITEMTARGET_DIRECT) {
      state = State::ITEM_DIRECT;
    } else {
      state = State::ITEM;
      mainMenu.Show();
    }
    return;
  }
  if (digest.result < 0) return;
  // The same item can be used again; a stack used up stays chosen and does nothing.
  if (itemNum.stack) UseItem(digest.result, *itemNum.stack);
  // Without this the held result would use up another item on the next frame.
  digest.result = -1;
}

void MenuController::updateSkill() {
  if (digest.result == -2) {
    digest.selectable = false;
    digest.showReturn = false;
    digest.Resize();
    mainMenu.Unlock();
    itemList.Hide();
    detail.Hide();
    goToMain();
    return;
  }
  if (digest.result < 0) return;
  playSystemSound(SystemSound::Decide);
  const int hero = digest.result;
  // The caster is remembered as an index, not a pointer. updateSkillList and updateSkillTarget
  // look the member up again with a bounds check each time.
  skillList.heroIndex = hero;
  skillList.Show();
  mainMenu.Hide();
  detail.Show();
  itemNum.Show();
  itemNum.status = &digest;
  itemNum.statusIndex = hero;
  digest.Hide();
  state = State::SKILLLIST;
}

void MenuController::updateSkillList() {
  Party* p = party();
  const Common::Catalog* cat = catalog();
  const Common::Rom::Skill* skill = skillList.selectedItem;
  if (skillList.result == -1) {
    detail.detail = skill && cat && !returnBoxHighlighted(skillList)
                        ? Common::Util::createSkillDescription(*cat, p, *skill, false)
                        : std::string();
    return;
  }
  if (skillList.result == -2) {
    // The way back leads to the hero chooser and not to the main screen, so the column is shown
    // without a call to Unlock and dead heroes are disabled again.
    state = State::SKILL;
    skillList.Hide();
    detail.Hide();
    itemNum.Hide();
    mainMenu.Show();
    detail.detail = term(gs, &Glossary::skillUser);
    digest.Show();
    digest.disableDead = true;
    return;
  }
  const size_t row = static_cast<size_t>(skillList.result);
  const int userIndex = skillList.heroIndex;
  Common::GameData::Hero* user = p && userIndex >= 0 && static_cast<size_t>(userIndex) < p->members.size()
                                     ? p->members[userIndex].get()
                                     : nullptr;
  if (!skill || row >= skillList.flags.size() || !skillList.flags[row] || !user) {
    playSystemSound(SystemSound::Cancel);
    skillList.result = -1;
    return;
  }
  playSystemSound(SystemSound::Decide);
  if (cat && isInstantSkill(*cat, skill)) {
    UseSkill(user, 0, skill);
    // As with an instant item: the list stays when the event could not start.
    if (state == State::HIDE)
      skillList.Hide();
    else
      skillList.result = -1;
    return;
  }
  state = State::SKILLTARGET;
  skillList.Hide();
  itemNum.icon = skill->icon;
  itemNum.imgId = cachedImage(skillList.iconDic, skill->icon.guId, -1);
  itemNum.skill = skill;
  detail.Hide();
  digest.Show();
  const TargetType t = skill->option.target;
  // The kinds that also name an enemy are treated like their plain counterparts, as only party
  // members can be picked in the digest.
  const bool self = t == TargetType::SELF || t == TargetType::SELF_ENEMY_ALL || t == TargetType::SELF_ENEMY_ONE;
  const bool others = t == TargetType::OTHERS || t == TargetType::OTHERS_ENEMY_ONE || t == TargetType::OTHERS_ALL;
  // With allSelect one confirmation covers the heroes marked in selectableStates, and UseSkill
  // goes through the same marks. For a caster at index 1, a self skill leaves {false, true, false,
  // false}, while an others skill only takes away the mark at 1. A skill for a single friend
  // leaves allSelect false, and digest.result names the target.
  digest.allSelect = self || others || t == TargetType::PARTY_ALL || t == TargetType::PARTY_ALL_ENEMY_ONE ||
                     t == TargetType::ALL;
  const bool inDigest = userIndex < StatusDigest::MAX_MEMBERS;
  if (self) {
    digest.selectableStates = {false, false, false, false};
    if (inDigest) digest.selectableStates[static_cast<size_t>(userIndex)] = true;
  } else if (others && inDigest) {
    digest.selectableStates[static_cast<size_t>(userIndex)] = false;
  }
  digest.selectable = true;
}

void MenuController::updateSkillTarget() {
  Party* p = party();
  const Common::Rom::Skill* skill = itemNum.skill;
  const int userIndex = skillList.heroIndex;
  Common::GameData::Hero* user = p && userIndex >= 0 && static_cast<size_t>(userIndex) < p->members.size()
                                     ? p->members[userIndex].get()
                                     : nullptr;
  // Worked out anew each frame, because a cast from this screen can lower what is left. HP must
  // exceed the cost while MP may equal it: with a cost of 10 each, 10 HP is too little and 11 is
  // enough, and 10 MP is enough.
  if (skill && user)
    itemNum.restMp = !(user->hitpoint > skill->option.consumptionHitpoint &&
                       user->magicpoint >= skill->option.consumptionMagicpoint &&
                       p->isOKToConsumptionItem(skill->option.consumptionItem, skill->option.consumptionItemAmount));
  if (digest.result == -2) {
    digest.Hide();
    skillList.Show();
    detail.Show();
    itemNum.skill = nullptr;
    state = State::SKILLLIST;
    return;
  }
  if (digest.result < 0) return;
  if (itemNum.restMp || !skill || !user)
    playSystemSound(SystemSound::Cancel);
  else
    UseSkill(user, digest.result, skill);
  digest.result = -1;
}

void MenuController::updateEquip() {
  if (digest.result == -2) {
    digest.selectable = false;
    digest.showReturn = false;
    digest.Resize();
    mainMenu.Unlock();
    goToMain();
    return;
  }
  if (digest.result < 0) return;
  playSystemSound(SystemSound::Decide);
  mainMenu.Hide();
  equip.iconDic = itemList.iconDic;
  equip.heroIndex = digest.result;
  equip.Show();
  itemNum.Show();
  itemNum.showStatusDetail = true;
  itemNum.status = &digest;
  itemNum.statusIndex = equip.heroIndex;
  digest.Hide();
  detail.Show();
  detail.detail.clear();
  state = State::EQUIPLIST;
}

// Gives null for an empty slot as well as for a hero or slot out of range. updateEquipList passes
// the highlight here unchecked, so a highlight that stands on no slot simply yields no item.
const Common::Rom::Item* MenuController::equippedItem(int heroIndex, int slot) const {
  const Party* p = party();
  if (!p || heroIndex < 0 || static_cast<size_t>(heroIndex) >= p->members.size() || slot < 0 ||
      static_cast<size_t>(slot) >= Common::GameData::Hero::EQUIPMENT_SLOTS)
    return nullptr;
  return p->members[static_cast<size_t>(heroIndex)]->equipments[static_cast<size_t>(slot)];
}

void MenuController::updateEquipList() {
  Party* p = party();
  if (equip.result == -2) {
    state = State::EQUIP;
    equip.Hide();
    digest.Show();
    detail.Hide();
    itemNum.Hide();
    mainMenu.Show();
    return;
  }
  if (equip.result == -1) {
    const int members = p ? static_cast<int>(p->members.size()) : 0;
    const bool left = Input::KeyTest(Input::StateType::REPEAT, Keys::LEFT);
    const bool right = !left && Input::KeyTest(Input::StateType::REPEAT, Keys::RIGHT);
    if ((left || right) && members > 0) {
      // Left wins when both keys are down, and members > 0 rules out a division by zero. The
      // remainder in C++ keeps the sign, hence the added member count: with 4 members, left from
      // hero 0 gives -1 % 4 = -1, then 3, and right from hero 3 gives 4 % 4 = 0.
      equip.heroIndex = ((equip.heroIndex + (left ? -1 : 1)) % members + members) % members;
      equip.applyHeroIndex();
      itemNum.statusIndex = equip.heroIndex;
    } else if (!left && !right) {
      const Common::Rom::Item* item = equippedItem(equip.heroIndex, equip.selected);
      detail.detail = item && gs && !returnBoxHighlighted(equip) ? Common::Util::createEquipmentDescription(*gs, *item)
                                                                 : std::string();
    }
    return;
  }
  const int slot = equip.result;
  const Common::GameData::Hero* hero = p && equip.heroIndex >= 0 &&
                                               static_cast<size_t>(equip.heroIndex) < p->members.size()
                                           ? p->members[static_cast<size_t>(equip.heroIndex)].get()
                                           : nullptr;
  // A slot the hero's data marks as fixed cannot be changed. The bounds are tested first, since
  // the slot number indexes that array; a hero without rom data has no fixed slots.
  if (!hero || slot < 0 || static_cast<size_t>(slot) >= Common::GameData::Hero::EQUIPMENT_SLOTS ||
      (hero->rom && hero->rom->fixEquipments[static_cast<size_t>(slot)])) {
    playSystemSound(SystemSound::Cancel);
    equip.result = -1;
    return;
  }
  playSystemSound(SystemSound::Decide);
  state = State::EQUIPITEMLIST;
  // Indexed by slot, so the order must match the hero's equipments array. Slots 4 and 5 both take
  // accessories.
  static constexpr ItemType kSlotTypes[6] = {ItemType::WEAPON, ItemType::SHIELD,    ItemType::HEAD,
                                             ItemType::ARMOR,  ItemType::ACCESSORY, ItemType::ACCESSORY};
  if (const Common::Rom::Item* now = hero->equipments[static_cast<size_t>(slot)]) {
    itemNum.icon = now->icon;
    itemNum.imgId = cachedImage(equip.iconDic, now->icon.guId, itemNum.imgId);
    itemNum.stack = Party::ItemStack{now, -1};
    itemNum.showDescription = false;
  }
  equipItem.iconDic = itemList.iconDic;
  equipItem.hero = hero->rom;
  equipItem.targetType = kSlotTypes[slot];
  equipItem.Show();
  equip.Hide();
}

void MenuController::updateEquipItemList() {
  Party* p = party();
  // The slot chosen: the equipment screen's highlight, kept while it is hidden.
  const int slot = equip.selected;
  // Shared by cancelling, a finished change and a refused one. It drops the stack and the
  // comparison that were put into itemNum for this list, so they do not linger on the slot screen.
  const auto backToSlots = [this] {
    equip.Show();
    state = State::EQUIPLIST;
    equipItem.Hide();
    itemNum.stack.reset();
    itemNum.showDiff = false;
  };
  if (equipItem.result == -2) {
    backToSlots();
    return;
  }
  const Common::Rom::Item* old = equippedItem(equip.heroIndex, slot);
  if (equipItem.result == -1) {
    const bool onReturn = returnBoxHighlighted(equipItem);
    itemNum.showDiff = equipItem.windowState == CommonWindow::WindowState::SHOW_WINDOW && !onReturn;
    const Common::Rom::Item* candidate = equipItem.selectedItem;
    detail.detail = candidate && gs && !onReturn ? Common::Util::createEquipmentDescription(*gs, *candidate)
                                                 : std::string();
    const size_t row = static_cast<size_t>(std::max(equipItem.selected, 0));
    const bool enabled = row < equipItem.flags.size() && equipItem.flags[row];
    // The worn item is compared with destItem. A row that cannot be chosen gives the worn item
    // itself, so there is no difference to show for it.
    itemNum.destItem = enabled ? candidate : old;
    return;
  }
  const size_t row = static_cast<size_t>(equipItem.result);
  Common::GameData::Hero* hero = p && equip.heroIndex >= 0 && static_cast<size_t>(equip.heroIndex) < p->members.size()
                                     ? p->members[static_cast<size_t>(equip.heroIndex)].get()
                                     : nullptr;
  if (!hero || row >= equipItem.flags.size() || !equipItem.flags[row] || row >= equipItem.items.size() || slot < 0 ||
      static_cast<size_t>(slot) >= Common::GameData::Hero::EQUIPMENT_SLOTS) {
    playSystemSound(SystemSound::Cancel);
    equipItem.result = -1;
    return;
  }
  // A null item is allowed here and empties the slot: nothing is then taken from the inventory,
  // and the old item only goes back.
  const Common::Rom::Item* next = equipItem.items[row].item;
  bool takesBack = true;
  // The item taken off must fit in the inventory again. With a maximum of 99, holding 99 refuses
  // it, holding 3 lets it join them, and holding none needs a free place. Putting on the item
  // already worn skips the test, as one goes out and one comes back.
  if (old && next != old) {
    const int held = p->GetItemNum(old->guId, false);
    takesBack = held < old->maxNum && (held > 0 || p->checkInventoryEmptyNum() > 0);
  }
  if (!takesBack) {
    playSystemSound(SystemSound::Cancel);
    if (parent) parent->ShowToast(term(gs, &Glossary::inventoryFullRemoveEquip));
  } else {
    playSystemSound(SystemSound::Decide);
    hero->equipments[static_cast<size_t>(slot)] = next;
    hero->refreshEquipmentEffect(true);
    // The new item leaves the inventory before the old one returns, so a place freed by the last
    // of its kind is there for the old one.
    if (next) p->AddItem(next->guId, -1);
    if (old) p->AddItem(old->guId, 1);
  }
  backToSlots();
}

void MenuController::updateStatus() {
  if (digest.result == -2) {
    mainMenu.Unlock();
    digest.selectable = false;
    digest.showReturn = false;
    digest.Resize();
    detail.Hide();
    goToMain();
    return;
  }
  if (digest.result < 0) return;
  playSystemSound(SystemSound::Decide);
  mainMenu.Hide();
  status.iconDic = itemList.iconDic;
  status.heroIndex = digest.result;
  status.nextHeroIndex = digest.result;
  status.Show();
  hint.Show(HintDisplay::HintType::STATUS);
  digest.Hide();
  detail.Hide();
  state = State::STATUSLIST;
}

void MenuController::updateStatusList() {
  if (status.result == -1 && pointerWentDown()) {
    const std::vector<xna::Vector2> box = status.getReturnBoxRect();
    if (box.size() >= 2) {
      // windowPos is taken as the window's centre and the box as relative to its top left corner,
      // with box[0] its position and box[1] its size. With windowPos.X 480, innerWidth 600 and
      // box[0].X 20, left is 480 - 300 + 20 = 200. Touches right on an edge do not count.
      const float left = static_cast<float>(static_cast<int>(status.windowPos.X) - status.innerWidth / 2) + box[0].X;
      const float top = static_cast<float>(static_cast<int>(status.windowPos.Y) - status.innerHeight / 2) + box[0].Y;
      const xna::Vector2 touch = touchPosition();
      if (touch.X > left && touch.X < left + box[1].X && touch.Y > top && touch.Y < top + box[1].Y) {
        status.result = -2;
        playSystemSound(SystemSound::Cancel);
      }
    }
  }
  // Any other result leaves for the hero chooser, not the main screen, so another hero can be
  // picked from there.
  if (status.result == -1) return;
  mainMenu.Show();
  status.Hide();
  state = State::STATUS;
  digest.Show();
  hint.Show(HintDisplay::HintType::DEFAULT);
}

void MenuController::updateSave() {
  const bool direct = state == State::SAVE_DIRECT;
  // The save window follows the list's highlight, with -1 for the return box. This comes before
  // isExisted and DoSave below, which take no slot number and so rely on the index given here.
  save.CurrentIndex(returnBoxHighlighted(saveList) ? -1 : saveList.selected);
  if (saveList.result == -2) {
    save.Hide();
    saveList.Hide();
    if (direct) {
      playSystemSound(SystemSound::Cancel);
      release();
      state = State::HIDE;
    } else {
      mainMenu.Show();
      goToMain();
    }
    return;
  }
  if (saveList.result < 0) return;
  if (!save.isExisted()) {
    // An empty slot is saved into without asking.
    playSystemSound(SystemSound::Item);
    save.DoSave();
    saveList.refreshList();
    saveList.result = -1;
    return;
  }
  playSystemSound(SystemSound::Decide);
  state = direct ? State::ASKSAVE_DIRECT : State::ASKSAVE;
  // The list stays shown behind the question but is locked. Its result is cleared now, or the
  // question would come up again as soon as updateAskSave returns to this state.
  saveList.Lock();
  saveList.result = -1;
  ask.setInfo(term(gs, &Glossary::askOverwrite), term(gs, &Glossary::yes), term(gs, &Glossary::no));
  ask.Show();
}

void MenuController::updateAskSave() {
  if (ask.result == -1) return;
  // The answer is read after the window is hidden, so AskWindow::Hide must leave result alone.
  ask.Hide();
  if (ask.result == AskWindow::RESULT_OK) {
    playSystemSound(SystemSound::Item);
    save.DoSave();
    saveList.refreshList();
  } else {
    playSystemSound(SystemSound::Cancel);
  }
  saveList.Unlock();
  state = state == State::ASKSAVE_DIRECT ? State::SAVE_DIRECT : State::SAVE;
}

void MenuController::updateExit() {
  if (ask.result == -1) return;
  ask.Hide();
  if (ask.result == AskWindow::RESULT_OK) {
    playSystemSound(SystemSound::Decide);
    // The state goes back to MAIN before closing, so goToClose starts from the main screen and not
    // from the question.
    goToMain();
    goToClose();
    if (parent) parent->ReservationChangeScene(Engine::GameMain::Scenes::TITLE);
  } else {
    playSystemSound(SystemSound::Cancel);
    mainMenu.Unlock();
    goToMain();
  }
  SetMenuWindowDefaultDetailText();
}

void MenuController::updateConfig() {
  if (config.result == -1) return;
  // Restoring the defaults keeps the screen open. Leaving it applies the settings: there is no way
  // out of here that drops them. Other results need nothing from the controller and are just
  // reset.
  if (config.result == ConfigWindow::RESTORE_INDEX) {
    playSystemSound(SystemSound::Item);
    config.RestoreDefaults();
    config.result = -1;
  } else if (config.result == -2) {
    config.Apply();
    config.Hide();
    mainMenu.Show();
    digest.Show();
    goToMain();
  } else {
    config.result = -1;
  }
}

}  // namespace Orvel::UI
