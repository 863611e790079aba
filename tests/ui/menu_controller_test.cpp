// The main menu driven by keys on a field scene: every way out gives the scene's lock count
// and exclusive slot back; the save command refused while saving is forbidden; the exit
// question's starting answer under both cursor options; the screens a script opens go back to
// the field; repeated item uses; SELF and OTHERS skills; hero switching and fixed slots in
// the equipment screen; unequipping into a full inventory; the options' restore and cancel;
// and an instant item or skill whose common event cannot start leaving its list to choose from.
#include <gtest/gtest.h>

#include "field/map_scene.h"
#include "field/stand_ins.h"
#include "menu_fixture.h"
#include "ui/field_menu_controller.h"
#include "ui/field_window_makers.h"
#include "ui/menu_controller.h"
#include "ui/toast_window.h"

namespace ui_test {
namespace {

using Orvel::Field::MapScene;
using Orvel::UI::MainMenu;
using Orvel::UI::MenuController;
using State = MenuController::State;
using Cursor = Orvel::Common::GameData::SystemData::CursorPosition;
using Glossary = Rom::GameSettings::Glossary;

// A controller whose field starts a common event only when told to.
class Controller : public MenuController {
 public:
  using MenuController::MenuController;
  // Off by default, so a use that needs its event is refused until a test turns this on; started
  // counts the successful starts and leaves refusals out.
  bool eventsStart = false;
  int started = 0;

 protected:
  // Ignores which event is asked for. The early return comes before the count, so a refused call
  // leaves started at 0.
  bool execCommon(const Guid&) override {
    if (!eventsStart) return false;
    ++started;
    return true;
  }
};

// Holds a scene and a menu built afresh for each test. Tests set a window's selected row directly,
// press a key through key() and then compare the static state, the windows and the scene's lock
// count and exclusive slot.
class MenuControllerTest : public MenuTest {
 protected:
  // The base goes first because the glossary, the catalog and the party of four must exist before
  // the menu is built and initialised.
  void SetUp() override {
    MenuTest::SetUp();
    Glossary& g = *settings.glossary;
    g.item = "Items";
    g.skill = "Skills";
    g.save = "Save";
    g.exit = "Exit";
    g.config = "Options";
    g.askExitGame = "Return to the title?";
    g.yes = "Yes";
    g.no = "No";
    g.skillUser = "Who uses it?";
    g.inventoryFullRemoveEquip = "No room to take it off.";
    // The menu's own windows here; the scene's menu is the stand-in.
    MapScene::Makers makers = Orvel::UI::fieldWindowMakers();
    makers.menu = nullptr;
    scene = std::make_unique<MapScene>(std::move(makers));
    // The runner must be a real object: expectHeld() compares the exclusive slot with it, and with
    // a null runner a held slot would look the same as a free one.
    scene->dummyRunner = std::make_shared<Orvel::Field::StandIn::ScriptRunner>(scene.get(), nullptr, nullptr);
    menu = std::make_unique<Controller>(scene.get(), pset);
    menu->Initialize();
    heard();
  }
  // The menu was given a raw pointer to the scene, so it is destroyed first, and both go before
  // the base clears the party and the catalog.
  void TearDown() override {
    menu.reset();
    scene.reset();
    MenuTest::TearDown();
  }

  // One frame of the menu with keys held, then ten without (every window has opened or
  // closed); the sounds of the keyed frame are returned.
  std::string key(Keys keys) {
    heard();
    press(keys);
    menu->Update();
    release();
    // Read before settle(), which ends by throwing its sounds away, and after release(), so the
    // ten frames that follow do not see the key as still held.
    const std::string s = heard();
    settle();
    return s;
  }
  // Ten frames outlast the eight that a window takes to open. The sounds are dropped at the end so
  // that the next check starts in silence.
  void settle(int frames = 10) {
    for (int i = 0; i < frames; ++i) menu->Update();
    heard();
  }
  void open() {
    menu->Show();
    settle();
  }
  // The count must be exactly 1: a 2 would mean a second lock was taken, and a single release
  // would then leave the player stuck.
  void expectHeld() {
    EXPECT_EQ(scene->playerLocked(), 1) << "one count while open";
    EXPECT_EQ(scene->exclusiveRunner, scene->dummyRunner) << "the scripts are held";
  }
  void expectBackOnTheField() {
    EXPECT_EQ(MenuController::state, State::HIDE);
    EXPECT_EQ(scene->playerLocked(), 0) << "the count given back once";
    EXPECT_EQ(scene->exclusiveRunner, nullptr) << "the slot free again";
  }
  Rom::Item* potion() {
    Rom::Item* it = item("17e00000-0000-0000-0000-000000000001", "Potion", Rom::ItemType::EXPENDABLE);
    it->expendable->hitpoint = 30;
    return it;
  }

