// The battle event host with the real driver and the real interpreter: pages by battle phase,
// trigger starts, the busy rule, lent common events and their lock counts, the outcomes that
// scripts reserve, and the end sequence that they no longer re-enter.
#include <gtest/gtest.h>

#include <sstream>

#include "battle/battle_tape.h"
#include "data/json_writer.h"
#include "event_host_fixture.h"
#include "support/json_value.h"

namespace event_host_test {
namespace {

using Keys = Engine::Input::KeyStates;
using Battle::BattlePlayerData;
using Battle::BattleTape;

// Helpers for whole battles. Tests either play driver frames, which move the battle state on, or
// call the host's update and procScript directly, which step the scripts while the battle stands
// still.
class BattleEventsTest : public EventHostTest {
 protected:
  // A hero of 20 HP against one monster of hp HP (0: won at the first Wait).
  void fight(int monsterHp, bool gameoverOnLose = true, BattleSequenceManager::Makers makers = {}) {
    // A test that needs a hero with other HP adds it before calling this; a party that already has
    // members is left alone, also when a loop fights several battles.
    if (game->data->party->members.empty()) hero("Aki");
    const Common::Rom::Monster& m = addMonster("Slime", monsterHp);
    makeBattleDriver(std::move(makers));
    startBattle({m.guId}, gameoverOnLose);
  }
  // Presses decide every other frame until the state leaves s.
  bool decideUntilLeaving(BattleState s, int max = 600) {
    for (int i = 0; i < max && driver->battleState == s; ++i) {
      // Decide is down on even frames and up on odd ones, so each second frame brings a fresh
      // press rather than one key held down.
      Engine::Input::ChangeInput(i % 2 ? Keys::NONE : Keys::DECIDE);
      frame();
    }
    // The key is let go so that the last press does not reach the state that follows.
    Engine::Input::ChangeInput(Keys::NONE);
    return driver->battleState != s;
  }
  // The view's battler fades run out (a running fade keeps the host busy).
  void endFades() {
    // Only the view is updated, not the driver, so the fades end without the battle leaving its
    // present state.
    for (int i = 0; i < 1000 && !driver->battleViewer->IsFadeEnd(); ++i)
      driver->battleViewer->Update(driver->playerData, driver->enemyMonsterData);
  }
  static std::shared_ptr<BattleTape> tape(const std::string& text) {
    auto t = std::make_shared<BattleTape>();
    std::string error;
    EXPECT_TRUE(BattleTape::parse(text, "tape", *t, error)) << error;
    return t;
  }
};

// ---- pages ----

TEST_F(BattleEventsTest, PagesFollowTheBattlePhaseAndTheLastQualifyingPageWins) {
  // One page per phase, plus an event whose two pages both hold.
  const auto& s0 = script(Trigger::BATTLE_TURN, {line(Kind::COMMENT)});
  const auto& s1 = script(Trigger::BATTLE_TURN, {line(Kind::COMMENT)});
  const auto& s2 = script(Trigger::BATTLE_TURN, {line(Kind::COMMENT)});
  // Exactly one of these pages holds in each phase, so currentPage equals the phase the host has
  // seen: 0 after the start, 1 in Wait, 2 in the end sequence.
  settings->battleEvents.push_back(event("Phases", {&s0, &s1, &s2}, {{phase(0)}, {phase(1)}, {phase(2)}}).guId);
  const auto& a = script(Trigger::BATTLE_TURN, {line(Kind::COMMENT)});
  const auto& b = script(Trigger::BATTLE_TURN, {line(Kind::COMMENT)});
  // Neither page has conditions, so both hold at all times; index 1 wins and only its script gets
  // a runner.
  settings->battleEvents.push_back(event("Both", {&a, &b}).guId);
  settings->battleEvents.push_back(Guid::NewGuid());  // no such event: skipped
  fight(0);
  ASSERT_EQ(host().dummyChrs.size(), 2u);
  EXPECT_EQ(host().dummyChrs[0]->currentPage, 0);
  EXPECT_EQ(host().dummyChrs[1]->currentPage, 1);
  EXPECT_EQ(host().runnerDic.Item(a.guId), nullptr);
  EXPECT_NE(host().runnerDic.Item(b.guId), nullptr);
  ASSERT_TRUE(runToState(BattleState::Wait));
  // One more frame is needed because the battle has only just entered Wait; the host takes the new
  // phase when it next updates.
  frame();
  EXPECT_EQ(host().dummyChrs[0]->currentPage, 1);
  ASSERT_TRUE(runToState(BattleState::ProcessBattleFinish));
  EXPECT_EQ(host().dummyChrs[0]->currentPage, 2);
}

TEST_F(BattleEventsTest, APhaseTwoPageRunsItsBattleEndScriptFromTheFrameStateThirtyFourIsEntered) {
  battleEvent("End", Trigger::BATTLE_END, {line(Kind::COMMENT)}, {phase(2)});
  fight(0);
  ASSERT_TRUE(runToState(BattleState::StartBattleFinishEvent));
  // The state has been entered, but the host last updated before that, so the page for phase 2
  // does not hold yet and no page is shown.
  EXPECT_EQ(host().dummyChrs[0]->currentPage, -1);
  // The host sees 34 first in this frame, takes the page, and the state's start runs it.
  frame();
  EXPECT_EQ(host().dummyChrs[0]->currentPage, 0);
  EXPECT_EQ(driver->battleState, BattleState::ProcessBattleFinish);
  frame();
  EXPECT_EQ(count("End"), 1);
}

TEST_F(BattleEventsTest, TwoEventsOnOneScriptBothKeepARunnerTheOlderUnderASeededKey) {
  // Runners are filed under their script's GUID, so two events sharing a script collide. The later
  // event keeps the GUID and the earlier runner moves to a generated key, otherwise one of them
  // would be lost.
  const auto& shared = script(Trigger::BATTLE_START, {line(Kind::COMMENT)});
  settings->battleEvents.push_back(event("First", {&shared}).guId);
  settings->battleEvents.push_back(event("Second", {&shared}).guId);
  fight(0);
  ASSERT_EQ(host().runnerDic.getList().size(), 2u);
  // The older runner keeps its place at the front of the list; only its key changes.
  const Guid key = host().runnerDic.getList()[0]->key;
  EXPECT_NE(key, shared.guId);
  EXPECT_EQ(host().runnerDic.Item(shared.guId)->mapChr, host().dummyChrs[1]);
  ASSERT_TRUE(runToState(BattleState::Wait));
  frame();
  EXPECT_EQ(count("First"), 1);
  EXPECT_EQ(count("Second"), 1);
  // The same seed keys the same way.
  driver.reset();
  // The first battle's driver is gone, and the new one gets the same fixed seed, so the generated
  // key must repeat and a battle stays reproducible.
  recorded.clear();
  makeBattleDriver();
  startBattle({addMonster("Bat", 0).guId});
  EXPECT_EQ(host().runnerDic.getList()[0]->key, key);
}

TEST_F(BattleEventsTest, ARunningPageScriptRetiresByItsTriggerWhenItsPageStopsHolding) {
  struct Case {
    Trigger trigger;
    bool toOtherPage;
    // Whether the runner finishes its script (the line after the held one runs).
    bool runsOn;
  };
  // PARALLEL is cut off in both cases and BATTLE_TURN finishes in both. PARALLEL_MV depends on
  // what follows: it is cut off when no page holds, but finishes when another page takes over.
  const Case cases[] = {{Trigger::PARALLEL, false, false},    {Trigger::PARALLEL, true, false},
                        {Trigger::BATTLE_TURN, false, true},  {Trigger::BATTLE_TURN, true, true},
                        {Trigger::PARALLEL_MV, false, false}, {Trigger::PARALLEL_MV, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.trigger) * 10 + c.toOtherPage);
    settings->battleEvents.clear();
    recorded.clear();
    release();
    game->data->system->SetSwitch(5, true, Guid());
    const auto& s = script(c.trigger, {line(Kind::BLANK), line(Kind::COMMENT)});
    const auto& other = script(Trigger::BATTLE_TURN, {line(Kind::EXIT, {7})});
    std::vector<const Common::Rom::Script*> pages{&s};
    std::vector<std::vector<Cond>> conds{{switchOn(5)}};
    if (c.toOtherPage) {
      // The other page goes in front and has no conditions. While switch 5 is on, the held page is
      // last and wins; once it is off, the other page is the only one left that holds.
      pages.insert(pages.begin(), &other);
      conds.insert(conds.begin(), std::vector<Cond>{});
    }
    const Common::Rom::Event& ev = event("Ev", pages, conds);
    settings->battleEvents.push_back(ev.guId);
    fight(10);
    BattleEventController& h = host();
    std::shared_ptr<Field::ScriptRunner> r = h.runnerDic.Item(s.guId);
    ASSERT_NE(r, nullptr);
    // Started by hand and stepped with update alone, so the battle's own phases and trigger starts
    // cannot interfere with the case.
    r->Run();
    h.update();  // holds on BLANK
    ASSERT_TRUE(held);
    game->data->system->SetSwitch(5, false, Guid());
    h.update();  // the page changes; the runner is marked
    release();
    for (int i = 0; i < 3; ++i) h.update();
    // The COMMENT stands behind the BLANK, so the event's name is recorded only if the runner was
    // allowed to go on after the release.
    EXPECT_EQ(count("Ev") == 1, c.runsOn);
    EXPECT_EQ(h.runnerDic.Item(s.guId), nullptr);
    // Looking up the GUID would miss a runner that was moved to another key, so the whole list is
    // searched. Holding r keeps the old runner alive, which means its address cannot be reused by
    // a new one.
    for (const auto& left : h.runnerDic.getList()) EXPECT_NE(left, r);
    driver.reset();
  }
}

// ---- triggers and the busy rule ----

TEST_F(BattleEventsTest, ABattleTurnScriptHoldsWaitUntilItEndsAndRunsAgainEachTurn) {
  // The COMMENT counts the starts and the BLANK keeps the script running, so a count that stays at
  // 1 over 30 frames shows that the script is held and not restarted.
  battleEvent("Turn", Trigger::BATTLE_TURN, {line(Kind::COMMENT), line(Kind::BLANK)});
  BattleSequenceManager::Makers makers;
  // The tape supplies the hero's command, so the turn can pass without menu input, and 1000
  // monster HP keeps the battle from ending before the second turn.
  makers.tape = tape("* 0 guard\n");
  fight(1000, true, std::move(makers));
  ASSERT_TRUE(runToState(BattleState::Wait));
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(driver->battleState, BattleState::Wait);
  EXPECT_TRUE(host().isBusy());
  EXPECT_EQ(count("Turn"), 1);
  release();
  ASSERT_TRUE(runToState(BattleState::SelectActivePlayer, 5));
  // The next turn's start runs it again from its first line.
  ASSERT_TRUE(runUntil([&] { return count("Turn") == 2; }));
}

TEST_F(BattleEventsTest, WhileARunnerIsExclusiveOnlyItOrAllButItStepAndParallelOnesStepAlways) {
  battleEvent("A", Trigger::BATTLE_START, {line(Kind::COMMENT)});
  battleEvent("B", Trigger::BATTLE_START, {line(Kind::COMMENT)});
  battleEvent("P", Trigger::BATTLE_PARALLEL, {line(Kind::COMMENT)});
  fight(1000);
  BattleEventController& h = host();
  ASSERT_EQ(h.runnerDic.getList().size(), 3u);
  // The list follows the order in which the events were registered: A, B, then P.
  const auto a = h.runnerDic.getList()[0], b = h.runnerDic.getList()[1];
  a->Run();
  b->Run();
  // With false, B is the only ordinary runner that steps. A has been started but must wait; the
  // parallel P steps regardless.
  h.ExclusionAllEvents(b, false);
  EXPECT_FALSE(h.procScript());
  EXPECT_EQ(count("A"), 0);
  EXPECT_EQ(count("B"), 1);
  EXPECT_EQ(count("P"), 1);
  // B ended in the pass before and is started again, so that its count staying at 1 shows it was
  // shut out and not merely idle. A is still waiting from its first start and needs no new one.
  b->Run();
  h.ExclusionAllEvents(b, true);
  h.procScript();
  EXPECT_EQ(count("A"), 1);
  EXPECT_EQ(count("B"), 1);
  EXPECT_EQ(count("P"), 2);
}

TEST_F(BattleEventsTest, AGameWithoutBattleEventsIsBusyOnlyForTheHpCountDownAndLentRunners) {
  fight(0);
  EXPECT_TRUE(host().dummyChrs.empty());
  // The fallen monster's fade-out holds the member changes, and so the host, busy.
  EXPECT_TRUE(host().isBusy());
  endFades();
  EXPECT_FALSE(host().isBusy());
  BattlePlayerData* p = driver->playerData[0];
  // The pending HP lies 5 below the shown HP and the tweener is running towards it. With no events
  // and the fades over, this count-down alone makes the host busy.
  p->nextStatusData.HitPoint = p->battleStatusData.HitPoint - 5;
  driver->statusUpdateTweener.Begin(0.0f, 1.0f, 10, 1, Engine::TweenStyle::Liner);
  EXPECT_TRUE(host().isBusy());
}

// ---- lent common events ----

TEST_F(BattleEventsTest, ACommonEventLentTwiceIsBorrowedOnceAndRestartsOnlyOnceEnded) {
  const Common::Rom::Event& ce = commonEvent("Common", {line(Kind::COMMENT), line(Kind::BLANK)});
  fight(1000);
  BattleEventController& h = host();
  h.start(ce.guId);
  h.start(ce.guId);  // under way: goes on undisturbed
  ASSERT_EQ(h.mapRunnerBorrowed.size(), 1u);
  EXPECT_EQ(h.mapRunnerBorrowed[0]->owner, &h);
  // The first step runs the COMMENT and stops at the BLANK; the second shows that the ignored
  // second start has not sent the script back to its first line.
  h.procScript();
  h.procScript();
  EXPECT_EQ(count("Common"), 1);
  release();
  h.procScript();
  // A runner that has ended stays in the borrowed list, so the next start reuses it and the size
  // remains 1.
  EXPECT_EQ(h.mapRunnerBorrowed[0]->state(), Field::ScriptRunner::ScriptState::Stopped);
  h.start(ce.guId);
  h.procScript();
  EXPECT_EQ(count("Common"), 2);
  EXPECT_EQ(h.mapRunnerBorrowed.size(), 1u);
  // An unknown GUID lends nothing.
  h.start(Guid::NewGuid());
  EXPECT_EQ(h.mapRunnerBorrowed.size(), 1u);
}

TEST_F(BattleEventsTest, BothLockWordsComeBackAfterASkillLentABlockingCommonEvent) {
  // Ended in the battle; ran past term; run a second time in the battle and past term.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    settings->commonEvents.clear();
    release();
    // The event must be in the settings before makeField, because the field makes its common
    // events when it is built.
    const Common::Rom::Event& ce = commonEvent("Common", {line(Kind::BLANK)});
    makeField();
    fight(0);
    endFades();
    Field::MapScene& f = field();
    BattleEventController& h = host();
    // The field's lock count is taken before the loan and compared with itself later, so the check
    // does not depend on the field starting at 0.
    const int fieldStart = f.playerLocked();
    h.start(ce.guId);
    EXPECT_TRUE(h.isBusy());
    // The second loan starts only after the first has ended and the host is free again, so each
    // run must take and give back its own lock.
    if (variant == 2) {
      h.procScript();
      release();
      h.procScript();
      ASSERT_FALSE(h.isBusy());
      h.start(ce.guId);
    }
    h.procScript();
    ASSERT_TRUE(held);
    if (variant == 0) {
      release();
      ASSERT_TRUE(runToEnd());
    }
    // In variants 1 and 2 the script is still held here, so its runner goes back to the field in
    // mid-script and its lock has to be settled there instead of in the battle.
    driver->ReleaseImageData();
    release();
    // Past term the field steps it again.
    for (int i = 0; i < 3; ++i) f.ProcScript(true);
    EXPECT_EQ(f.playerLocked(), fieldStart);
    EXPECT_EQ(h.playerLocked(), 0);
    // The runner must be in the field's list exactly once: neither lost with the battle nor added
    // a second time on its return.
    EXPECT_EQ(f.runnerDic.getList().size(), 1u);
    driver.reset();
    // The field is dropped so that the next round builds one from the new common event list.
    game->mapScene.reset();
  }
}

