// The script runner: its start, its step loop under the line budget, the end of a script and
// its restart, removal, pause and resume, the clean-up actions, the mutexes, save and
// restore, the dispatch of kinds without a handler, and what the state report shows. The
// lock word is checked for every trigger against the blocking and parallel sets.
#include <gtest/gtest.h>

#include <algorithm>

#include "script_harness.h"

namespace script_test {
namespace {

// Drives script runners by hand over a started scene: Run starts a script, each Update is one
// step, and the checks compare the step's result, the line index, the state, the lines recorded by
// the handler doubles and the scene's count of player locks. Every test calls start() first,
// because a runner is built on the scene. Handlers go into the shared table before the step that
// dispatches to them. Tests that step through the scene, by a frame, a script pass or a map
// change, rely on the runner being registered there; tests that call Update themselves may leave
// it unregistered.
class ScriptRunnerTest : public ScriptHarness {};

// ---- the lock word for every trigger ----

struct TriggerCase {
  // The start condition given to the script; it alone decides the two flags below, since every
  // case runs the same single line.
  Trigger trigger;
  // True if a running script holds one count of the player lock. It must be the opposite of
  // isParallelTriggers().
  bool blocking;
  // True if the step that ends the script also starts it again, so that the runner is still
  // Running when Update returns.
  bool restarts;
};

// The two flags are independent: AUTO_REPEAT blocks and restarts, PARALLEL restarts without
// blocking, AUTO blocks without restarting, and PARALLEL_MV does neither. A new trigger needs a
// row here to be covered, as the loop visits just these.
const TriggerCase kTriggers[] = {
    {Trigger::NONE, false, false},        {Trigger::AUTO, true, false},         {Trigger::TALK, true, false},
    {Trigger::HIT, true, false},          {Trigger::HIT_FROM_EV, true, false},  {Trigger::AUTO_REPEAT, true, true},
    {Trigger::PARALLEL, false, true},     {Trigger::PARALLEL_MV, false, false}, {Trigger::AUTO_PARALLEL, false, false},
    {Trigger::BATTLE_START, true, false}, {Trigger::BATTLE_TURN, true, false},  {Trigger::BATTLE_PARALLEL, false, true},
    {Trigger::BATTLE_END, true, false},
};

// Checks that starts and ends balance: a blocking runner owns exactly one count however often it
// restarts, and a parallel one owns none. A count taken twice or given back twice would show as a
// value other than held or 0.
TEST_F(ScriptRunnerTest, TheLockWordAfterRunEndRestartFinalizeAndLoadForEveryTrigger) {
  start();
  recordKind(Kind::BLANK);
  for (const TriggerCase& c : kTriggers) {
    SCOPED_TRACE(Common::enumName(c.trigger));
    const int held = c.blocking ? 1 : 0;
    // Left out of the registry, so that just the explicit calls below step it. Each case has to
    // bring the word back to 0, since the next one starts from the same scene.
    auto r = runner(c.trigger, {line(Kind::BLANK)}, character("Ev"), false);
    EXPECT_TRUE(r->isParallelTriggers() != c.blocking);
    ASSERT_TRUE(r->Run());
    EXPECT_EQ(scene().playerLocked(), held);
    // One step runs the line and ends the script; a restarting one is running again.
    EXPECT_TRUE(r->Update());
    // Update returned true in both cases: it reports that the script came to its end, not that the
    // runner has stopped. Callers that need to know the latter have to read the state.
    EXPECT_EQ(r->state(), c.restarts ? State::Running : State::Stopped);
    EXPECT_EQ(scene().playerLocked(), c.restarts ? held : 0);
    if (c.restarts) {
      // Five more passes leave the word as after the first start.
      for (int pass = 0; pass < 5; ++pass) {
        EXPECT_TRUE(r->Update());
        EXPECT_EQ(scene().playerLocked(), held);
      }
      // Without a removal mark a restarting script does not stop by itself, so finalize has to end
      // it here and give the count back.
      r->finalize();
    } else {
      // A runner that has ended can be started again, and takes its count afresh. Finalize then
      // stops it before any line has run.
      r->Run();
      EXPECT_EQ(scene().playerLocked(), held);
      r->finalize();
    }
    EXPECT_EQ(r->state(), State::Stopped);
    EXPECT_EQ(scene().playerLocked(), 0);
    // A second finalize gives nothing back.
    r->finalize();
    EXPECT_EQ(scene().playerLocked(), 0);

    // load: running into a stopped runner takes one count, stopped into a running one gives
    // it back, running into a running one changes nothing.
    Common::GameData::Event running;
    running.scriptState = Common::GameData::Event::ScriptState::Running;
    // Index 1 is just past the single line. Only the count and the state matter here, as no step
    // follows the load.
    running.scriptCur = 1;
    Common::GameData::Event stopped;
    r->load(running);
    EXPECT_EQ(scene().playerLocked(), held);
    r->load(running);
    EXPECT_EQ(scene().playerLocked(), held);
    r->load(stopped);
    EXPECT_EQ(scene().playerLocked(), 0);
    EXPECT_EQ(r->state(), State::Stopped);
  }
}

// The name in the trace comes from the event record of the runner's character. A runner made
// without a character still writes its trace lines, with nothing after the numbers.
TEST_F(ScriptRunnerTest, TheLockTraceNamesTheEventRecord) {
  start();
  auto r = runner(Trigger::AUTO, {}, character("Gate keeper"));
  auto nameless = runner(Trigger::TALK, {});
  const std::vector<std::string> trace = stdoutOf([&] {
    // The empty script ends in its first step, so Run and Update give one lock and one unlock. The
    // nameless runner reaches the same pair by finalize instead.
    r->Run();
    r->Update();
    nameless->Run();
    nameless->finalize();
  });
  EXPECT_EQ(trace, (std::vector<std::string>{"lock   : 1 / 11 Gate keeper", "unlock : 0 / 12 Gate keeper",
                                             "lock   : 1 / 11 ", "unlock : 0 / 11 "}));
  Common::GameData::Event running;
  // A paused script keeps its lock, so loading a paused record into the stopped runner takes a
  // count just as a running one does.
  running.scriptState = Common::GameData::Event::ScriptState::Paused;
  EXPECT_EQ(stdoutOf([&] { r->load(running); }), (std::vector<std::string>{"lock   : 1 / 10 Gate keeper"}));
}

// ---- start ----

TEST_F(ScriptRunnerTest, RunOnARunningOrPausedRunnerChangesNothing) {
  // Run starts a runner only from Stopped. A second start while it is under way must not rewind
  // the index or take another lock count, because only one would be given back at the end.
  start();
  recordKind(Kind::BLANK);
  auto r = runner(Trigger::AUTO, {line(Kind::BLANK), line(Kind::BLANK)}, character("Ev"));
  EXPECT_EQ(r->state(), State::Stopped);
  EXPECT_EQ(r->cur, 0);
  ASSERT_TRUE(r->Run());
  // The index starts before the first line, and the step moves it to 0 before running that line.
  // After a line has run, the index already points at the next one.
  EXPECT_EQ(r->cur, -1);
  r->sTimeoutTick = 0;  // one line a step
  r->Update();
  ASSERT_EQ(r->cur, 1);
  for (State s : {State::Running, State::Paused, State::DeepPaused}) {
    // The state is written directly, which leaves the lock count alone. The 1 checked below is
    // still the one from the first Run.
    r->runState = s;
    EXPECT_FALSE(r->Run());
    EXPECT_EQ(r->state(), s);
    EXPECT_EQ(r->cur, 1);
    EXPECT_EQ(scene().playerLocked(), 1);
  }
  // The budget is a static member shared by the runners, so it goes back to its default; left at 0
  // it would also limit runners made later.
  r->sTimeoutTick = ScriptRunner::DEFAULT_TIMEOUT;
}

// Directions here are 0 for -z, 1 for +z, 2 for -x and 3 for +x. With the hero at offset (2, 1), x
// is the larger distance and positive, which gives 3; at (2, 2) the tie goes to z, which gives 1.
TEST_F(ScriptRunnerTest, ATalkScriptTurnsItsCharacterTowardTheHero) {
  start();
  Common::Rom::Character graphic;
  struct Case {
    float hx, hz;  // the hero's cell offset from the event at (5, 5)
    int dir;
  };
  // Strictly farther apart in x turns sideways; a tie turns vertically.
  for (const Case& c : {Case{2, 1, 3}, Case{-2, 1, 2}, Case{1, 2, 1}, Case{1, -2, 0}, Case{2, 2, 1}, Case{-2, -2, 0}}) {
    auto ev = character("Talker", 5, 5);
    // The turn depends on this pointer being set; the second half of the test leaves it null to
    // show that.
    ev->character = &graphic;
    scene().GetHero()->setPosition(5 + c.hx, 5 + c.hz);
    auto r = runner(Trigger::TALK, {}, ev, false);
    r->Run();
    EXPECT_EQ(ev->getDirection(), c.dir) << c.hx << "," << c.hz;
    r->finalize();
  }
  // Without a character graphic, or for another trigger, nobody turns.
  auto still = character("Still", 5, 5);
  // The hero is put to the right, at (9, 5), so a turn toward him would give 3. Staying at 2
  // proves that neither start turned the character.
  still->setDirection(2, true, false);
  scene().GetHero()->setPosition(9, 5);
  auto talk = runner(Trigger::TALK, {}, still, false);
  talk->Run();
  still->character = &graphic;
  auto hit = runner(Trigger::HIT, {}, still, false);
  hit->Run();
  EXPECT_EQ(still->getDirection(), 2);
  // The first argument is the one who looks and the second the one looked at: from the hero at x =
  // 9 the character at x = 5 lies toward -x, hence 2.
  EXPECT_EQ(ScriptRunner::calcDir(*scene().GetHero(), *still, true), 2);
}

// ---- steps ----

TEST_F(ScriptRunnerTest, AnEmptyScriptEndsInItsFirstStep) {
  start();
  auto r = runner(Trigger::AUTO, {}, character("Ev"));
  r->Run();
  EXPECT_EQ(scene().playerLocked(), 1);
  EXPECT_TRUE(r->Update());
  EXPECT_EQ(r->state(), State::Stopped);
  EXPECT_EQ(scene().playerLocked(), 0);
  EXPECT_TRUE(registered(r));
  // A stopped runner's step does nothing.
  EXPECT_FALSE(r->Update());
}

// ON_EXIT normally lets a script go on to its end, but with the index still before the first line
// there is nothing to finish. The step reports an end, gives back the lock and drops the runner
// from the scene.
TEST_F(ScriptRunnerTest, ARunnerMarkedForRemovalBeforeItsFirstStepRunsNoLine) {
  start();
  recordKind(Kind::BLANK);
  auto r = runner(Trigger::AUTO, {line(Kind::BLANK)}, character("Ev"));
  r->Run();
  r->removeTrigger = ScriptRunner::RemoveTrigger::ON_EXIT;
  EXPECT_TRUE(r->Update());
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(scene().playerLocked(), 0);
  EXPECT_EQ(r->state(), State::Stopped);
  EXPECT_FALSE(registered(r));
}

// The double's waiter is true once, so the line takes two polls after the step that ran it. The
// mark must not cut it short, and the BLANK behind it must not run even though the budget would
// allow it.
TEST_F(ScriptRunnerTest, CompleteCurrentLineWaitsForThePendingWaiterThenStops) {
  start();
  waitKind(Kind::MESSAGE, 1);
  recordKind(Kind::BLANK);
  auto r = runner(Trigger::AUTO, {line(Kind::MESSAGE), line(Kind::BLANK)}, character("Ev"));
  r->Run();
  EXPECT_FALSE(r->Update());
  r->removeTrigger = ScriptRunner::RemoveTrigger::ON_COMPLETE_CURRENT_LINE;
  EXPECT_FALSE(r->Update());  // still under way
  EXPECT_EQ(r->state(), State::Running);
  EXPECT_TRUE(registered(r));
  // The step that stops the runner this way still returns false, unlike one that reaches the last
  // line. The state and the registry, not the result, show that it is gone.
  EXPECT_FALSE(r->Update());  // the waiter reports the end: no further line
  EXPECT_EQ(recorded, (std::vector<std::string>{"MESSAGE@0", "poll", "poll"}));
  EXPECT_EQ(r->state(), State::Stopped);
  EXPECT_EQ(scene().playerLocked(), 0);
  EXPECT_FALSE(registered(r));
}

TEST_F(ScriptRunnerTest, OnExitRunsAnAutoRepeatScriptToItsEndWithoutRestart) {
  start();
  recordKind(Kind::BLANK);
  waitKind(Kind::WAIT, 0);
  auto r = runner(Trigger::AUTO_REPEAT, {line(Kind::BLANK), line(Kind::WAIT), line(Kind::BLANK)}, character("Ev"));
  r->Run();
  EXPECT_FALSE(r->Update());
  r->removeTrigger = ScriptRunner::RemoveTrigger::ON_EXIT;
  EXPECT_TRUE(r->Update());
  EXPECT_EQ(recorded, (std::vector<std::string>{"BLANK@0", "WAIT@1", "poll", "BLANK@2"}));
  EXPECT_EQ(r->state(), State::Stopped);
  EXPECT_EQ(scene().playerLocked(), 0);
  EXPECT_FALSE(registered(r));
  EXPECT_FALSE(r->Update());
  // Marked between two passes, the restarted script runs no line again.
  recorded.clear();
  auto again = runner(Trigger::AUTO_REPEAT, {line(Kind::BLANK)}, character("Ev"));
  again->Run();
  EXPECT_TRUE(again->Update());
  again->removeTrigger = ScriptRunner::RemoveTrigger::ON_EXIT;
  again->Update();
  EXPECT_EQ(recorded, (std::vector<std::string>{"BLANK@0"}));
  EXPECT_EQ(again->state(), State::Stopped);
  EXPECT_EQ(scene().playerLocked(), 0);
}

TEST_F(ScriptRunnerTest, EndInTheMiddleEndsTheScriptInTheSameStep) {
  start();
  recordKind(Kind::BLANK);
  // END's own handler sets the index to the number of lines; the step adds one more.
  table.set(Kind::END, [this](ScriptRunner& r, const Command&) {
    r.cur = static_cast<int>(r.lines().size());
    recorded.push_back("END");
  });
  auto r = runner(Trigger::AUTO, {line(Kind::BLANK), line(Kind::END), line(Kind::BLANK)}, character("Ev"));
  r->Run();
  EXPECT_TRUE(r->Update());
  EXPECT_EQ(recorded, (std::vector<std::string>{"BLANK@0", "END"}));
  // With three lines the handler sets 3 and the step makes it 4. The end test must therefore
  // accept an index beyond the number of lines, not just one equal to it.
  EXPECT_EQ(r->cur, 4);
  EXPECT_TRUE(r->isFinished());
  EXPECT_EQ(scene().playerLocked(), 0);
}

TEST_F(ScriptRunnerTest, AWaiterDoneAtItsFirstPollLetsTheNextLineRunInThatStep) {
  start();
  waitKind(Kind::WAIT, 0);
  recordKind(Kind::BLANK);
  // This trigger does not restart, so recorded holds exactly one pass through the lines.
  auto r = runner(Trigger::PARALLEL_MV, {line(Kind::WAIT), line(Kind::BLANK), line(Kind::BLANK)});
  r->Run();
  EXPECT_FALSE(r->Update());
  EXPECT_TRUE(r->waiting());
  EXPECT_EQ(r->cur, 1);
  EXPECT_TRUE(r->Update());
  EXPECT_FALSE(r->waiting());
  EXPECT_EQ(recorded, (std::vector<std::string>{"WAIT@0", "poll", "BLANK@1", "BLANK@2"}));
}

// The budget is checked after a line, and only going over it ends the step. After 300 lines the
// ticks equal 300,000 and one more line runs, which makes 301; three such steps cover 903 lines
// and leave 97 for the fourth.
TEST_F(ScriptRunnerTest, LinesBeyondTheBudgetRunInLaterStepsEachOnce) {
  start();
  int runs = 0;
  std::vector<int> seen(1000, 0);
  table.set(Kind::BLANK, [&](ScriptRunner& r, const Command&) {
    ++runs;
    ++seen[static_cast<size_t>(r.cur)];
  });
  auto r = runner(Trigger::PARALLEL_MV, lines(Kind::BLANK, 1000));
  r->Run();
  // 1,000 ticks a line against 300,000: 301 lines a step.
  std::vector<int> perStep;
  bool finished = false;
  // The limit of 10 steps keeps a runner that never finishes from hanging the test; the comparison
  // below then fails instead.
  while (!finished && perStep.size() < 10) {
    const int before = runs;
    finished = r->Update();
    perStep.push_back(runs - before);
  }
  EXPECT_EQ(perStep, (std::vector<int>{301, 301, 301, 97}));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000);
}

// The pass made during the map change gets 50,001 lines, which by the same count of one line over
// means 50,000,000 ticks. The budget must be back at its default afterwards, or the next ordinary
// pass would be as long.
TEST_F(ScriptRunnerTest, TheFirstPassAfterAMapChangeRunsUnderTheLongBudget) {
  start();
  int runs = 0;
  table.set(Kind::BLANK, [&](ScriptRunner&, const Command&) { ++runs; });
  // Enough lines for all three passes: 301 + 50,001 + 301 is 50,603, so none of the counts is cut
  // off by the end of the script.
  auto r = runner(Trigger::AUTO, lines(Kind::BLANK, 60000), character("Long"));
  r->Run();
  r->Update();
  EXPECT_EQ(runs, 301);
  runs = 0;
  // The map change ends the map's own runners but the one in the exclusive slot, which it
  // marks to leave at its end (so this one is past its first step).
  scene().ExclusionAllEvents(r, false);
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  scene().ChangeMap(p);
  finishRoutines();
  EXPECT_EQ(runs, 50001);
  EXPECT_EQ(ScriptRunner::sTimeoutTick, ScriptRunner::DEFAULT_TIMEOUT);
  runs = 0;
  step();
  EXPECT_EQ(runs, 301);
}

// A line without a handler is skipped in the same step but still takes up an index, which is why
// the two BLANK lines report 1 and 6. Values below and above the table's range must not be used to
// index it.
TEST_F(ScriptRunnerTest, KindsOutsideTheTableArePassedOver) {
  start();
  recordKind(Kind::BLANK);
  auto r = runner(Trigger::AUTO,
                  {rawLine(-1), line(Kind::BLANK), rawLine(136), rawLine(200), line(Kind::CHANGE_LAYOUT),
                   line(Kind::COMMENT), line(Kind::BLANK)},
                  character("Ev"));
  r->Run();
  EXPECT_TRUE(r->Update());
  EXPECT_EQ(recorded, (std::vector<std::string>{"BLANK@1", "BLANK@6"}));
  EXPECT_EQ(scene().playerLocked(), 0);
}

// Reading an attribute as the wrong type gives the same result as reading one that is not there:
// Int(0) on the text gives 0 and String(1) on the number gives no text. Handlers can thus read
// optional attributes without checking count() first.
TEST_F(ScriptRunnerTest, AMissingAttributeReadsAsTheNoAttributeValue) {
  start();
  Command c(Kind::BLANK);
  c.pushAttr("text");
  c.pushAttr(7);
  table.set(Kind::BLANK, [this](ScriptRunner&, const Command& l) {
    const Line a(l);
    recorded.push_back(std::to_string(a.count()));
    recorded.push_back(std::to_string(a.Int(1)) + " " + std::to_string(a.Int(5)) + " " + std::to_string(a.Int(0)));
    recorded.push_back(std::to_string(a.Bool(9)) + " " + std::to_string(a.Float(9)) + " " + a.String(9) + "|" +
                       a.String(1) + "|" + a.String(0) + " " + std::to_string(a.Guid(9).isEmpty()));
  });
  auto r = runner(Trigger::PARALLEL_MV, {c});
  r->Run();
  r->Update();
  EXPECT_EQ(recorded, (std::vector<std::string>{"2", "7 0 0", "0 0.000000 ||text 1"}));
}

// ---- pause and resume ----

TEST_F(ScriptRunnerTest, PauseAndResumeFollowTheTable) {
  start();
  struct Case {
    State from;
    bool pause;
    bool byAuto;
    State to;
  };
  const Case cases[] = {
      {State::Running, true, false, State::Paused},         {State::Running, true, true, State::DeepPaused},
      {State::DeepPaused, true, false, State::Paused},      {State::DeepPaused, true, true, State::DeepPaused},
      {State::Paused, true, true, State::Paused},           {State::Paused, true, false, State::Paused},
      {State::Stopped, true, false, State::Stopped},        {State::Paused, false, false, State::Running},
      {State::Paused, false, true, State::Paused},          {State::DeepPaused, false, true, State::Running},
      {State::DeepPaused, false, false, State::DeepPaused}, {State::Running, false, false, State::Running},
      {State::Stopped, false, false, State::Stopped},       {State::Stopped, false, true, State::Stopped},
  };
  auto r = runner(Trigger::PARALLEL, {});
  for (const Case& c : cases) {
    // Setting the state directly reaches each starting point without going through the calls under
    // test. The runner is a parallel one, so no lock count is involved.
    r->runState = c.from;
    if (c.pause)
      r->Pause(c.byAuto);
    else
      r->Resume(c.byAuto);
    EXPECT_EQ(r->state(), c.to) << static_cast<int>(c.from) << (c.pause ? " pause " : " resume ") << c.byAuto;
  }
}

// A paused runner does not poll its waiter, so the wait does not run out in the meantime. The two
// Update calls made while paused leave no "poll" entry; both recorded polls come after Resume.
TEST_F(ScriptRunnerTest, APausedRunnerKeepsItsWaiterLineAndCount) {
  start();
  waitKind(Kind::WAIT, 1);
  recordKind(Kind::BLANK);
  auto r = runner(Trigger::AUTO, {line(Kind::WAIT), line(Kind::BLANK)}, character("Ev"));
  r->Run();
  r->Update();
  r->Pause(false);
  EXPECT_FALSE(r->Update());
  EXPECT_FALSE(r->Update());
  EXPECT_TRUE(r->waiting());
  EXPECT_EQ(r->cur, 1);
  EXPECT_EQ(scene().playerLocked(), 1);
  r->Resume(false);
  EXPECT_FALSE(r->Update());
  EXPECT_TRUE(r->Update());
  EXPECT_EQ(recorded, (std::vector<std::string>{"WAIT@0", "poll", "poll", "BLANK@1"}));
}

// ---- clean-up actions ----

TEST_F(ScriptRunnerTest, ACleanUpActionRunsOnceAtTheEffectsEnd) {
  start();
  std::vector<std::string> ran;
  // A long command: queues its action, lasts one more poll, then runs the action itself.
  table.set(Kind::SCREEN_COLOR, [&](ScriptRunner& r, const Command&) {
    auto action = ScriptRunner::makeFinalizer([&] { ran.push_back("tint back"); });
    // Queuing the action at the start of the effect lets finalize find it if the script is stopped
    // while the waiter is still pending.
    r.addFinalizer(action);
    auto left = std::make_shared<int>(1);
    r.waiter = [&r, action, left] {
      if ((*left)-- > 0) return true;
      r.executeFinalizer(action);
      // The first call takes the action out of the queue, so this repeated call finds nothing to
      // run. The finalize at the end of the test depends on the same rule.
      r.executeFinalizer(action);
      return false;
    };
  });
  auto r = runner(Trigger::AUTO, {line(Kind::SCREEN_COLOR)}, character("Ev"));
  r->Run();
  r->Update();
  r->Update();
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(r->Update());
  EXPECT_EQ(ran, (std::vector<std::string>{"tint back"}));
  EXPECT_TRUE(r->finalizerQueue.empty());
  r->finalize();
  EXPECT_EQ(ran.size(), 1u);
}

// Finalize works through the queue until it is empty, not just over the actions present at its
// start, so an action queued by another runs last. A paused runner must be cleaned up in the same
// way, since it still holds its lock, its effects and its mutexes.
TEST_F(ScriptRunnerTest, FinalizeRunsQueuedActionsInOrderFromRunningAndFromPaused) {
  start();
  for (State from : {State::Running, State::Paused, State::DeepPaused}) {
    SCOPED_TRACE(static_cast<int>(from));
    std::vector<std::string> ran;
    auto r = runner(Trigger::AUTO, {}, character("Ev"), false);
    r->Run();
    auto first = ScriptRunner::makeFinalizer([&] { ran.push_back("camera back"); });
    r->addFinalizer(first);
    // An action that queues another: that one runs too.
    r->addFinalizer(ScriptRunner::makeFinalizer([&, rr = r.get()] {
      ran.push_back("tint back");
      rr->addFinalizer(ScriptRunner::makeFinalizer([&] { ran.push_back("queued by an action"); }));
    }));
    // The camera mutex, held by this runner and freed by its action.
    scene().cameraControlledScript = r;
    r->addFinalizer(
        ScriptRunner::makeFinalizer([&, rr = r.get()] { rr->ScriptMutexUnlock(scene().cameraControlledScript); }));
    // Written directly after Run, so the lock count of 1 is still held in each of the three states
    // and finalize has to give it back.
    r->runState = from;
    r->finalize();
    EXPECT_EQ(ran, (std::vector<std::string>{"camera back", "tint back", "queued by an action"}));
    EXPECT_EQ(scene().cameraControlledScript, nullptr);
    EXPECT_EQ(scene().playerLocked(), 0);
    // Gone from the queue: neither a second finalize nor the effect's end runs it again.
    r->executeFinalizer(first);
    r->finalize();
    EXPECT_EQ(ran.size(), 3u);
  }
}

// ---- mutexes ----

TEST_F(ScriptRunnerTest, AHeldMutexEndsTheStepAndTheLineRunsNextStep) {
  start();
  int tries = 0;
  // A window command: takes the window mutex, holds it for three polls, then frees it.
  table.set(Kind::MESSAGE, [&](ScriptRunner& r, const Command&) {
    ++tries;
    if (r.ScriptMutexLock(r.owner->excludedScript)) return;
    auto left = std::make_shared<int>(3);
    r.waiter = [&r, left] {
      if ((*left)-- > 0) return true;
      r.ScriptMutexUnlock(r.owner->excludedScript);
      return false;
    };
  });
  recordKind(Kind::BLANK);
  auto a = runner(Trigger::PARALLEL, {line(Kind::MESSAGE), line(Kind::BLANK)});
  auto b = runner(Trigger::PARALLEL, {line(Kind::MESSAGE), line(Kind::BLANK)});
  a->Run();
  b->Run();
  a->Update();
  EXPECT_EQ(scene().excludedScript, a);
  const std::int64_t before = scene().ticks().now();
  EXPECT_FALSE(b->Update());
  // One try, one line's ticks, the index back on the line.
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(scene().ticks().now() - before, ScriptRunner::TICKS_PER_LINE);
  EXPECT_EQ(b->cur, 0);
  EXPECT_FALSE(b->waiting());
  // The holder trying again repeats too.
  EXPECT_TRUE(a->CheckScriptMutexLock(scene().excludedScript));
  // After its own line the holder's index was 1, and the failed try set it back by one. The test
  // puts 1 back by hand, or the holder would run its window line a second time.
  EXPECT_EQ(a->cur, 0);
  a->cur = 1;
  // Another runner cannot free it.
  b->ScriptMutexUnlock(scene().excludedScript);
  EXPECT_EQ(scene().excludedScript, a);
  // In rounds one to three the holder's waiter stays true and the other runner fails once each. In
  // round four the holder polls first, frees the mutex and runs its BLANK, so the other's fourth
  // try succeeds: 2 + 4 tries in all.
  for (int i = 0; i < 4; ++i) {
    a->Update();
    b->Update();
  }
  EXPECT_EQ(scene().excludedScript, b);
  EXPECT_EQ(recorded, (std::vector<std::string>{"BLANK@1"}));
  EXPECT_EQ(tries, 2 + 4);
}

// ---- save and restore ----

TEST_F(ScriptRunnerTest, ASaveWhileWaitingLoadsIntoAFreshRunnerAfterTheLine) {
  start();
  waitKind(Kind::MESSAGE, 100);
  recordKind(Kind::BLANK);
  auto chr = character("Ev");
  const std::vector<Command> code = {line(Kind::BLANK), line(Kind::MESSAGE), line(Kind::BLANK)};
  auto r = runner(Trigger::AUTO, code, chr);
  r->Run();
  r->stack = {0};
  r->Update();
  ASSERT_TRUE(r->waiting());
  Common::GameData::Event ev;
  r->save(ev);
  EXPECT_EQ(ev.scriptState, Common::GameData::Event::ScriptState::Running);
  EXPECT_EQ(ev.scriptCur, 2);
  // The saved record does not follow the runner on.
  r->stack.push_back(1);
  EXPECT_EQ(ev.scriptStack, (std::vector<int>{0}));
  // Ends the first runner and gives back its count, so that the 1 seen after the load belongs to
  // the new runner alone.
  r->finalize();
  ASSERT_EQ(scene().playerLocked(), 0);

  auto fresh = std::make_shared<ScriptRunner>(&scene(), chr, r->script, &table);
  fresh->load(ev);
  EXPECT_EQ(fresh->state(), State::Running);
  EXPECT_FALSE(fresh->waiting());
  EXPECT_EQ(fresh->cur, 2);
  EXPECT_EQ(scene().playerLocked(), 1);
  // The stack is copied in both directions: a change to the record after load must not reach the
  // runner, just as the runner's push above did not reach the record.
  ev.scriptStack.push_back(5);
  EXPECT_EQ(fresh->stack, (std::vector<int>{0}));
  recorded.clear();
  EXPECT_TRUE(fresh->Update());
  EXPECT_EQ(recorded, (std::vector<std::string>{"BLANK@2"}));
  EXPECT_EQ(scene().playerLocked(), 0);
  // A state no runner has restores as stopped.
  Common::GameData::Event damaged;
  damaged.scriptState = static_cast<Common::GameData::Event::ScriptState>(9);
  fresh->load(damaged);
  EXPECT_EQ(fresh->state(), State::Stopped);
  EXPECT_EQ(scene().playerLocked(), 0);
}

// ---- ownership ----

TEST_F(ScriptRunnerTest, ALineThatRemovesItsOwnRunnerFinishesItsStepSafely) {
  start();
  auto chr = character("Ev");
  table.set(Kind::BLANK, [](ScriptRunner& r, const Command&) {
    // A page change from inside: the runner is finalized and leaves the registry.
    r.finalize();
    r.owner->runnerDic.Remove(r.key);
  });
  recordKind(Kind::WAIT);
  std::weak_ptr<ScriptRunner> weak;
  {
    auto r = runner(Trigger::AUTO, {line(Kind::BLANK), line(Kind::WAIT)}, chr);
    // Only a weak reference leaves this block; a shared one held by the test would keep the runner
    // alive and hide an early release.
    weak = r;
    r->Run();
  }
  step();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(scene().playerLocked(), 0);
}

// ---- the field's runners and the state report ----

TEST_F(ScriptRunnerTest, TheFieldMakesInterpretersAndTheReportShowsThem) {
  start();
  waitKind(Kind::WAIT, 5);
  // Takes the mutex and installs no waiter, so the WAIT line runs in the same step. That is why
  // the report shows index 2 while the command under way is the WAIT at index 1.
  table.set(Kind::MESSAGE, [](ScriptRunner& r, const Command&) { r.ScriptMutexLock(r.owner->excludedScript); });
  auto chr = character("Ev");
  auto blocking = runner(Trigger::AUTO, {line(Kind::MESSAGE), line(Kind::WAIT)}, chr);
  auto parallel = runner(Trigger::PARALLEL, {line(Kind::WAIT)});
  blocking->stack = {1, 0};
  blocking->Run();
  parallel->Run();
  parallel->removeTrigger = ScriptRunner::RemoveTrigger::ON_EXIT;
  // With the second argument true, the named runner is the one that does not step and the others
  // go on. Its line therefore stays at -1 and its command is null, although its state is Running.
  scene().ExclusionAllEvents(parallel, true);
  frame();
  testing_support::JsonValue s = stateReport();
  EXPECT_EQ(s["field"]["exclusive"].text, parallel->key.ToString());
  EXPECT_EQ(s["field"]["exclusiveInverse"].boolean, true);
  EXPECT_EQ(s["field"]["lock"].number, 1);
  const testing_support::JsonValue& list = s["scripts"];
  ASSERT_EQ(list.items.size(), 2u);
  const testing_support::JsonValue& b = list[0];
  EXPECT_EQ(b.keys(), (std::vector<std::string>{"script", "event", "kind", "line", "state", "waiting", "command",
                                                "stack", "remove", "holds", "owner"}));
  EXPECT_EQ(b["owner"].text, "field");
  EXPECT_EQ(b["script"].text, blocking->key.ToString());
  EXPECT_EQ(b["event"].text, chr->rom->guId.ToString());
  EXPECT_EQ(b["kind"].text, "AUTO");
  EXPECT_EQ(b["line"].number, 2);
  EXPECT_EQ(b["state"].text, "Running");
  EXPECT_EQ(b["waiting"].boolean, true);
  EXPECT_EQ(b["command"].text, "WAIT");
  ASSERT_EQ(b["stack"].items.size(), 2u);
  EXPECT_EQ(b["stack"][0].number, 1);
  EXPECT_EQ(b["remove"].text, "NONE");
  ASSERT_EQ(b["holds"].items.size(), 1u);
  EXPECT_EQ(b["holds"][0].text, "window");
  const testing_support::JsonValue& p = list[1];
  EXPECT_TRUE(p["event"].isNull());
  EXPECT_EQ(p["kind"].text, "PARALLEL");
  EXPECT_EQ(p["line"].number, -1);
  EXPECT_EQ(p["waiting"].boolean, false);
  EXPECT_TRUE(p["command"].isNull());
  EXPECT_EQ(p["remove"].text, "ON_EXIT");
  ASSERT_EQ(p["holds"].items.size(), 1u);
  EXPECT_EQ(p["holds"][0].text, "exclusive");

  scene().ExclusionAllEvents();
  EXPECT_EQ(stateReport()["field"]["exclusive"].text, "placeholder");
}

// Only the AUTO_REPEAT runner holds a lock. The wait takes two polls, so eight frames leave room
// for more than one restart, and the count must read 1 after each frame, neither dropping to 0 nor
// growing with each new start.
TEST_F(ScriptRunnerTest, AnAutoRepeatAndAParallelEventKeepTheLockWordOverFrames) {
  start();
  waitKind(Kind::WAIT, 1);
  auto repeat = runner(Trigger::AUTO_REPEAT, {line(Kind::WAIT), line(Kind::BLANK)}, character("Repeat"));
  auto parallel = runner(Trigger::PARALLEL, {line(Kind::BLANK), line(Kind::WAIT)}, character("Parallel"));
  repeat->Run();
  parallel->Run();
  std::vector<double> locks;
  for (int f = 0; f < 8; ++f) {
    frame();
    testing_support::JsonValue s = stateReport();
    locks.push_back(s["field"]["lock"].number);
    for (const auto& entry : s["scripts"].items) EXPECT_EQ(entry["state"].text, "Running");
  }
  EXPECT_EQ(locks, std::vector<double>(8, 1));
}

}  // namespace
}  // namespace script_test
