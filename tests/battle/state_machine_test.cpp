// The battle state machine on the null backend: the opening's waits and exits at two frame
// rates, the end check, the turn start (recovery rolls, buff decay) and the heroes' command
// phase driven by a tape, with a field double and an event host double.
#include <gtest/gtest.h>

#include "battle/command_menu_rules.h"
#include "battle_fixture.h"
#include "data/skill.h"
#include "services/frame_clock.h"
#include "services/input.h"

namespace battle_test {
namespace {

using Battle::BattleCommandType;
using Battle::BattleResultState;
using Battle::BattleState;
using Battle::SelectBattleCommandState;
using Common::Rom::BattleCommand;
using Common::Rom::Script;
using S = Common::GameData::Hero::StatusAilments;

// The test sets toast by hand to hold the battle in its start state or let it go.
// ProcParallelScript does nothing, so no field script can disturb the frame counts.
struct FieldDouble : Battle::BattleField {
  bool toast = false;
  bool isToastVisible() const override { return toast; }
  void ProcParallelScript() override {}
};

// starts and results only record what the driver sends, in call order, while busy and reserved are
// answers the test gives. The two sides are not linked: a result passed to setBattleResult does
// not come back through reservedResult.
struct HostDouble : Battle::BattleEventHost {
  std::vector<Script::Trigger> starts;
  std::vector<BattleResultState> results;
  bool busy = false;
  BattleResultState reserved = BattleResultState::NonFinish;
  void start(Script::Trigger t) override { starts.push_back(t); }
  bool isBusy() override { return busy; }
  void setBattleResult(BattleResultState r) override { results.push_back(r); }
  BattleResultState reservedResult() const override { return reserved; }
};

// Reports how much of a 60 FPS frame one Update stands for. At 0.5 each Update counts for half a
// frame, so a wait of 10 frames needs 20 updates.
struct FixedClock : Engine::FrameClock {
  float factor = 1;
  float relativeParam60FPS() const override { return factor; }
};

class StateMachineTest : public BattleTest {
 protected:
  // The installed clock is a local of the test body, so the global pointer to it has to be dropped
  // here too, in case a test ends before its own reset.
  void TearDown() override {
    Engine::FrameClock::reset();
    BattleTest::TearDown();
  }

  // A driver over the doubles, with a tape of the given lines.
  BattleSequenceManager& make(const std::string& tapeText = "") {
    // The makers keep a raw pointer to each double and hand its ownership to the driver. The
    // pointers can be used once the driver has called the makers, and they dangle as soon as that
    // driver is destroyed or replaced.
    BattleSequenceManager::Makers makers;
    makers.field = [this](Engine::GameMain*) {
      auto f = std::make_unique<FieldDouble>();
      field = f.get();
      return f;
    };
    makers.events = [this](BattleSequenceManager&) {
      auto h = std::make_unique<HostDouble>();
      host = h.get();
      return h;
    };
    // Empty text parses to a tape without lines, and a hero for whom the tape has no line attacks.
    // Tests that don't care about the menu can therefore call make() without arguments.
    auto tape = std::make_shared<Battle::BattleTape>();
    std::string error;
    // An EXPECT, because an ASSERT returns without a value and can't be used in a function that
    // returns a reference. A malformed tape fails the test, but a driver is still made.
    EXPECT_TRUE(Battle::BattleTape::parse(tapeText, "tape", *tape, error)) << error;
    makers.tape = tape;
    return makeDriver(std::move(makers));
  }

  // Runs frames until the state is reached (at most limit); the number of frames run.
  int runUntil(BattleState state, int limit = 400) {
    // The update comes before the check, so at least one frame always runs and a result of 1 means
    // that the very next update reached the state. A driver already in the wanted state has to be
    // in it again after an update.
    for (int i = 1; i <= limit; ++i) {
      driver->Update();
      if (driver->battleState == state) return i;
    }
    // The failure is not fatal, since the function must return an int. The -1 can't equal any
    // expected frame count, so a caller that compares the result fails as well.
    ADD_FAILURE() << "state " << static_cast<int>(state) << " not reached; at "
                  << static_cast<int>(driver->battleState);
    return -1;
  }

  // Starts the battle at the first command phase (state 8).
  void startAtCommandPhase(const std::vector<Guid>& monsters) {
    // Stops on entering state 8, before any hero's command is settled. Ailments and points that a
    // test sets after this call still decide who gets a menu and which entries are enabled.
    start(monsters);
    runUntil(BattleState::SelectActivePlayer);
  }

  // A hero's battleCommandList holds guIds and not records, so the command has to be added under
  // its name first. A guId that names no record gives no row in the menu.
  BattleCommand& command(const std::string& name, BattleCommand::CommandType type) {
    auto& c = add<BattleCommand>(name);
    c.type = type;
    return c;
  }