  std::unique_ptr<MapScene> scene;
  std::unique_ptr<Controller> menu;
};

TEST_F(MenuControllerTest, TheCommandColumnsCancelAndCloseCommandBothGiveBackTheLockAndTheSlot) {
  open();
  EXPECT_EQ(MenuController::state, State::MAIN);
  expectHeld();
  EXPECT_EQ(menu->mainMenu.strs[0], "Items");
  EXPECT_TRUE(menu->digest.windowState == CommonWindow::WindowState::SHOW_WINDOW);
  EXPECT_EQ(key(Keys::CANCEL), "cancel");
  expectBackOnTheField();
  EXPECT_EQ(menu->mainMenu.windowState, CommonWindow::WindowState::HIDE_WINDOW);

  open();
  menu->mainMenu.selected = MainMenu::CLOSE;
  EXPECT_EQ(key(Keys::DECIDE), "cancel");
  expectBackOnTheField();
}

TEST_F(MenuControllerTest, TheSaveCommandIsGreyedAndRefusedWhileSavingIsForbidden) {
  game->data->system->saveAvailable = false;
  open();
  EXPECT_FALSE(menu->mainMenu.flags[MainMenu::SAVE]) << "drawn greyed";
  menu->mainMenu.selected = MainMenu::SAVE;
  EXPECT_EQ(key(Keys::DECIDE), "cancel");
  EXPECT_EQ(MenuController::state, State::MAIN);
  // A result of -1 means that no row counts as chosen, so the refused press leaves nothing pending
  // for later frames.
  EXPECT_EQ(menu->mainMenu.result, -1);
  EXPECT_FALSE(menu->mainMenu.locked) << "the column keeps the focus";
  EXPECT_EQ(menu->saveList.windowState, CommonWindow::WindowState::HIDE_WINDOW);
  // Allowed again, the same row opens the save screen at the next opening.
  key(Keys::CANCEL);
  game->data->system->saveAvailable = true;
  open();
  EXPECT_TRUE(menu->mainMenu.flags[MainMenu::SAVE]);
}

// Runs the question once under each cursor option. Answer 0 is Yes and 1 is No, so KEEP starts on
// the answer that stays in the game and NOT_KEEP on the first row.
TEST_F(MenuControllerTest, TheExitQuestionStartsOnNoWhenTheCursorIsKeptAndOnYesOtherwise) {
  struct Case {
    Cursor cursor;
    int answer;
  } const cases[] = {{Cursor::KEEP, 1}, {Cursor::NOT_KEEP, 0}};
  for (const Case& c : cases) {
    game->data->system->cursorPosition = c.cursor;
    open();
    menu->mainMenu.selected = MainMenu::EXIT;
    key(Keys::DECIDE);
    EXPECT_EQ(MenuController::state, State::EXIT);
    EXPECT_EQ(menu->ask.text, "Return to the title?");
    EXPECT_EQ(menu->ask.selected, c.answer);
    // "No" goes back to the column; its cancel sound follows the question's own.
    menu->ask.selected = 1;
    EXPECT_EQ(key(Keys::DECIDE), "cancel");
    EXPECT_EQ(MenuController::state, State::MAIN);
    EXPECT_FALSE(menu->mainMenu.locked);
    key(Keys::CANCEL);
    expectBackOnTheField();
  }
  // "Yes" closes the menu and reserves the title for the scene's next frame.
  open();
  menu->mainMenu.selected = MainMenu::EXIT;
  key(Keys::DECIDE);
  menu->ask.selected = 0;
  // heard() asks about four sounds and decide is not among them, so the empty string says that no
  // select, cancel, item or skill sound came with the Yes.
  EXPECT_EQ(key(Keys::DECIDE), "") << "the decide sound (not loaded here)";
  expectBackOnTheField();
  EXPECT_EQ(scene->reservedScene, MapScene::Scenes::TITLE);
  // The column was locked for the question; opened again, it takes keys.
  open();
  EXPECT_EQ(key(Keys::CANCEL), "cancel");
  expectBackOnTheField();
}

// The DIRECT states mark screens opened without the command column. They must survive the trip
// through the target chooser, as the plain ITEM state would lead back to the column instead of the
// field.
TEST_F(MenuControllerTest, ScreensOpenedByAScriptGoBackStraightToTheField) {
  party().AddItem(potion()->guId, 3);
  // No frame has run yet when the state, the lock and the slot are checked, so the call itself
  // must set them, not the first update.
  menu->ShowItemScreen();
  EXPECT_EQ(MenuController::state, State::ITEM_DIRECT);
  expectHeld();
  settle();
  EXPECT_EQ(menu->mainMenu.windowState, CommonWindow::WindowState::HIDE_WINDOW) << "no command column";
  // Into the target chooser and back, still direct.
  key(Keys::DECIDE);
  EXPECT_EQ(MenuController::state, State::ITEMTARGET_DIRECT);
  key(Keys::CANCEL);
  EXPECT_EQ(MenuController::state, State::ITEM_DIRECT);
  EXPECT_EQ(menu->mainMenu.windowState, CommonWindow::WindowState::HIDE_WINDOW);
  key(Keys::CANCEL);
  expectBackOnTheField();
  EXPECT_EQ(menu->itemList.windowState, CommonWindow::WindowState::HIDE_WINDOW);

  menu->ShowSaveScreen();
  EXPECT_EQ(MenuController::state, State::SAVE_DIRECT);
  expectHeld();
  settle();
  key(Keys::CANCEL);
  expectBackOnTheField();
  EXPECT_EQ(menu->saveList.windowState, CommonWindow::WindowState::HIDE_WINDOW);
  EXPECT_EQ(menu->mainMenu.windowState, CommonWindow::WindowState::HIDE_WINDOW);
}

// Two potions meet three targets: heroes 0 and 1 go from 10 to 40 while the stack falls from 2 to
// 0, so the third decide heals nobody and hero 2 stays at 10.
TEST_F(MenuControllerTest, AnItemStaysChosenForRepeatedUsesUntilItsStackIsUsedUp) {
  Rom::Item* it = potion();
  party().AddItem(it->guId, 2);
  for (int i = 0; i < 4; ++i) hero(i).hitpoint = 10;
  open();
  menu->mainMenu.selected = MainMenu::ITEM;
  key(Keys::DECIDE);
  ASSERT_EQ(MenuController::state, State::ITEM);
  EXPECT_EQ(key(Keys::DECIDE), "");
  ASSERT_EQ(MenuController::state, State::ITEMTARGET);
  EXPECT_EQ(menu->itemNum.stack->num, 2);
  for (int target : {0, 1, 2}) {
    menu->digest.selected = target;
    key(Keys::DECIDE);
    EXPECT_EQ(MenuController::state, State::ITEMTARGET) << "the chooser stays open";
  }
  EXPECT_EQ(hero(0).hitpoint, 40);
  EXPECT_EQ(hero(1).hitpoint, 40);
  EXPECT_EQ(hero(2).hitpoint, 10) << "the stack was used up";
  // The party counts none of the item any more, yet the window's stack is still read here, so the
  // chosen stack must stay valid after it is used up.
  EXPECT_EQ(menu->itemNum.stack->num, 0) << "still chosen, with count 0";
  EXPECT_EQ(party().GetItemNum(it->guId, false), 0);
  // Back: the list, then the column, then the field.
  key(Keys::CANCEL);
  EXPECT_EQ(MenuController::state, State::ITEM);
  EXPECT_EQ(menu->mainMenu.windowState, CommonWindow::WindowState::SHOW_WINDOW);
  key(Keys::CANCEL);
  EXPECT_EQ(MenuController::state, State::MAIN);
  key(Keys::CANCEL);
  expectBackOnTheField();
}

// Hero 1 is the user in both cases, so the two expected rows are exact opposites: SELF allows
// index 1 alone, OTHERS everyone but index 1.
TEST_F(MenuControllerTest, ASelfSkillAimsOnlyAtItsUserAndAnOthersSkillAtEveryoneElse) {
  struct Case {
    Rom::TargetType target;
    std::array<bool, 4> states;
  } const cases[] = {
      {Rom::TargetType::SELF, {false, true, false, false}},
      {Rom::TargetType::OTHERS, {true, false, true, true}},
  };
  Rom::Skill* s = skill("5c000000-0000-0000-0000-000000000001", "Aura");
  s->friendEffect->hitpoint = 5;
  hero(1).skills.push_back(s);
  for (const Case& c : cases) {
    // The hero's skill list points to this same record, so changing the target here is enough for
    // the second round and the skill is added just once.
    s->option.target = c.target;
    open();
    menu->mainMenu.selected = MainMenu::SKILL;
    key(Keys::DECIDE);
    ASSERT_EQ(MenuController::state, State::SKILL);
    menu->digest.selected = 1;
    key(Keys::DECIDE);
    ASSERT_EQ(MenuController::state, State::SKILLLIST);
    key(Keys::DECIDE);
    ASSERT_EQ(MenuController::state, State::SKILLTARGET);
    EXPECT_TRUE(menu->digest.allSelect);
    EXPECT_EQ(menu->digest.selectableStates, c.states);
    // Back out to the field.
    key(Keys::CANCEL);
    EXPECT_EQ(MenuController::state, State::SKILLLIST);
    key(Keys::CANCEL);
    EXPECT_EQ(MenuController::state, State::SKILL);
    EXPECT_EQ(menu->detail.detail, "Who uses it?");
    key(Keys::CANCEL);
    key(Keys::CANCEL);
    expectBackOnTheField();
  }
}

// Heroes are numbered 0 to 3, so LEFT from 0 wraps to 3 and RIGHT from 3 wraps to 0. The itemNum
// window carries its own index and must follow the switch.
TEST_F(MenuControllerTest, LeftAndRightSwitchTheEquippedHeroWithWrapAndAFixedSlotRefuses) {
  heroes[3]->fixEquipments[0] = true;
  open();
  menu->mainMenu.selected = MainMenu::EQUIPMENT;
  key(Keys::DECIDE);
  menu->digest.selected = 0;
  key(Keys::DECIDE);
  ASSERT_EQ(MenuController::state, State::EQUIPLIST);
  key(Keys::LEFT);
  EXPECT_EQ(menu->equip.heroIndex, 3) << "from the first back to the last";
  EXPECT_EQ(menu->itemNum.statusIndex, 3);
  menu->equip.selected = 0;
  EXPECT_EQ(key(Keys::DECIDE), "cancel") << "the weapon is fixed";
  EXPECT_EQ(MenuController::state, State::EQUIPLIST);
  key(Keys::RIGHT);
  EXPECT_EQ(menu->equip.heroIndex, 0) << "from the last on to the first";
  // Hero 1 has no fixed slot, so the same row that was refused for hero 3 opens its item list
  // here.
  key(Keys::RIGHT);
  EXPECT_EQ(menu->equip.heroIndex, 1);
  menu->equip.selected = 0;
  EXPECT_EQ(key(Keys::DECIDE), "");
  EXPECT_EQ(MenuController::state, State::EQUIPITEMLIST);
  key(Keys::CANCEL);
  key(Keys::CANCEL);
  EXPECT_EQ(MenuController::state, State::EQUIP);
  key(Keys::CANCEL);
  key(Keys::CANCEL);
  expectBackOnTheField();
}

// A sword taken off needs a free stack or room under maxNum in the stack already held. With 2 held
// of a maximum of 2, five free stacks do not help. Swapping it for the same sword sends one out
// and takes one back, so 2 held stays 2 and is allowed with no free stack.
TEST_F(MenuControllerTest, UnequippingIsRefusedWithTheNoticeWhenTheInventoryCannotTakeItBack) {
  Rom::Item* sword = item("17e00000-0000-0000-0000-000000000010", "Sword", Rom::ItemType::WEAPON);
  sword->maxNum = 2;
  Rom::Item* pebble = item("17e00000-0000-0000-0000-000000000011", "Pebble", Rom::ItemType::NO_EFFECT);
  party().AddItem(pebble->guId, 1);
  auto* toast = dynamic_cast<Orvel::UI::ToastWindow*>(scene->toastWindow.get());
  ASSERT_NE(toast, nullptr);
  struct Case {
    const char* what;
    int held;        // swords in the inventory besides the one worn
    int freeStacks;  // stacks the inventory has room for
    int row;         // 0 removes, 1 the first sword candidate
    bool changes;
  } const cases[] = {
      {"none held, no free stack", 0, 0, 0, false},
      {"the maximum held", 2, 5, 0, false},
      {"none held, a free stack", 0, 1, 0, true},
      {"the same item at the maximum", 2, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party().SetItemNum(sword->guId, c.held);
    // Measured after the sword count is set, so the limit is exactly the stacks in use plus the
    // free ones of the case.
    party().inventoryMax = static_cast<int>(party().items.size()) + c.freeStacks;
    // Worn by direct assignment, which takes no sword from the inventory and leaves the held count
    // as the case gives it.
    hero(0).equipments[0] = sword;
    open();
    menu->mainMenu.selected = MainMenu::EQUIPMENT;
    key(Keys::DECIDE);
    menu->digest.selected = 0;
    key(Keys::DECIDE);
    menu->equip.selected = 0;
    key(Keys::DECIDE);
    ASSERT_EQ(MenuController::state, State::EQUIPITEMLIST);
    menu->equipItem.selected = c.row;
    // Hidden by hand, since a notice from the case before could still be showing and would spoil
    // the check that a successful change shows none.
    toast->windowState = Orvel::UI::ToastWindow::WindowState::HIDE_WINDOW;
    EXPECT_EQ(key(Keys::DECIDE), c.changes ? "" : "cancel");
    EXPECT_EQ(MenuController::state, State::EQUIPLIST);
    if (c.changes) {
      EXPECT_FALSE(toast->isVisible());
      EXPECT_EQ(hero(0).equipments[0], c.row == 0 ? nullptr : sword);
      EXPECT_EQ(party().GetItemNum(sword->guId, false), c.row == 0 ? c.held + 1 : c.held);
    } else {
      EXPECT_TRUE(toast->isVisible());
      EXPECT_EQ(toast->text, "No room to take it off.");
      EXPECT_EQ(hero(0).equipments[0], sword) << "still worn";
      EXPECT_EQ(party().GetItemNum(sword->guId, false), c.held);
    }
    key(Keys::CANCEL);
    key(Keys::CANCEL);
    EXPECT_EQ(MenuController::state, State::MAIN);
    key(Keys::CANCEL);
    expectBackOnTheField();
  }
}

// Restoring and the arrow key alter the screen's own settings; cancel then writes them to the
// system data, so here cancel keeps the edits rather than discarding them.
TEST_F(MenuControllerTest, RestoringDefaultsKeepsTheOptionsOpenAndCancelAppliesThem) {
  game->data->system->bgmVolume = 30;
  open();
  menu->mainMenu.selected = MainMenu::CONFIG;
  key(Keys::DECIDE);
  ASSERT_EQ(MenuController::state, State::CONFIG);
  EXPECT_EQ(menu->config.settings[0], 30);
  menu->config.selected = Orvel::UI::ConfigWindow::RESTORE_INDEX;
  EXPECT_EQ(key(Keys::DECIDE), "item");
  EXPECT_EQ(MenuController::state, State::CONFIG) << "the screen stays";
  EXPECT_EQ(menu->config.windowState, CommonWindow::WindowState::SHOW_WINDOW);
  const int restored = menu->config.settings[0];
  EXPECT_NE(restored, 30);
  menu->config.selected = 0;
  key(Keys::RIGHT);
  const int edited = menu->config.settings[0];
  key(Keys::CANCEL);
  EXPECT_EQ(MenuController::state, State::MAIN);
  EXPECT_EQ(game->data->system->bgmVolume, edited) << "cancel applies the edited values";
  EXPECT_EQ(menu->config.windowState, CommonWindow::WindowState::HIDE_WINDOW);
  key(Keys::CANCEL);
  expectBackOnTheField();
}

// The bell casts Call, and Call runs the common event with no target to choose, so decide acts at
// once from the list. execCommon() first refuses, and both lists must stay usable; later it
// accepts and the menu closes.
TEST_F(MenuControllerTest, AnInstantItemOrSkillWhoseEventCannotStartLeavesItsListToChooseFrom) {
  Rom::Skill* call = skill("5c000000-0000-0000-0000-000000000002", "Call");
  call->option.commonExec = commonEvent->guId;
  call->option.target = Rom::TargetType::NONE;
  Rom::Item* bell = item("17e00000-0000-0000-0000-000000000002", "Bell", Rom::ItemType::EXPENDABLE_WITH_SKILL);
  bell->expendableWithSkill->skill = call->guId;
  party().AddItem(bell->guId, 1);
  hero(0).skills.push_back(call);
  ASSERT_TRUE(MenuController::isInstantItem(catalog, bell));

  open();
  menu->mainMenu.selected = MainMenu::ITEM;
  key(Keys::DECIDE);
  EXPECT_EQ(key(Keys::DECIDE), "cancel") << "the use was refused";
  EXPECT_EQ(MenuController::state, State::ITEM);
  EXPECT_EQ(menu->itemList.windowState, CommonWindow::WindowState::SHOW_WINDOW) << "the list stays";
  EXPECT_EQ(menu->itemList.result, -1) << "and takes keys again";
  // The bell must not be spent on an event that did not run.
  EXPECT_EQ(party().GetItemNum(bell->guId, false), 1);
  key(Keys::CANCEL);
  EXPECT_EQ(MenuController::state, State::MAIN);

  menu->mainMenu.selected = MainMenu::SKILL;
  key(Keys::DECIDE);
  menu->digest.selected = 0;
  key(Keys::DECIDE);
  ASSERT_EQ(MenuController::state, State::SKILLLIST);
  EXPECT_EQ(key(Keys::DECIDE), "cancel");
  EXPECT_EQ(MenuController::state, State::SKILLLIST);
  EXPECT_EQ(menu->skillList.windowState, CommonWindow::WindowState::SHOW_WINDOW);
  EXPECT_EQ(menu->skillList.result, -1);

  // When the event starts, the menu closes for it and gives everything back.
  call->friendEffect->hitpoint = 5;
  hero(0).hitpoint = 50;
  menu->eventsStart = true;
  // The list has not been reopened since the refusal, so this decide also proves that it still
  // takes keys.
  key(Keys::DECIDE);
  EXPECT_EQ(menu->started, 1);
  expectBackOnTheField();
  EXPECT_EQ(menu->skillList.windowState, CommonWindow::WindowState::HIDE_WINDOW);
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// The makers' menu is the field's: its drawing set (which the title borrows) is built from the
// scene's frames.
TEST_F(MenuControllerTest, TheFieldsMenuLendsItsOwnDrawingSet) {
  MapScene field(Orvel::UI::fieldWindowMakers());
  auto* made = dynamic_cast<Orvel::UI::FieldMenuController*>(field.menuWindow());
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->res(), nullptr);
  EXPECT_EQ(made->res(), made->menu.res);
  EXPECT_EQ(made->menu.parent, &field);
  EXPECT_EQ(made->menu.mainMenu.p, made->menu.res) << "every window draws with it";
  EXPECT_FALSE(made->isVisible());
}

}  // namespace
}  // namespace ui_test
