// The command menu driven by key frames through the battle driver with the 2D view's real
// windows, on the null backend: the states it passes, the entries it lists, the prompts, the
// sounds and what it writes into the hero.
#include <gtest/gtest.h>

#include "app/game_main.h"
#include "battle/battle_fixture.h"
#include "battle/command_menu_rules.h"
#include "battleview/battle_makers.h"
#include "data/game_data_manager.h"
#include "data/json_writer.h"
#include "data/skill.h"
#include "data/system_data.h"
#include "services/input.h"
#include "support/json_value.h"

namespace battle_test {
namespace {

using Battle::BattleCharacterBase;
using Battle::BattleCommandType;
using Battle::BattleState;
using Battle::ChoiceWindowDrawer;
using Battle::WindowType;
using Common::Rom::BattleCommand;
using Common::Rom::ItemType;
using Common::Rom::TargetType;
using Engine::Input;
using Keys = Input::KeyStates;
using MS = Battle::SelectBattleCommandState;

// A field with nothing on it: no toast ever shows and the parallel script step does no work, so
// the frames the tests count hold no field activity.
struct FieldDouble : Battle::BattleField {
  bool isToastVisible() const override { return false; }
  void ProcParallelScript() override {}
};

// Answers the driver's lock question from a plain flag, which a test flips through the fixture's
// events pointer in the middle of a battle.
struct LockDouble : Battle::BattleEventHost {
  bool locked = false;
  bool isPlayerLockedByEvent() const override { return locked; }
};

// Drives the real menu in a fixed order: SetUp makes the game and three commands, the test adds
// heroes, skills and items, begin() builds the driver and runs it up to the command list, and
// press() then feeds one frame at a time. What a test puts into the party has to be there before
// begin(); later changes go to the driver's own battle data.
class CommandMenuTest : public BattleTest {
 protected:
  // The base runs first because settings and catalog are used right after it. The two static
  // resets drop cursor state left by an earlier test, since the key sequences count from a fresh
  // cursor.
  void SetUp() override {
    BattleTest::SetUp();
    settings->battleType = Common::Rom::GameSettings::BattleType::CLASSIC;
    settings->glossary->battle_target = "Choose a target";
    settings->glossary->battle_escape_command = "Run";
    settings->glossary->battle_back = "Back";
    game = std::make_unique<Engine::GameMain>();
    game->catalog = catalog.get();
    game->data = std::make_unique<Common::GameDataManager>();
    game->data->system = std::make_unique<Common::GameData::SystemData>();
    Input::Initialize(nullptr);
    ChoiceWindowDrawer::reset();
    Battle::CommandTargetSelecter::reset();
    attack = &command("Attack", BattleCommand::CommandType::ATTACK);
    magic = &command("Magic", BattleCommand::CommandType::SKILLMENU);
    bag = &command("Items", BattleCommand::CommandType::ITEMMENU);
  }
  // The driver was built on raw pointers to the game and the catalog, so it goes first, while both
  // still stand. It also owns the event host, so events dangles from here on.
  void TearDown() override {
    driver.reset();
    ChoiceWindowDrawer::reset();
    Battle::CommandTargetSelecter::reset();
    Input::reset();
    game.reset();
    Engine::GameMain::reset();
    BattleTest::TearDown();
  }