// ---- outcomes reserved by scripts ----

TEST_F(BattleEventsTest, AGameOverFromTheEndEventsEndsTheBattleOnceAsGameOver) {
  const std::vector<Command> endScript{line(Kind::COMMENT), line(Kind::EXIT, {1})};
  enum How { afterDefeat, afterEscape, parallelInResultScreen };
  // Losing is not a game over in these battles (gameoverOnLose is false), so Lose_GameOver can
  // only come from the script's EXIT. The three cases reach the end sequence by defeat, by escape
  // and by victory.
  for (How how : {afterDefeat, afterEscape, parallelInResultScreen}) {
    SCOPED_TRACE(how);
    settings->battleEvents.clear();
    recorded.clear();
    game->data->party->members.clear();
    BattleSequenceManager::Makers makers;
    if (how == parallelInResultScreen) {
      battleEvent("End", Trigger::BATTLE_END, {line(Kind::COMMENT)});
      // Held from the moment phase 2 begins, this script lets the test choose when EXIT runs: only
      // once the result screen is open.
      battleEvent("Watch", Trigger::PARALLEL, {line(Kind::BLANK), line(Kind::EXIT, {1})}, {phase(2)});
    } else {
      battleEvent("End", Trigger::BATTLE_END, endScript);
    }
    if (how == afterEscape) makers.tape = tape("* 0 escape\n");
    // With 0 HP the hero is already beaten, just as a monster with 0 HP is; adding the hero first
    // stops fight() from adding one with 20.
    hero("Aki", how == afterDefeat ? 0 : 20);
    fight(how == parallelInResultScreen ? 0 : 50, false, std::move(makers));
    if (how == parallelInResultScreen) {
      ASSERT_TRUE(runToState(BattleState::Result));
      ASSERT_TRUE(held);
      release();
      // The game over is reserved by now, but the result screen stays until the player leaves it;
      // the outcome is applied only after that.
      for (int i = 0; i < 5; ++i) frame();
      EXPECT_EQ(driver->battleState, BattleState::Result);
      ASSERT_TRUE(decideUntilLeaving(BattleState::Result));
    }
    if (how == afterDefeat) {
      ASSERT_TRUE(runUntil([&] { return driver->battleResult != BattleResultState::NonFinish; }));
      // Enough frames for a repeated end sequence to show itself: the state must not move back,
      // and the End script must still have run only once.
      for (int i = 0; i < 120; ++i) frame();
      EXPECT_EQ(driver->battleState, BattleState::ProcessBattleFinish);
    } else {
      ASSERT_TRUE(runToEnd());
    }
    EXPECT_EQ(driver->battleResult, BattleResultState::Lose_GameOver);
    EXPECT_EQ(BattleEventController::lastBattleResult, 2);
    EXPECT_EQ(count("End"), 1);
    driver.reset();
  }
}