  // Heroes count from h0 and monsters from m1, the same keys that the tape's targets use, so
  // expectations and tape lines can be compared directly.
  std::vector<std::string> keys(const std::vector<Battle::BattleCharacterBase*>& list) const {
    std::vector<std::string> out;
    for (auto* c : list) out.push_back(driver->keyOf(c));
    return out;
  }

  // Runs the command phase to state 13; the hero whose menu the tape answered, in order.
  std::vector<std::string> openings() {
    // Looks at the state before each update and notes one key for each frame that finds the
    // command menu open. The list equals the number of openings only because the tape answers an
    // open menu in the next update; a menu that stayed open for two frames would be listed twice.
    std::vector<std::string> out;
    // State 13 is entered but not run, so a test needs one more Update before the turn order
    // exists. Running out of the 400 frames raises no failure here; the caller's comparison has to
    // show it.
    for (int i = 0; i < 400 && driver->battleState != BattleState::SetEnemyBattleCommand; ++i) {
      if (driver->battleState == BattleState::SelectPlayerBattleCommand &&
          driver->battleCommandState == SelectBattleCommandState::CommandSelect)
        out.push_back(driver->keyOf(driver->commandSelectPlayer));
      driver->Update();
    }
    return out;
  }

  // Neither pointer owns its double. Both belong to the current driver and are replaced by the
  // next make().
  FieldDouble* field = nullptr;
  HostDouble* host = nullptr;
};

TEST_F(StateMachineTest, OpeningWaitsAndExitsAtFrameFactorsOneAndAHalf) {
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  // The waits are measured in 60 FPS frames and not in updates, so the same opening must take
  // twice as many updates at 0.5.
  for (const float factor : {1.0f, 0.5f}) {
    SCOPED_TRACE(factor);
    // The clock lives for one pass of the loop. The driver and the installed pointer are both
    // dropped at the end of the pass, before it goes out of scope.
    FixedClock clock;
    clock.factor = factor;
    Engine::FrameClock::install(&clock);
    make();
    int raised = 0;
    // Subscribed after make(), which creates the driver, and before start(), so that no raise can
    // be missed. The count must be exactly 1 once the screen is black.
    driver->BattleStartEvents.subscribe("test", [&raised] { ++raised; });
    start({slime});
    // Set before the first update, so that the notice is already up when state 3 is reached.
    // Otherwise that state would pass in one update and the hold could not be seen.
    field->toast = true;
    // Updates per frame: 1 / 0.5 = 2, so the expected counts are 10, 30, 30 at full rate and 20,
    // 60, 60 at half rate. Both factors are exact as floats, which makes the == comparison sound.
    const int k = factor == 1.0f ? 1 : 2;
    // The 10-frame flash, the 30-frame fade to black, the 30-frame fade from black.
    EXPECT_EQ(runUntil(BattleState::StartFadeOut), 10 * k);
    EXPECT_EQ(driver->fadeScreenColorTweener.to, xna::Color(0, 0, 0, 255));
    // The start events must wait for the black screen. Here the fade out has only begun, so the
    // host has been asked for nothing yet.
    EXPECT_TRUE(host->starts.empty());
    EXPECT_EQ(runUntil(BattleState::StartFadeIn), 30 * k);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(host->starts,
              (std::vector<Script::Trigger>{Script::Trigger::BATTLE_START, Script::Trigger::BATTLE_PARALLEL}));
    EXPECT_TRUE(driver->IsDrawingBattleScene());
    EXPECT_TRUE(driver->openingBackgroundImageScaleTweener.IsPlayTween);
    EXPECT_TRUE(driver->battleViewer->openingMonsterScaleTweener.IsPlayTween);
    EXPECT_EQ(runUntil(BattleState::BattleStart), 30 * k);
    // The field's start notice holds state 3.
    for (int i = 0; i < 50; ++i) driver->Update();
    EXPECT_EQ(driver->battleState, BattleState::BattleStart);
    field->toast = false;
    // Set before the notice's release is stepped, because state 4 is left after a single update
    // when no event is busy.
    host->busy = true;
    EXPECT_EQ(runUntil(BattleState::Wait), 1);
    EXPECT_EQ(host->starts.back(), Script::Trigger::BATTLE_TURN);
    // A busy battle event holds state 4.
    for (int i = 0; i < 50; ++i) driver->Update();
    EXPECT_EQ(driver->battleState, BattleState::Wait);
    host->busy = false;
    EXPECT_EQ(runUntil(BattleState::SelectActivePlayer), 1);
    // With both sides alive the end check gives NonFinish, and that value is not passed to the
    // host.
    EXPECT_TRUE(host->results.empty());
    // The driver goes before the clock is reset, and the next pass builds a fresh one with fresh
    // doubles.
    driver.reset();
    Engine::FrameClock::reset();
  }
}

TEST_F(StateMachineTest, WaitEndsTheBattleThroughTheHost) {
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  make();
  start({slime});
  // Returns on the update that enters state 4. The end check belongs to the next update, which
  // leaves time to change the monster's HP in between.
  runUntil(BattleState::Wait);
  // A turn event killed every monster: no command phase.
  driver->enemyMonsterData[0]->HitPoint = 0;
  EXPECT_EQ(runUntil(BattleState::StartBattleFinishEvent), 1);
  // The whole list is compared, so a result sent twice would fail too.
  EXPECT_EQ(host->results, (std::vector<BattleResultState>{BattleResultState::Win}));
}

TEST_F(StateMachineTest, CheckBattleFinish) {
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  // The rows show the order of precedence. A reserved result beats the HP, as in the last row,
  // where all monsters are down and the result is still Lose_GameOver. Fallen heroes come before
  // fallen monsters, so 0 against 0 is a loss. gameoverOnLose only chooses between the two kinds
  // of loss.
  const struct {
    int heroHp, monsterHp;
    bool gameoverOnLose;
    BattleResultState reserved, expected;
  } cases[] = {
      {5, 5, true, BattleResultState::NonFinish, BattleResultState::NonFinish},
      {5, 0, true, BattleResultState::NonFinish, BattleResultState::Win},
      {0, 0, true, BattleResultState::NonFinish, BattleResultState::Lose_GameOver},
      {0, 5, false, BattleResultState::NonFinish, BattleResultState::Lose_Continue},
      {5, 5, true, BattleResultState::Escape_ToTitle, BattleResultState::Escape_ToTitle},
      {5, 0, true, BattleResultState::Lose_GameOver, BattleResultState::Lose_GameOver},
  };
  for (const auto& c : cases) {
    // Each case gets its own driver and host, so no reserved result or HP is carried over from the
    // row before.
    make();
    // Called directly and not through start(), because the case has to choose the fifth argument,
    // gameoverOnLose.
    driver->BattleStart(*party, {slime}, {}, true, c.gameoverOnLose, {});
    driver->playerData[0]->HitPoint = c.heroHp;
    driver->enemyMonsterData[0]->HitPoint = c.monsterHp;
    host->reserved = c.reserved;
    // The check is called on its own, without an Update, so the result depends on nothing but the
    // HP and the reserved value.
    EXPECT_EQ(driver->CheckBattleFinish(), c.expected) << c.heroHp << " " << c.monsterHp;
  }
}

TEST_F(StateMachineTest, RecoveryRollsHeroesFirstAndAnnounceInOrder) {
  addMember(addHeroRecord("A"));
  addMember(addHeroRecord("B"));
  addMember(addHeroRecord("C"));
  const Guid slime = addMonster("Slime", 10).guId;
  // No text is set here for waking up; the expected "woke up" lines use the one the settings
  // already hold. The texts for paralysis and fascination are there so that a wrong recovery of
  // the third hero would show up as a message.
  settings->glossary->battle_recover_paralysis = "{0} can move";
  settings->glossary->battle_recover_confusion = "{0} came to";
  settings->glossary->battle_recover_fascination = "{0} snapped out";
  make();
  start({slime});
  auto& heroes = driver->playerData;
  // One roll decides for all of a combatant's recoverable ailments together. The 29 clears both
  // sleep and confusion and leaves poison, which is not recoverable here.
  heroes[0]->Status = S::SLEEP | S::CONFUSION | S::POISON;
  heroes[1]->Status = S::POISON;  // poison never recovers here: no roll
  heroes[2]->Status = S::PARALYSIS | S::FASCINATION;
  driver->enemyMonsterData[0]->Status = S::SLEEP;
  // Forced values are used up in the order of the draws. If the poisoned hero rolled as well, it
  // would take the 30, and the third hero would get the 0 and recover. 29 and 30 are the two sides
  // of the limit: the lower one recovers, the higher one does not.
  driver->battleRandom.force(29);  // h0 recovers
  driver->battleRandom.force(30);  // h2 does not
  driver->battleRandom.force(0);   // the slime recovers
  // Setting the state by hand skips the opening. A single Update then makes all the rolls and
  // moves on.
  driver->battleState = BattleState::PlayerTurnStart;
  driver->Update();
  // Fatal, because the lines below index the list. Four combatants give three draws, since the
  // poisoned hero has none.
  ASSERT_EQ(watcher.draws.size(), 3u);
  EXPECT_EQ(watcher.draws[0].who, heroes[0]);
  EXPECT_EQ(watcher.draws[1].who, heroes[2]);
  EXPECT_EQ(watcher.draws[2].who, driver->enemyMonsterData[0]);
  for (const auto& d : watcher.draws) {
    EXPECT_EQ(d.purpose, Battle::RandomPurpose::recovery);
    EXPECT_EQ(d.bound, 100);
    // Each draw keeps the state in which it was made. The driver itself has already moved on to
    // CheckTurnRecoveryStatus by now.
    EXPECT_EQ(d.state, static_cast<int>(BattleState::PlayerTurnStart));
  }
  EXPECT_EQ(heroes[0]->Status, S::POISON);
  EXPECT_EQ(heroes[2]->Status, S::PARALYSIS | S::FASCINATION);
  EXPECT_EQ(driver->enemyMonsterData[0]->Status, S::NONE);
  // One entry for each ailment and not for each combatant: sleep and confusion of the first hero
  // and sleep of the slime.
  ASSERT_EQ(driver->recoveryStatusInfo.size(), 3u);
  EXPECT_EQ(driver->battleState, BattleState::CheckTurnRecoveryStatus);
  // One message per 30 frames, sleep before confusion; then the turn events and state 4.
  watcher.messages.clear();
  // Each message takes 31 updates, one to put it up and 30 to show it. The last update finds the
  // list empty and goes on to state 4, so the total is 1 + 31 * 3 = 94.
  EXPECT_EQ(runUntil(BattleState::Wait, 200), 1 + 31 * 3);
  EXPECT_EQ(watcher.messages, (std::vector<std::string>{"A woke up", "A came to", "Slime woke up"}));
  EXPECT_EQ(host->starts.back(), Script::Trigger::BATTLE_TURN);
}

TEST_F(StateMachineTest, DecidePassesARecoveryMessageAtOnce) {
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  make();
  start({slime});
  driver->playerData[0]->Status = S::SLEEP;
  driver->battleRandom.force(0);
  driver->battleState = BattleState::PlayerTurnStart;
  // The first Update makes the roll and fills the list, the second takes the message up for
  // display. The key must not be down before that, or it would not be the display state that reads
  // it.
  driver->Update();
  driver->Update();
  ASSERT_EQ(driver->battleState, BattleState::DisplayTurnRecoveryStatus);
  // The input has to be initialized before a key can be set. It is global, so it is reset right
  // after the one update that needs it and can't reach other tests.
  Engine::Input::Initialize(nullptr);
  Engine::Input::ChangeInput(Engine::Input::KeyStates::DECIDE);
  driver->Update();
  Engine::Input::reset();
  // One update was enough where the message would otherwise stay for 30 frames. The passed entry
  // is also gone from the list, so it can't be shown again.
  EXPECT_EQ(driver->battleState, BattleState::CheckTurnRecoveryStatus);
  EXPECT_TRUE(driver->recoveryStatusInfo.empty());
}

TEST_F(StateMachineTest, EnhancementsDecayByAFifthAndHpStaysWithinTheMaximum) {
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  make();
  start({slime});
  auto* hero = driver->playerData[0];
  auto* monster = driver->enemyMonsterData[0];
  // A fifth of 3 is 0.6, yet the value falls by a whole 1: what is left, 2.4, is cut to 2. The
  // values then run 2, 1, 0, so a small buff does run out and does not stay at 1 for ever.
  hero->PowerEnhancement = 3;
  // A negative value goes toward zero in the same way: -3 * 0.8 = -2.4 becomes -2. Rounding down
  // would give -3 and the debuff would never end.
  hero->SpeedEnhancement = -3;
  hero->ResistanceAttackAttributeEnhance[2] = 3;
  monster->EvationEnhancement = -3;
  hero->MaxHitPointEnhance = 10;
  // HP and MP are filled up to the raised maximum, so each lowering of the maximum leaves them
  // above it unless they are clamped in the same update.
  hero->HitPoint = hero->MaxHitPoint();
  hero->MaxMagicPointEnhance = 5;
  hero->MagicPoint = hero->MaxMagicPoint();
  std::vector<int> power, speed, resistance, evation;
  for (int turn = 0; turn < 3; ++turn) {
    // Every pass is one turn start. The state is set again each time because the Update leaves it.
    driver->battleState = BattleState::PlayerTurnStart;
    driver->Update();
    power.push_back(hero->PowerEnhancement);
    speed.push_back(hero->SpeedEnhancement);
    resistance.push_back(hero->ResistanceAttackAttributeEnhance[2]);
    evation.push_back(monster->EvationEnhancement);
    EXPECT_LE(hero->HitPoint, hero->MaxHitPoint()) << "clamped after the lowered maximum";
    // Stricter than the check above: the points are cut to the new maximum and lose nothing beyond
    // that.
    EXPECT_EQ(hero->HitPoint, hero->MaxHitPoint());
    EXPECT_EQ(hero->MagicPoint, hero->MaxMagicPoint());
  }
  EXPECT_EQ(power, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(speed, (std::vector<int>{-2, -1, 0}));
  EXPECT_EQ(resistance, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(evation, (std::vector<int>{-2, -1, 0}));
  // 10 -> 8 -> 6 -> 4 of extra maximum HP.
  EXPECT_EQ(hero->MaxHitPointEnhance, 4);
  // battleStatusData keeps its own copy of the maximum, which has to follow the lowered value.
  EXPECT_EQ(hero->battleStatusData.MaxHitPoint, hero->MaxHitPoint());
  EXPECT_TRUE(watcher.draws.empty()) << "no ailment, no roll";
}

TEST_F(StateMachineTest, AilingHeroesGetTheirCommandWithoutTheMenu) {
  for (const char* name : {"A", "B", "C"}) addMember(addHeroRecord(name));
  const Guid slime = addMonster("Slime", 10).guId;
  make();
  start({slime});
  runUntil(BattleState::SelectActivePlayer);
  // Each hero has two ailments to show which one decides. Sleep beats confusion and gives Nothing,
  // DOWN beats sleep and gives Nothing_Down, and confusion with poison still attacks.
  driver->playerData[0]->Status = S::SLEEP | S::CONFUSION;
  driver->playerData[1]->Status = S::DOWN | S::SLEEP;
  driver->playerData[1]->HitPoint = 0;
  driver->playerData[2]->Status = S::CONFUSION | S::POISON;
  // Stops as state 13 is entered, before the monsters choose, so the empty list of draws below
  // speaks for the heroes alone.
  runUntil(BattleState::SetEnemyBattleCommand);
  EXPECT_EQ(driver->playerData[0]->selectedBattleCommandType, BattleCommandType::Nothing);
  EXPECT_EQ(driver->playerData[1]->selectedBattleCommandType, BattleCommandType::Nothing_Down);
  EXPECT_EQ(driver->playerData[2]->selectedBattleCommandType, BattleCommandType::Attack);
  // A command given without the menu counts as a selection just like a chosen one, once for each
  // hero.
  for (auto* p : driver->playerData) EXPECT_EQ(p->commandSelectedCount, 1);
  EXPECT_TRUE(watcher.draws.empty()) << "not exactly confused: the cursor's choice, no draw";
}

TEST_F(StateMachineTest, AHeroWithoutCommandsIsNeverAskedAndStaysInTheOrder) {
  auto& mute = addHeroRecord("Mute");
  // Without any command there is nothing to put in a menu, so this hero is passed over and keeps
  // Undecided.
  mute.battleCommandList.clear();
  addMember(mute);
  addMember(addHeroRecord("B"));
  const Guid slime = addMonster("Slime", 10).guId;
  make();
  startAtCommandPhase({slime});
  EXPECT_EQ(openings(), (std::vector<std::string>{"h1"}));
  EXPECT_EQ(driver->playerData[0]->selectedBattleCommandType, BattleCommandType::Undecided);
  // The second hero is the first who can choose: it gets the escape row.
  EXPECT_EQ(driver->playerBattleCommand.back()->type, BattleCommand::CommandType::ESCAPE);
  // This update runs state 13, which builds the turn order. The hero without commands still has
  // its place at the front.
  driver->Update();
  EXPECT_EQ(keys(driver->battleEntryCharacters), (std::vector<std::string>{"h0", "h1", "m1"}));
}

TEST_F(StateMachineTest, CommandRowsEscapeForTheFirstSelectableBackForTheOthers) {
  auto& a = addHeroRecord("A");
  auto& b = addHeroRecord("B");
  auto& c = addHeroRecord("C");
  auto& d = addHeroRecord("D");
  // Three commands and the escape row: RowCount 5; seven and the back row: 8.
  for (const char* name : {"Guard", "Charge"})
    a.battleCommandList.push_back(command(name, BattleCommand::CommandType::GUARD).guId);
  // The row counts below show that this entry is dropped: the hero's own attack, the two added
  // here and the escape row make 4, not 5.
  a.battleCommandList.push_back(Guid::NewGuid());  // names no command: no row
  // Six more commands and the attack each hero record starts with make seven, and the back row
  // makes eight. B and C get the same list, so only their place on the screen can make their
  // windows differ.
  for (int i = 0; i < 6; ++i) {
    const Guid g = command("G" + std::to_string(i), BattleCommand::CommandType::GUARD).guId;
    b.battleCommandList.push_back(g);
    c.battleCommandList.push_back(g);
  }
  (void)d;
  for (auto* r : {&a, &b, &c, &d}) addMember(*r);
  settings->glossary->battle_escape_command = "Run";
  settings->glossary->battle_back = "Back";
  const Guid slime = addMonster("Slime", 10).guId;
  // Every hero gets an explicit attack without a target; the check at the end shows that it falls
  // on m1.
  make("1 0 attack\n1 1 attack\n1 2 attack\n1 3 attack\n");
  startAtCommandPhase({slime});
  Battle::ChoiceWindowDrawer& window = driver->battleViewer->battleCommandChoiceWindowDrawer;
  // The heroes share one window, which is filled again for each of them. What it shows has to be
  // copied while the hero's menu is open.
  struct Seen {
    int rows, rowCount;
    std::string last;
    bool lastEnabled;
    float y;
  };
  std::vector<Seen> seen;
  for (int hero = 0; hero < 4; ++hero) {
    // Returns on the update that opens the menu; the tape answers in the following one. The next
    // call can't stop at the same hero again, because answering leaves this state.
    runUntil(BattleState::SelectPlayerBattleCommand);
    EXPECT_EQ(driver->commandSelectPlayer, driver->playerData[hero]);
    EXPECT_EQ(driver->battleCommandState, SelectBattleCommandState::CommandSelect);
    EXPECT_EQ(driver->battleViewer->displayWindow, Battle::WindowType::PlayerCommandWindow);
    EXPECT_EQ(driver->playerData[hero]->statusWindowState, Battle::BattlePlayerData::StatusWindowState::Active);
    seen.push_back({window.ChoiceItemCount(), window.RowCount, window.choiceItemList.back().text,
                    window.choiceItemList.back().enable, driver->battleViewer->CommandWindowBasePosition.Y});
  }
  runUntil(BattleState::SetEnemyBattleCommand);
  EXPECT_EQ(seen[0].rows, 4);
  // RowCount does not go below 5: four rows give 5, and so do the two rows of a lone hero. Only a
  // longer list raises it, as the eight rows do.
  EXPECT_EQ(seen[0].rowCount, 5);
  EXPECT_EQ(seen[0].last, "Run");
  EXPECT_EQ(seen[1].rows, 8);
  EXPECT_EQ(seen[1].rowCount, 8);
  EXPECT_EQ(seen[1].last, "Back");
  EXPECT_EQ(seen[1].y, 10) << "an upper-row hero's long window stays";
  // C's window starts from 280 like D's, but its eight rows need more room than the usual five, so
  // its base is 50 higher, at 230. D has two rows and stays at 280.
  EXPECT_EQ(seen[2].y, 280 - 50) << "a lower-row hero's long window moves up";
  EXPECT_EQ(seen[3].rows, 2);
  EXPECT_EQ(seen[3].y, 280);
  EXPECT_EQ(seen[3].last, "Back");
  for (auto* p : driver->playerData) {
    EXPECT_EQ(p->selectedBattleCommandType, BattleCommandType::Attack);
    EXPECT_EQ(keys(p->targetCharacter), (std::vector<std::string>{"m1"}));
    // The status window was Active while the hero chose. It has to be back at Wait for everyone
    // once the phase is over.
    EXPECT_EQ(p->statusWindowState, Battle::BattlePlayerData::StatusWindowState::Wait);
  }
}

TEST_F(StateMachineTest, ALoneHerosEscapeRowIsThereAlsoWhenDisabled) {
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  make("1 0 escape\n");
  // The fourth argument forbids the escape. It is passed to BattleStart directly because start()
  // does not take it.
  driver->BattleStart(*party, {slime}, {}, false, true, {});
  runUntil(BattleState::SelectPlayerBattleCommand);
  const auto& rows = driver->battleViewer->battleCommandChoiceWindowDrawer.choiceItemList;
  // Fatal, because the second row is read next. The attack is row 0 and the escape row 1; a
  // forbidden escape is shown disabled and not left out.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[1].enable);
  EXPECT_EQ(driver->battleViewer->battleCommandChoiceWindowDrawer.RowCount, 5);
  // The tape's escape is refused; the hero attacks instead.
  runUntil(BattleState::SetEnemyBattleCommand);
  ASSERT_TRUE(driver->tape()->refusal());
  EXPECT_EQ(*driver->tape()->refusal(), "line 1: row 1 is disabled");
  EXPECT_EQ(driver->playerData[0]->selectedBattleCommandType, BattleCommandType::Attack);
}

TEST_F(StateMachineTest, CancelAndBackReturnToTheLastSelectableHero) {
  for (const char* name : {"A", "B", "C"}) addMember(addHeroRecord(name));
  const Guid slime = addMonster("Slime", 10).guId;
  // Cancel on the first hero keeps the menu on it; back on the third returns to the second.
  make("1 0 cancel\n1 0 attack\n1 1 attack\n1 2 back\n1 1 attack\n1 2 attack\n");
  startAtCommandPhase({slime});
  // Traced through the tape: h0 cancels and is asked again, h0 and h1 attack, h2 goes back to h1,
  // then h1 and h2 attack. That makes six openings for three heroes.
  EXPECT_EQ(openings(), (std::vector<std::string>{"h0", "h0", "h1", "h2", "h1", "h2"}));
  // The first hero had two openings but settled only one command. A cancel does not count.
  EXPECT_EQ(driver->playerData[0]->commandSelectedCount, 1);
  for (auto* p : driver->playerData) EXPECT_EQ(p->selectedBattleCommandType, BattleCommandType::Attack);
  EXPECT_FALSE(driver->tape()->refusal());
}

TEST_F(StateMachineTest, BackSkipsAnAsleepHero) {
  for (const char* name : {"A", "B", "C"}) addMember(addHeroRecord(name));
  const Guid slime = addMonster("Slime", 10).guId;
  // The heroes without a line attack by default. The third hero's single line is used up by its
  // first opening, so its second one attacks and the phase can end.
  make("1 2 back\n");
  startAtCommandPhase({slime});
  driver->playerData[1]->Status = S::SLEEP;
  // Going back from h2 passes the sleeping h1, whose command was not chosen by a player, and lands
  // on h0.
  EXPECT_EQ(openings(), (std::vector<std::string>{"h0", "h2", "h0", "h2"}));
  EXPECT_EQ(driver->playerData[1]->selectedBattleCommandType, BattleCommandType::Nothing);
}

TEST_F(StateMachineTest, AnEscapeSkipsTheOthersAndTheNextPhaseStartsWithTheFirstHero) {
  for (const char* name : {"A", "B", "C"}) addMember(addHeroRecord(name));
  const Guid slime = addMonster("Slime", 10).guId;
  make("1 1 escape\n");
  startAtCommandPhase({slime});
  // With the first hero asleep, the second is the first who can choose and therefore has the
  // escape row that the tape asks for.
  driver->playerData[0]->Status = S::SLEEP;
  runUntil(BattleState::SetEnemyBattleCommand);
  EXPECT_EQ(driver->playerData[1]->selectedBattleCommandType, BattleCommandType::PlayerEscape);
  // The sleeper had its turn in the command phase before the escape was chosen, and it is still
  // set to Skip. The escape overwrites earlier commands as well as later ones.
  EXPECT_EQ(driver->playerData[0]->selectedBattleCommandType, BattleCommandType::Skip);
  EXPECT_EQ(driver->playerData[2]->selectedBattleCommandType, BattleCommandType::Skip);
  // As state 8 leaves for 13: a failed escape costs no hero its turn.
  EXPECT_EQ(driver->commandSelectedMemberCount, 0);
  EXPECT_EQ(driver->commandSelectPlayer, nullptr);
  EXPECT_EQ(driver->battleCommandState, SelectBattleCommandState::None);
  driver->Update();
  // The escaping hero acts before everyone else. The skipped heroes keep their places behind it,
  // ahead of the monster.
  EXPECT_EQ(keys(driver->battleEntryCharacters), (std::vector<std::string>{"h1", "h0", "h2", "m1"}));
}

TEST_F(StateMachineTest, TapeDecisionsWriteWhatTheMenuWrites) {
  auto& a = addHeroRecord("A");
  auto& skills = command("Magic", BattleCommand::CommandType::SKILLMENU);
  auto& items = command("Items", BattleCommand::CommandType::ITEMMENU);
  // Replaces the list, so there is no attack row and both tape lines have to go through the
  // submenus.
  a.battleCommandList = {skills.guId, items.guId};
  auto& fire = add<Common::Rom::Skill>("Fire");
  fire.option.availableInBattle = true;
  fire.option.target = Common::Rom::TargetType::ENEMY_ONE;
  fire.option.consumptionMagicpoint = 10;
  auto& heal = add<Common::Rom::Skill>("Heal");
  heal.option.availableInBattle = true;
  heal.option.target = Common::Rom::TargetType::PARTY_ALL;
  auto& potion = add<Common::Rom::Item>("Potion");
  potion.type = Common::Rom::ItemType::EXPENDABLE;
  // The item's data for use in battle is a separate object held by pointer, so it has to be
  // created before it can be marked as usable.
  potion.expendable = std::make_unique<Common::Rom::Item::Expendable>();
  potion.expendable->availableInBattle = true;
  auto& hero = addMember(a);
  // Both members come from the same record and have the same menu, but each gets its own list of
  // skills.
  auto& b = addMember(a);
  hero.skills = {&fire, &heal};
  b.skills = {&fire};
  // A single potion, so that one hero's choice is enough to use up the stock.
  party->items.push_back({&potion, 1});
  const Guid slime = addMonster("Slime", 10).guId;
  make("1 0 skill Fire m2\n1 1 item Potion h0\n");
  startAtCommandPhase({slime, slime});
  driver->playerData[0]->MagicPoint = 10;  // exactly the cost: enabled
  runUntil(BattleState::SetEnemyBattleCommand);
  auto* h0 = driver->playerData[0];
  auto* h1 = driver->playerData[1];
  EXPECT_EQ(h0->selectedBattleCommandType, BattleCommandType::Skill);
  EXPECT_EQ(h0->selectedBattleCommand, &skills);
  EXPECT_EQ(h0->selectedSkill, &fire);
  // The list holds everyone the skill could be aimed at and not the one the tape named. The choice
  // itself is the cursor's.
  EXPECT_EQ(keys(h0->commandTargetList), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(h1->selectedBattleCommandType, BattleCommandType::Item);
  EXPECT_EQ(h1->selectedItem.item, &potion);
  EXPECT_EQ(h1->haveItemList.size(), 1u);
  EXPECT_EQ(keys(h1->commandTargetList), (std::vector<std::string>{"h0", "h1"}));
  // The selector is shared, so it shows the last decision of the phase, which is the second hero's
  // potion for h0.
  EXPECT_EQ(driver->battleViewer->commandTargetSelector.CurrentSelectCharacter(), h0);
  EXPECT_FALSE(driver->tape()->refusal());
  // A second hero picking the same single potion would see none left.
  EXPECT_FALSE(Battle::usableItemEntries(*driver, *h0)[0].enabled);
  // A hero's own pick does not count against it. The one potion is spoken for by h1, so it is
  // disabled for h0 and still enabled for h1.
  EXPECT_TRUE(Battle::usableItemEntries(*driver, *h1)[0].enabled);
}

TEST_F(StateMachineTest, SkillEntryRules) {
  auto& a = addHeroRecord("A");
  addMember(a);
  const Guid slime = addMonster("Slime", 10).guId;
  make();
  start({slime});
  auto* hero = driver->playerData[0];
  // The limits differ. With 10 HP and 6 MP, a cost of 9 HP and 6 MP is allowed: MP may be spent to
  // zero, but HP may not, so a cost of 10 HP is refused. The last case costs nothing and fails
  // only because the skill can't be used in battle.
  hero->HitPoint = 10;
  hero->MagicPoint = 6;
  const struct {
    bool inBattle;
    int hp, mp;
    bool enabled;
  } cases[] = {{true, 9, 6, true}, {true, 10, 0, false}, {true, 0, 7, false}, {false, 0, 0, false}};
  for (const auto& c : cases) {
    Common::Rom::Skill skill;
    skill.option.availableInBattle = c.inBattle;
    skill.option.consumptionHitpoint = c.hp;
    skill.option.consumptionMagicpoint = c.mp;
    EXPECT_EQ(Battle::isSkillEntryEnabled(*driver, *hero, skill), c.enabled) << c.hp << " " << c.mp;
  }
}

TEST_F(StateMachineTest, SkillItemCostIsCheckedForHeroesOnly) {
  auto& a = addHeroRecord("A");
  addMember(a);
  auto& gem = add<Common::Rom::Item>("Gem");
  const Guid slime = addMonster("Slime", 10).guId;
  make();
  start({slime});
  auto* hero = driver->playerData[0];
  auto* monster = driver->enemyMonsterData[0];
  hero->HitPoint = 10;
  Common::Rom::Skill skill;
  skill.option.availableInBattle = true;
  skill.option.consumptionItem = gem.guId;
  skill.option.consumptionItemAmount = 2;
  // The cost is 2 gems, so a hero passes from 2 upward. The monster passes with any number, as the
  // party's items are not checked for it.
  const struct {
    int held;
    bool hero, monster;
  } cases[] = {{0, false, true}, {1, false, true}, {2, true, true}, {3, true, true}};
  for (const auto& c : cases) {
    party->items.clear();
    // An item the party has none of gets no entry at all, which is how the case of 0 differs from
    // the others.
    if (c.held > 0) party->items.push_back({&gem, c.held});
    EXPECT_EQ(driver->isQualifiedSkillCostItem(hero, &skill), c.hero) << c.held;
    EXPECT_EQ(Battle::isSkillEntryEnabled(*driver, *hero, skill), c.hero) << c.held;
    EXPECT_EQ(driver->isQualifiedSkillCostItem(monster, &skill), c.monster) << c.held;
  }
  // A cost naming no item record costs nothing.
  party->items.clear();
  // This id is new and belongs to no item. The party holds nothing at this point, so the check can
  // pass only because the cost is ignored.
  skill.option.consumptionItem = Guid::NewGuid();
  EXPECT_TRUE(driver->isQualifiedSkillCostItem(hero, &skill));
}

}  // namespace
}  // namespace battle_test