  // The fixture keeps the address of the returned record, so a record has to stay where it is
  // while more are added to the catalog.
  BattleCommand& command(const std::string& name, BattleCommand::CommandType type) {
    auto& c = add<BattleCommand>(name);
    c.type = type;
    return c;
  }
  // Usable in battle and free of cost by default, so an entry made with the defaults can be
  // decided; a test that wants it off changes the option afterwards.
  Common::Rom::Skill& skill(const std::string& name, TargetType target, int hp = 0, int mp = 0) {
    auto& s = add<Common::Rom::Skill>(name);
    s.option.availableInBattle = true;
    s.option.target = target;
    s.option.consumptionHitpoint = hp;
    s.option.consumptionMagicpoint = mp;
    return s;
  }
  // The type and its detail block are set together: an EXPENDABLE item carries its battle flag in
  // expendable, a skill item in expendableWithSkill.
  Common::Rom::Item& potion(const std::string& name) {
    auto& i = add<Common::Rom::Item>(name);
    i.type = ItemType::EXPENDABLE;
    i.expendable = std::make_unique<Common::Rom::Item::Expendable>();
    i.expendable->availableInBattle = true;
    return i;
  }
  // Holds the skill by its guid, not by address, so the skill has to be in the same catalog;
  // skill() puts it there.
  Common::Rom::Item& skillItem(const std::string& name, const Common::Rom::Skill& s) {
    auto& i = add<Common::Rom::Item>(name);
    i.type = ItemType::EXPENDABLE_WITH_SKILL;
    i.expendableWithSkill = std::make_unique<Common::Rom::Item::ExpendableWithSkill>();
    i.expendableWithSkill->availableInBattle = true;
    i.expendableWithSkill->skill = s.guId;
    return i;
  }
  // A hero with Attack, Magic and Items (then the battle's escape or back row).
  Common::GameData::Hero& hero(const std::string& name) {
    // The order of this list is the order of the rows, and the tests steer by it: from Attack, one
    // DOWN reaches Magic and two reach Items.
    auto& rom = add<Common::Rom::Hero>(name);
    rom.battleCommandList = {attack->guId, magic->guId, bag->guId};
    return addMember(rom);
  }

  // The real driver with the 2D view, a silent field and an event host that can lock.
  void begin(int monsters = 2) {
    // Starts from the 2D view's own makers and replaces just the field, the event host and the
    // seed, so the windows and the menu under test are the real ones.
    BattleSequenceManager::Makers makers = BattleView::driverMakers();
    makers.seed = 1;
    makers.field = [](Engine::GameMain*) { return std::make_unique<FieldDouble>(); };
    // The raw pointer is taken before ownership passes to the driver with the return, which lets a
    // test reach the host for as long as the driver lives.
    makers.events = [this](BattleSequenceManager&) {
      auto h = std::make_unique<LockDouble>();
      events = h.get();
      return h;
    };
    driver = std::make_unique<BattleSequenceManager>(game.get(), catalog.get(), std::move(makers));
    driver->setObserver(&watcher);
    const Guid slime = addMonster("Slime", 10).guId;
    // The same guid repeated makes several Slimes from one record: begin(3) gives m1, m2 and m3.
    start(std::vector<Guid>(static_cast<std::size_t>(monsters), slime));
    // The opening takes a number of frames that the tests do not fix, so this runs until the
    // command list is up. The limit of 400 turns a battle that gets stuck into a failure instead
    // of a hang.
    for (int i = 0; i < 400 && driver->battleCommandState != MS::CommandSelect; ++i) driver->Update();
    ASSERT_EQ(driver->battleCommandState, MS::CommandSelect);
    // Drops what the opening played and showed, so the lists a test compares begin with its own
    // first key.
    watcher.sounds.clear();
    watcher.messages.clear();
  }

  // One frame with the keys pressed; the menu's state after it.
  MS press(Keys keys = Keys::NONE) {
    // The keys are down for exactly one Update and released before returning, so two calls with
    // the same key are two separate presses and not one held key.
    Input::ChangeInput(keys);
    driver->Update();
    Input::ChangeInput(Keys::NONE);
    return driver->battleCommandState;
  }
  // Frames with the keys, one a frame; the states after each.
  std::vector<MS> presses(std::initializer_list<Keys> keys) {
    // One state for each key, taken after its frame. An N in the list is a frame without input,
    // which lets a step that waits for nothing pass.
    std::vector<MS> out;
    for (Keys k : keys) out.push_back(press(k));
    return out;
  }
  // Valid just while a hero is choosing, as the driver's pointer moves on once a choice is
  // complete. Tests that look at the hero after the last decision keep its address beforehand.
  Battle::BattlePlayerData& chooser() { return *driver->commandSelectPlayer; }
  Battle::BattleViewer& view() { return *driver->battleViewer; }
  // Folds an entry into one string so that a whole list compares at once: the text, then " (off)"
  // when disabled, then the number if there is one, as in "Herb (off) x0".
  static std::vector<std::string> texts(const ChoiceWindowDrawer& w) {
    std::vector<std::string> out;
    for (const auto& e : w.choiceItemList)
      out.push_back(e.text + (e.enable ? "" : " (off)") + (e.number ? " x" + *e.number : ""));
    return out;
  }
  // Turns battlers into the driver's keys, in list order: heroes count from h0 and monsters from
  // m1.
  std::vector<std::string> keysOf(const std::vector<Battle::BattleCharacterBase*>& list) const {
    std::vector<std::string> out;
    for (auto* c : list) out.push_back(driver->keyOf(c));
    return out;
  }