TEST_F(BattleEventsTest, AGameOverWhileTheBattleIsFoughtGoesToTheFinishCheckAndClosesTheMenu) {
  fight(1000);
  ASSERT_TRUE(runToState(BattleState::SelectPlayerBattleCommand));
  // DoGameOver switches the state without restarting its frame count, so the count is compared
  // across the call.
  const float frames = driver->battleStateFrameCount;
  host().DoGameOver();
  EXPECT_EQ(driver->battleState, BattleState::BattleFinishCheck1);
  EXPECT_EQ(driver->battleStateFrameCount, frames);
  EXPECT_EQ(driver->battleCommandState, Battle::SelectBattleCommandState::None);
  ASSERT_TRUE(runUntil([&] { return driver->battleResult != BattleResultState::NonFinish; }));
  EXPECT_EQ(driver->battleResult, BattleResultState::Lose_GameOver);
}

TEST_F(BattleEventsTest, OnlyTheTitleIsReservedAndAStopInTheEndSequenceChangesNothing) {
  fight(1000);
  ASSERT_TRUE(runToState(BattleState::SelectPlayerBattleCommand));
  // A reservation for MAP is dropped: no result is stored and the fight goes on. TITLE is stored
  // as Escape_ToTitle.
  host().ReservationChangeScene(Field::MapScene::Scenes::MAP);
  EXPECT_EQ(host().reservedResult(), BattleResultState::NonFinish);
  EXPECT_EQ(driver->battleState, BattleState::SelectPlayerBattleCommand);
  host().ReservationChangeScene(Field::MapScene::Scenes::TITLE);
  EXPECT_EQ(host().reservedResult(), BattleResultState::Escape_ToTitle);
  // Starts as Win to show that the reserved outcome replaces a result that has already been
  // decided.
  BattleResultState r = BattleResultState::Win;
  host().checkForceBattleFinish(r);
  EXPECT_EQ(r, BattleResultState::Escape_ToTitle);
}

TEST_F(BattleEventsTest, ABattleStopInStateThirtyFiveChangesNothing) {
  battleEvent("End", Trigger::BATTLE_END, {line(Kind::BTL_STOP), line(Kind::BLANK), line(Kind::COMMENT)});
  fight(0);
  ASSERT_TRUE(runToState(BattleState::ProcessBattleFinish));
  // The BLANK comes right after BTL_STOP, so once held is set the stop has been carried out and
  // its effect, if it had one, would show in the next ten frames.
  ASSERT_TRUE(runUntil([&] { return held; }, 10));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(driver->battleState, BattleState::ProcessBattleFinish);
  EXPECT_EQ(driver->battleResult, BattleResultState::NonFinish);
  release();
  ASSERT_TRUE(runToEnd());
  // The victory is still reported as Win with code 1, and a count of 1 shows that the stop did not
  // start the end events again.
  EXPECT_EQ(driver->battleResult, BattleResultState::Win);
  EXPECT_EQ(BattleEventController::lastBattleResult, 1);
  EXPECT_EQ(count("End"), 1);
}

TEST_F(BattleEventsTest, TheOutcomeCodesForScripts) {
  fight(0);
  const std::pair<BattleResultState, int> codes[] = {{BattleResultState::Win, 1},
                                                     {BattleResultState::Lose_GameOver, 2},
                                                     {BattleResultState::Lose_Continue, 2},
                                                     {BattleResultState::Escape, 3},
                                                     {BattleResultState::Lose_Advanced_GameOver, 2},
                                                     {BattleResultState::Escape_ToTitle, 3}};
  for (const auto& [result, code] : codes) {
    // 9 is none of the codes, so a result that wrote nothing would be noticed. The code is static
    // and would otherwise keep the value of the round before.
    BattleEventController::lastBattleResult = 9;
    host().setBattleResult(result);
    EXPECT_EQ(BattleEventController::lastBattleResult, code) << static_cast<int>(result);
  }
  BattleEventController::lastBattleResult = 9;
  // An unfinished battle has no code, so the value from before must be left as it is.
  host().setBattleResult(BattleResultState::NonFinish);
  EXPECT_EQ(BattleEventController::lastBattleResult, 9);
}