  std::unique_ptr<Engine::GameMain> game;
  // Borrowed from the driver, which owns the host; null until begin() has run.
  LockDouble* events = nullptr;
  BattleCommand* attack = nullptr;
  BattleCommand* magic = nullptr;
  BattleCommand* bag = nullptr;
};

// D and C can be combined with | to put both keys into the same frame.
constexpr Keys D = Keys::DECIDE;
constexpr Keys C = Keys::CANCEL;
constexpr Keys N = Keys::NONE;

// Follows one attack from the command list to the stored target. It pins down that the decision
// and the taking over of the target are two separate frames.
TEST_F(CommandMenuTest, AttackPassesItsStatesNamesTheMonsterAndEndsTheChoice) {
  hero("A");
  begin();
  EXPECT_EQ(view().displayWindow, WindowType::PlayerCommandWindow);
  EXPECT_EQ(texts(view().battleCommandChoiceWindowDrawer),
            (std::vector<std::string>{"Attack", "Magic", "Items", "Run"}));
  // One state a frame: the decision enters Attack_Command, the next frame reaches the list making,
  // the third shows the targets, and the fourth stays there because no key came.
  EXPECT_EQ(presses({D, N, N, N}), (std::vector<MS>{MS::Attack_Command, MS::Attack_MakeTargetList,
                                                    MS::Attack_SelectTarget, MS::Attack_SelectTarget}));
  EXPECT_EQ(chooser().selectedBattleCommand, attack);
  EXPECT_EQ(keysOf(chooser().commandTargetList), (std::vector<std::string>{"m1", "m2"}));
  // Kept so that the same Slime can be asked again once the cursor has left it.
  BattleCharacterBase* target = view().commandTargetSelector.CurrentSelectCharacter();
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->IsSelect);
  EXPECT_EQ(view().displayWindow, WindowType::CommandTargetMonsterListWindow);
  EXPECT_EQ(view().displayMessageText, "Slime") << "attacking names the monster, not the prompt";
  EXPECT_EQ(watcher.sounds, (std::vector<std::string>{"decide"}));
  // The state report's menu while the target is chosen.
  Common::JsonWriter json;
  driver->writeState(json);
  const auto state = testing_support::JsonParser(json.text()).parse();
  ASSERT_TRUE(state);
  const testing_support::JsonValue& menu = (*state)["menu"];
  EXPECT_EQ(menu["state"].text, "Attack_SelectTarget");
  EXPECT_EQ(menu["hero"].text, "h0");
  EXPECT_EQ(menu["command"].text, "Attack");
  EXPECT_TRUE(menu["skill"].isNull());
  ASSERT_EQ(menu["candidates"].items.size(), 2u);
  EXPECT_EQ(menu["candidates"][1].text, "m2");
  EXPECT_TRUE(menu["cursor"].isNull()) << "no list window shows";
  // RIGHT moves the cursor to the other Slime with the select sound.
  press(Keys::RIGHT);
  EXPECT_EQ(driver->keyOf(view().commandTargetSelector.CurrentSelectCharacter()), "m2");
  EXPECT_EQ(watcher.sounds, (std::vector<std::string>{"decide", "select"}));
  // The mark moves with the cursor: the Slime it left is cleared and the new one is set, so the
  // two are not marked together.
  EXPECT_FALSE(target->IsSelect);
  target = view().commandTargetSelector.CurrentSelectCharacter();
  EXPECT_TRUE(target->IsSelect);
  // Taken before the decision, because the driver may no longer point at this hero afterwards.
  auto* chose = &chooser();
  press(D);
  // The decision frame stores the kind of action at once; targetCharacter is checked after one
  // more frame.
  EXPECT_EQ(chose->selectedBattleCommandType, BattleCommandType::Attack);
  EXPECT_EQ(watcher.sounds, (std::vector<std::string>{"decide", "select", "decide"}));
  press(N);  // the state machine takes the target
  EXPECT_EQ(chose->targetCharacter, (std::vector<BattleCharacterBase*>{target}));
}

// Presses both keys in one frame at each of the three target steps. Both are handled, the decision
// first and the cancel after it, so both sounds play but the menu steps back.
TEST_F(CommandMenuTest, CancelInTheFrameOfADecisionWins) {
  auto& a = hero("A");
  auto& fire = skill("Fire", TargetType::ENEMY_ONE);
  auto& herb = potion("Herb");
  a.skills = {&fire};
  party->items.push_back({&herb, 3});
  begin();
  // Each row gives the keys from the command list to the target step, then the state and window a
  // cancel must lead to. For the skill: DOWN to Magic, D and N open the list, D takes Fire, N
  // shows the targets.
  const struct {
    const char* what;
    std::vector<Keys> toTarget;
    MS back;
    WindowType window;
  } cases[] = {
      {"attack", {D, N, N}, MS::CommandSelect, WindowType::PlayerCommandWindow},
      {"skill", {Keys::DOWN, D, N, D, N}, MS::Skill_Command, WindowType::SkillListWindow},
      {"item", {Keys::DOWN, Keys::DOWN, D, N, D, N}, MS::Item_Command, WindowType::ItemListWindow},
  };
  for (const auto& c : cases) {
    // The key rows count from Attack, but the case before may have left the cursor on Magic or
    // Items.
    driver->battleViewer->battleCommandChoiceWindowDrawer.SelectItem(0);
    for (Keys k : c.toTarget) press(k);
    ASSERT_TRUE(driver->battleCommandState == MS::Attack_SelectTarget ||
                driver->battleCommandState == MS::Skill_SelectTarget ||
                driver->battleCommandState == MS::Item_SelectTarget)
        << c.what;
    watcher.sounds.clear();
    // For skills and items the way back ends in the command state, one frame before the list takes
    // keys again, while an attack returns straight to the command list.
    EXPECT_EQ(press(D | C), c.back) << c.what;
    EXPECT_EQ(view().displayWindow, c.window) << c.what;
    EXPECT_EQ(watcher.sounds, (std::vector<std::string>{"decide", "cancel"})) << c.what;
    EXPECT_EQ(view().commandTargetSelector.Count(), 0) << c.what << ": the cursor is cleared";
    // Back to the command list for the next case.
    while (driver->battleCommandState != MS::CommandSelect) press(C);
  }
}

// Compares costs that match the hero's points exactly. A cost of 30 from 30 HP disables the entry,
// while 8 from 8 MP leaves it on, so magic may be spent down to zero but HP may not.
TEST_F(CommandMenuTest, SkillEntriesFollowTheCostsAndTheSkillDecidesItsTarget) {
  auto& a = hero("A");
  auto& exactHp = skill("Blood", TargetType::ENEMY_ONE, 30, 0);
  auto& exactMp = skill("Mind", TargetType::ENEMY_ONE, 0, 8);
  auto& cure = skill("Cure", TargetType::PARTY_ONE);
  auto& off = skill("Off", TargetType::ENEMY_ONE);
  // Overrides what the helper set. Such a skill is still listed, in its place, but disabled.
  off.option.availableInBattle = false;
  a.skills = {&exactHp, &exactMp, &cure, &off};
  begin();
  // Set on the battle data after begin() and before the list is opened, since the entries are
  // judged by the points the hero has at that time.
  chooser().HitPoint = 30;
  chooser().MagicPoint = 8;
  presses({Keys::DOWN, D, N});
  EXPECT_EQ(driver->battleCommandState, MS::Skill_SelectSkill);
  EXPECT_EQ(view().displayWindow, WindowType::SkillListWindow);
  const ChoiceWindowDrawer& w = view().skillSelectWindowDrawer;
  EXPECT_EQ(texts(w), (std::vector<std::string>{"Blood (off)", "Mind", "Cure", "Off (off)"}));
  EXPECT_EQ(w.HeaderTitleText, "Magic");
  // A disabled entry takes no decision.
  watcher.sounds.clear();
  EXPECT_EQ(press(D), MS::Skill_SelectSkill);
  EXPECT_TRUE(watcher.sounds.empty());
  EXPECT_EQ(w.FooterTitleText, "Blood") << "the entry under the cursor";
  // The skill under the cursor is already the selected one, even though it is disabled and was not
  // decided. A filled selectedSkill is therefore no sign of a decision.
  EXPECT_EQ(chooser().selectedSkill, &exactHp);
  // Two columns: DOWN from Blood is Cure.
  EXPECT_EQ(presses({Keys::DOWN, D, N}),
            (std::vector<MS>{MS::Skill_SelectSkill, MS::Skill_MakeTargetList, MS::Skill_SelectTarget}));
  EXPECT_EQ(chooser().selectedSkill, &cure);
  // The target type picks the window: a party skill opens the player list and shows the prompt,
  // where an attack shows the monster's name.
  EXPECT_EQ(view().displayWindow, WindowType::CommandTargetPlayerListWindow);
  EXPECT_EQ(view().displayMessageText, "Choose a target");
  EXPECT_EQ(keysOf(chooser().commandTargetList), (std::vector<std::string>{"h0"}));
}

// A skill on the whole party leaves nothing to pick, so the choice ends from the list-making step
// without a target step, with an empty candidate list.
TEST_F(CommandMenuTest, ANoChoiceSkillEndsAtOnceAndStillShowsThePrompt) {
  auto& a = hero("A");
  auto& all = skill("Rally", TargetType::PARTY_ALL);
  a.skills = {&all};
  begin();
  auto* chose = &chooser();
  EXPECT_EQ(presses({Keys::DOWN, D, N, D}),
            (std::vector<MS>{MS::CommandSelect, MS::Skill_Command, MS::Skill_SelectSkill, MS::Skill_MakeTargetList}));
  // Cleared just before the last frame, so the prompt found afterwards must come from the frame
  // that ends the choice.
  watcher.messages.clear();
  press(N);
  EXPECT_EQ(chose->selectedBattleCommandType, BattleCommandType::Skill);
  EXPECT_TRUE(chose->commandTargetList.empty());
  EXPECT_EQ(watcher.messages, (std::vector<std::string>{"Choose a target"}));
}

// Two heroes choose from one bag. What the first has picked is taken off the count the second
// sees, although the item has not been used yet.
TEST_F(CommandMenuTest, ItemsListPlainConsumablesFirstAndCountOtherHeroesPicks) {
  auto& a = hero("A");
  hero("B");
  auto& bolt = skill("Bolt", TargetType::ENEMY_ALL);
  auto& scroll = skillItem("Scroll", bolt);
  auto& herb = potion("Herb");
  auto& tonic = potion("Tonic");
  auto& sword = add<Common::Rom::Item>("Sword");
  sword.type = ItemType::WEAPON;
  // The order is mixed on purpose: the list must bring Herb and Tonic forward in bag order, put
  // Scroll after them and leave the Sword out.
  party->items = {{&scroll, 2}, {&herb, 1}, {&sword, 1}, {&tonic, 4}};
  (void)a;
  begin();
  // Hero A takes the single Herb on itself.
  presses({Keys::DOWN, Keys::DOWN, D, N});
  ASSERT_EQ(driver->battleCommandState, MS::Item_SelectItem);
  EXPECT_EQ(texts(view().itemSelectWindowDrawer), (std::vector<std::string>{"Herb x1", "Tonic x4", "Scroll x2"}));
  EXPECT_EQ(presses({D, N}), (std::vector<MS>{MS::Item_MakeTargetList, MS::Item_SelectTarget}));
  EXPECT_EQ(keysOf(chooser().commandTargetList), (std::vector<std::string>{"h0", "h1"}));
  press(D);
  // Hero B: the Herb is gone, the others stand.
  for (int i = 0; i < 10 && !(driver->commandSelectPlayer && driver->commandSelectPlayer->viewIndex == 1 &&
                              driver->battleCommandState == MS::CommandSelect);
       ++i)
    press(N);
  // The loop above also gives up after ten frames, so this makes sure that it is B who chooses.
  ASSERT_EQ(chooser().viewIndex, 1);
  presses({Keys::DOWN, Keys::DOWN, D, N});
  // One Herb less A's pick leaves 0. The entry keeps its place and is disabled instead of being
  // removed, so the positions are the same for both heroes.
  EXPECT_EQ(texts(view().itemSelectWindowDrawer), (std::vector<std::string>{"Herb (off) x0", "Tonic x4", "Scroll x2"}));
  EXPECT_EQ(press(D), MS::Item_SelectItem) << "the emptied stack cannot be decided";
  // The scroll's skill hits every monster: an empty target step that waits for a decision.
  presses({Keys::DOWN, D, N});
  EXPECT_EQ(chooser().selectedItem.item, &scroll);
  // Here an item differs from a skill: with no candidates the skill of the whole party ended by
  // itself, but the item stays in its target step until D is pressed.
  EXPECT_EQ(driver->battleCommandState, MS::Item_SelectTarget);
  EXPECT_TRUE(chooser().commandTargetList.empty());
  EXPECT_EQ(view().displayMessageText, "Choose a target");
  EXPECT_EQ(press(N), MS::Item_SelectTarget);
  auto* b = &chooser();
  press(D);
  EXPECT_EQ(b->selectedBattleCommandType, BattleCommandType::Item);
}

// The two sides are filtered differently: a fallen hero stays in the list so that it can be
// raised, while a monster at 0 HP drops out.
TEST_F(CommandMenuTest, FallenHeroesAreCandidatesAndFallenMonstersNot) {
  auto& a = hero("A");
  auto& b = hero("B");
  auto& raise = skill("Raise", TargetType::PARTY_ONE);
  auto& fire = skill("Fire", TargetType::ENEMY_ONE);
  a.skills = {&raise, &fire};
  (void)b;
  // Three monsters, so that the one that falls is in the middle and leaves a gap.
  begin(3);
  driver->playerData[1]->HitPoint = 0;
  driver->playerData[1]->Status = Battle::StatusAilments::DOWN;
  driver->enemyMonsterData[1]->HitPoint = 0;
  presses({Keys::DOWN, D, N, D, N});
  EXPECT_EQ(keysOf(chooser().commandTargetList), (std::vector<std::string>{"h0", "h1"}));
  // Cancel and an empty frame lead back into the skill list, RIGHT goes from Raise to Fire in the
  // second column, and D with N shows its targets.
  presses({C, N, Keys::RIGHT, D, N});
  EXPECT_EQ(chooser().selectedSkill, &fire);
  // The keys are not renumbered: with m2 fallen the third monster is still m3.
  EXPECT_EQ(keysOf(chooser().commandTargetList), (std::vector<std::string>{"m1", "m3"}));
  EXPECT_EQ(view().displayWindow, WindowType::CommandTargetMonsterListWindow);
}

// The first hero has nobody before it to go back to. The cancel sound still plays, but the same
// hero keeps the command list.
TEST_F(CommandMenuTest, CancelInTheFirstHerosCommandListKeepsItChoosing) {
  hero("A");
  hero("B");
  begin();
  auto* first = &chooser();
  watcher.sounds.clear();
  EXPECT_EQ(press(C), MS::CommandSelect);
  EXPECT_EQ(&chooser(), first);
  EXPECT_EQ(watcher.sounds, (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(driver->battleState, BattleState::SelectPlayerBattleCommand);
}

// Locks the player in the target step, where a decision, a cancel and a moving mark would all
// show.
TEST_F(CommandMenuTest, NothingMovesWhileAnEventLocksThePlayer) {
  hero("A");
  begin();
  presses({D, N, N, N});
  ASSERT_EQ(driver->battleCommandState, MS::Attack_SelectTarget);
  BattleCharacterBase* target = view().commandTargetSelector.CurrentSelectCharacter();
  ASSERT_NE(target, nullptr);
  events->locked = true;
  watcher.sounds.clear();
  EXPECT_EQ(press(D), MS::Attack_SelectTarget);
  EXPECT_EQ(press(C), MS::Attack_SelectTarget);
  EXPECT_TRUE(target->IsSelect) << "the flags stay as they were";
  EXPECT_TRUE(watcher.sounds.empty());
  // With the lock gone the menu goes on from the step it was held in: the same key that did
  // nothing a moment ago now steps back.
  events->locked = false;
  EXPECT_EQ(press(C), MS::CommandSelect);
}

// With KEEP, the position left in the skill list is where the item list opens, even though it is a
// different window.
TEST_F(CommandMenuTest, SkillAndItemWindowsShareOneRememberedPosition) {
  auto& a = hero("A");
  std::vector<const Common::Rom::Skill*> learned;
  for (const char* name : {"S1", "S2", "S3", "S4"}) learned.push_back(&skill(name, TargetType::PARTY_ONE));
  a.skills = learned;
  // Five items, so that index 3 exists in this list as well; a shorter list could not show the
  // shared position.
  for (const char* name : {"I1", "I2", "I3", "I4", "I5"}) party->items.push_back({&potion(name), 1});
  game->data->system->cursorPosition = Common::GameData::SystemData::CursorPosition::KEEP;
  begin();
  // The fourth skill: one row down, one column right.
  presses({Keys::DOWN, D, N, Keys::DOWN, Keys::RIGHT});
  // With two columns, row 1 and column 1 give 1 x 2 + 1 = 3.
  ASSERT_EQ(view().skillSelectWindowDrawer.CurrentSelectItemIndex(), 3);
  // Decided, then back out of the target and the skill list.
  EXPECT_EQ(presses({D, N, C, N, C}), (std::vector<MS>{MS::Skill_MakeTargetList, MS::Skill_SelectTarget,
                                                       MS::Skill_Command, MS::Skill_SelectSkill, MS::CommandSelect}));
  // A single DOWN is enough, because the command cursor is still on Magic and not back on Attack.
  presses({Keys::DOWN, D, N});
  ASSERT_EQ(driver->battleCommandState, MS::Item_SelectItem);
  EXPECT_EQ(view().itemSelectWindowDrawer.CurrentSelectItemIndex(), 3);
}

// The decided flag is not dropped when the entry under the cursor is disabled. It waits, and the
// first enabled entry the cursor reaches is taken without a key.
TEST_F(CommandMenuTest, ATapOnADisabledEntryIsTakenByTheNextEnabledOne) {
  auto& a = hero("A");
  // The cost of 99 MP is what disables this entry; Cheap beside it has no cost.
  auto& costly = skill("Costly", TargetType::PARTY_ALL, 0, 99);
  auto& cheap = skill("Cheap", TargetType::PARTY_ALL);
  a.skills = {&costly, &cheap};
  begin();
  presses({Keys::DOWN, D, N});
  ASSERT_EQ(driver->battleCommandState, MS::Skill_SelectSkill);
  view().skillSelectWindowDrawer.decided = true;  // a tap on the disabled entry
  EXPECT_EQ(press(N), MS::Skill_SelectSkill);
  EXPECT_TRUE(view().skillSelectWindowDrawer.decided);
  EXPECT_EQ(press(Keys::RIGHT), MS::Skill_MakeTargetList) << "reaching Cheap takes it at once";
  // Taking the entry uses the flag up, so it cannot decide a second time.
  EXPECT_FALSE(view().skillSelectWindowDrawer.decided);
  EXPECT_EQ(chooser().selectedSkill, &cheap);
}

// A command whose skill cannot be found does not stop the menu: it passes through its own states,
// ends without a target step and leaves the skill null and the targets empty.
TEST_F(CommandMenuTest, ASkillCommandNamingNoSkillIsANoChoiceAction) {
  // Built by hand instead of with hero(), so that Broken is the sole command of its own and the
  // first row.
  auto& a = add<Common::Rom::Hero>("A");
  auto& broken = command("Broken", BattleCommand::CommandType::SKILL);
  // A fresh guid that no record in the catalog has.
  broken.refGuid = Guid::NewGuid();
  a.battleCommandList = {broken.guId};
  addMember(a);
  begin();
  auto* chose = &chooser();
  EXPECT_EQ(presses({D, N}), (std::vector<MS>{MS::SkillSameEffect_Command, MS::SkillSameEffect_MakeTargetList}));
  press(N);
  EXPECT_EQ(chose->selectedBattleCommandType, BattleCommandType::SameSkillEffect);
  EXPECT_EQ(chose->selectedSkill, nullptr);
  press(N);  // the state machine takes the targets
  EXPECT_TRUE(chose->targetCharacter.empty());
}

}  // namespace
}  // namespace battle_test