// ---- the state report ----

TEST_F(BattleEventsTest, TheStateReportShowsTheHostAndItsScriptsAsTheBattles) {
  battleEvent("Turn", Trigger::BATTLE_TURN, {line(Kind::BLANK)});
  fight(1000);
  ASSERT_TRUE(runToState(BattleState::Wait));
  // The host needs this frame to see Wait, which gives phase 1, and to bring the turn script to
  // its BLANK.
  frame();
  Common::JsonWriter w;
  driver->writeState(w);
  const testing_support::JsonValue state = *testing_support::parseJson(w.text());
  const testing_support::JsonValue& ev = state["events"];
  EXPECT_EQ(ev["phase"].number, 1);
  EXPECT_TRUE(ev["busy"].boolean);
  EXPECT_EQ(ev["reservedResult"].text, "NonFinish");
  EXPECT_TRUE(ev["uiVisible"].boolean);
  // The one running BATTLE_TURN script holds one lock, which is also why the host reports itself
  // busy.
  EXPECT_EQ(ev["lock"].number, 1);
  EXPECT_EQ(ev["pages"][0]["event"].text, "Turn");
  EXPECT_EQ(ev["pages"][0]["page"].number, 0);
  EXPECT_EQ(ev["scripts"][0]["owner"].text, "battle");
  EXPECT_EQ(ev["scripts"][0]["state"].text, "Running");
}

}  // namespace
}  // namespace event_host_test
