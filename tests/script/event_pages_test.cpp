// Event pages with the real interpreter: the runners a page change makes, retires and
// re-keys, the wander runner, and the touch and talk triggers on the harness's map (the hero
// on (3, 4) facing down).
#include <gtest/gtest.h>

#include <algorithm>

#include "data/catalog.h"
#include "data/system_data.h"
#include "field/map_engine.h"
#include "script/script_harness.h"

namespace script_test {
namespace {

using Common::Rom::Event;
using Orvel::Field::MapEngine;
using Type = Event::Condition::Type;

// Puts scripts and events into the catalog, places characters for them on the harness's map, and
// checks which runners the map engine registers, starts, re-keys and removes. A test calls start()
// first, then wraps scripts in sheets and places the event; placing goes through the engine's own
// page check, which registers the page's runner in scene().runnerDic under the script's GUID.
// Switch 1 drives the page changes, and step() or frame() moves the runners on. A test that
// changes a character's collision flag after placing it rebuilds the height table again.
class EventPagesTest : public ScriptHarness {
 protected:
  // A script record of the game's catalog.
  const Common::Rom::Script* pageScript(Trigger trigger, std::vector<Command> code, bool ignoreHeight = false) {
    auto s = std::make_unique<Common::Rom::Script>();
    s->trigger = trigger;
    s->commands = std::move(code);
    s->ignoreHeight = ignoreHeight;
    // Taken before the move below empties s; the record keeps its address once the catalog owns
    // it.
    const Common::Rom::Script* ptr = s.get();
    catalog->addItem(std::move(s), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return ptr;
  }
  // A condition that switch index is on (option 0) or off (option 1).
  static Event::Condition switchIs(int index, bool on) {
    Event::Condition c;
    c.type = Type::COND_TYPE_SWITCH;
    c.index = index;
    c.option = on ? 0 : 1;
    return c;
  }
  // An event of the catalog, one sheet per script (null: a sheet without one).
  Event& event(const std::string& name,
               std::vector<std::pair<const Common::Rom::Script*, std::vector<Event::Condition>>> sheets) {
    auto ev = std::make_unique<Event>();
    ev->name = name;
    for (auto& [script, conds] : sheets) {
      Event::Sheet& sheet = ev->sheetList.emplace_back();
      // With a null script the sheet keeps its default script GUID, so the page can still be
      // chosen but brings no script runner.
      if (script) sheet.script = script->guId;
      sheet.condList = std::move(conds);
    }
    Event& ref = *ev;
    catalog->addItem(std::move(ev), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return ref;
  }
  // ev's character on (x, z), dy above the hero, its page chosen as the loader does and the
  // table rebuilt.
  std::shared_ptr<MapCharacter> place(const Event& ev, int x, int z, float dy = 0) {
    auto chr = std::make_shared<MapCharacter>(&ev);
    chr->setPosition(static_cast<float>(x), static_cast<float>(z));
    chr->y = scene().GetHero()->y + dy;
    scene().mapCharList.push_back(chr);
    // The character is in mapCharList with its height set before its page is chosen. An AUTO page
    // already starts inside this call, so callers that watch the output must capture around
    // place().
    engine().checkAllSheet(chr, true);
    // Comes last so that the table includes the new character at its final cell and height.
    engine().updateEventHeightMap();
    return chr;
  }
  MapEngine& engine() { return *scene().mapEngine; }
  // Null means that no runner is registered under the key, which the tests read as "it has left
  // the dictionary". The cast also gives null for an entry of another runner class.
  std::shared_ptr<ScriptRunner> runnerOf(const Common::Guid& key) {
    return std::dynamic_pointer_cast<ScriptRunner>(scene().runnerDic.Item(key));
  }
  // The tests follow this with checkAllEvent() or checkAllSheet(), so the page change happens at a
  // known point.
  void setSwitch(int index, bool on) { game->data->system->SetSwitch(index, on, {}); }
};

TEST_F(EventPagesTest, AnAutoPageStartsInTheSameCallAndATalkPageWaitsForTheDecideKey) {
  start();
  const auto* autoScript = pageScript(Trigger::AUTO, {line(Kind::COMMENT)});
  const auto* talkScript = pageScript(Trigger::TALK, {line(Kind::COMMENT)});
  Event& sign = event("Sign", {{autoScript, {}}});
  Event& guard = event("Guard", {{talkScript, {}}});
  // Both placements are captured together: the single lock line shows that only Sign started, and
  // that it did so before any frame ran.
  std::vector<std::string> out = stdoutOf([&] {
    place(sign, 6, 6);
    place(guard, 3, 5);
  });
  EXPECT_EQ(out, (std::vector<std::string>{"lock   : 1 / 11 Sign"}));
  EXPECT_EQ(runnerOf(autoScript->guId)->state(), State::Running);
  EXPECT_EQ(runnerOf(talkScript->guId)->state(), State::Stopped);
  // One frame ends the one-line script and releases its lock. The talk runner is still stopped
  // afterwards, as passing frames do not start it.
  out = stdoutOf([&] { frame(); });
  EXPECT_EQ(out, (std::vector<std::string>{"unlock : 0 / 12 Sign"}));
  EXPECT_EQ(runnerOf(talkScript->guId)->state(), State::Stopped);
  // The guard stands below the hero, who faces down.
  EXPECT_TRUE(engine().checkAndRunTalkableScript());
  EXPECT_EQ(runnerOf(talkScript->guId)->state(), State::Running);
}

TEST_F(EventPagesTest, APageChangeLetsAParallelScriptFinishItsLineAndATalkScriptRunToItsEnd) {
  start();
  waitKind(Kind::WAIT, 2);
  recordKind(Kind::COMMENT);
  const auto* parallel = pageScript(Trigger::PARALLEL, {line(Kind::WAIT), line(Kind::COMMENT)});
  const auto* talk = pageScript(Trigger::TALK, {line(Kind::WAIT), line(Kind::COMMENT)});
  const auto* other = pageScript(Trigger::TALK, {line(Kind::COMMENT)});
  // The two sheets ask for opposite states of switch 1, so exactly one of them fits at a time.
  // Talker's second sheet has no script, so its page change only retires a runner.
  Event& busy = event("Busy", {{parallel, {switchIs(1, false)}}, {other, {switchIs(1, true)}}});
  Event& talker = event("Talker", {{talk, {switchIs(1, false)}}, {nullptr, {switchIs(1, true)}}});
  auto busyChr = place(busy, 10, 10);
  place(talker, 3, 5);
  ASSERT_TRUE(engine().checkAndRunTalkableScript());
  step();
  EXPECT_EQ(recorded, (std::vector<std::string>{"WAIT@0", "WAIT@0"}));
  // Two scripts are running but the count is 1: the talk script locks the player and the parallel
  // one does not.
  EXPECT_EQ(scene().playerLocked(), 1);

  setSwitch(1, true);
  engine().checkAllEvent();
  // Both are still under their script GUIDs, because a page change only marks a running runner for
  // removal. Holding the pointers lets the test read their state after they leave the dictionary.
  auto oldParallel = runnerOf(parallel->guId);
  auto oldTalk = runnerOf(talk->guId);
  ASSERT_NE(oldParallel, nullptr);
  ASSERT_NE(oldTalk, nullptr);
  EXPECT_EQ(oldParallel->removeTrigger, Orvel::Field::ScriptRunner::RemoveTrigger::ON_COMPLETE_CURRENT_LINE);
  EXPECT_EQ(oldTalk->removeTrigger, Orvel::Field::ScriptRunner::RemoveTrigger::ON_EXIT);
  EXPECT_EQ(busyChr->currentPage, 1);
  for (int i = 0; i < 4; ++i) step();
  // The parallel one ended after its wait; the talk one ran its last line, then both left.
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "COMMENT@1"), 1) << ::testing::PrintToString(recorded);
  EXPECT_EQ(runnerOf(parallel->guId), nullptr);
  EXPECT_EQ(runnerOf(talk->guId), nullptr);
  EXPECT_EQ(scene().playerLocked(), 0);
  EXPECT_EQ(oldParallel->state(), State::Stopped);
  EXPECT_EQ(oldTalk->state(), State::Stopped);
}

TEST_F(EventPagesTest, SwitchingBackToAPageWhoseOldRunnerStillRunsRekeysTheOldOne) {
  start();
  waitKind(Kind::WAIT, 2);
  const auto* parallel = pageScript(Trigger::PARALLEL, {line(Kind::WAIT)});
  const auto* other = pageScript(Trigger::PARALLEL, {line(Kind::COMMENT)});
  Event& ev = event("Flip", {{parallel, {switchIs(1, false)}}, {other, {switchIs(1, true)}}});
  auto chr = place(ev, 10, 10);
  step();
  auto first = runnerOf(parallel->guId);
  setSwitch(1, true);
  // The WAIT runner is now retired but still on its line, so it keeps occupying its script's GUID
  // in the dictionary.
  engine().checkAllSheet(chr, false);
  setSwitch(1, false);
  // Sheet 0 fits again and needs that GUID for a fresh runner. The old runner is moved to another
  // key instead of being overwritten, so it can still finish.
  engine().checkAllSheet(chr, false);
  auto second = runnerOf(parallel->guId);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->state(), State::Running);
  EXPECT_NE(first->key, parallel->guId);
  EXPECT_EQ(runnerOf(first->key), first);
  EXPECT_EQ(first->state(), State::Running);
  // The other page's runner is still finishing its line too.
  EXPECT_EQ(scene().runnerDic.getList().size(), 3u);
  // The old one ends after its line and leaves under its new key; the new one stays.
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(runnerOf(first->key), nullptr);
  EXPECT_EQ(runnerOf(parallel->guId), second);
  EXPECT_EQ(scene().runnerDic.getList().size(), 1u);
}

TEST_F(EventPagesTest, TheWanderRunnerIsFinalizedWhenItsPageGoesAndKeyedFromTheSeed) {
  std::vector<Common::Guid> keys;
  for (int run = 0; run < 2; ++run) {
    start();
    // The only sheet needs switch 1 off, so turning the switch on leaves no page at all and
    // currentPage becomes -1.
    Event& ev = event("Walker", {{nullptr, {switchIs(1, false)}}});
    // Set before place(), because the page check in there reads the move type to make the wander
    // runner.
    ev.sheetList[0].moveType = Event::MoveType::RANDOM;
    auto chr = place(ev, 10, 10);
    ASSERT_FALSE(chr->moveScript.isEmpty());
    keys.push_back(chr->moveScript);
    auto wander = runnerOf(chr->moveScript);
    ASSERT_NE(wander, nullptr);
    EXPECT_EQ(wander->Trigger(), Trigger::PARALLEL_MV);
    EXPECT_EQ(wander->state(), State::Running);
    int cleanedUp = 0;
    // Counts clean-ups: the runner has to be finalized exactly once when its page goes, not merely
    // dropped from the dictionary.
    wander->addFinalizer(ScriptRunner::makeFinalizer([&cleanedUp] { ++cleanedUp; }));
    setSwitch(1, true);
    engine().checkAllSheet(chr, false);
    EXPECT_EQ(chr->currentPage, -1);
    EXPECT_EQ(cleanedUp, 1);
    EXPECT_TRUE(chr->moveScript.isEmpty());
    EXPECT_EQ(runnerOf(keys.back()), nullptr);
    // Drops this round's characters and scene before start() builds the next. The second round
    // needs switch 1 off again, or its page would not be chosen and there would be no wander key
    // to compare.
    scene().mapCharList.clear();
    scenes.clear();
  }
  // The same seed keys the wander runner alike.
  EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(EventPagesTest, TouchRunsTheNonSolidEventOfTheHerosCellAtTheHerosHeight) {
  start();
  const auto* solidTouch = pageScript(Trigger::HIT, {line(Kind::COMMENT)});
  const auto* ghostTouch = pageScript(Trigger::HIT, {line(Kind::COMMENT)});
  Event& solid = event("Solid", {{solidTouch, {}}});
  Event& ghost = event("Ghost", {{ghostTouch, {}}});
  place(solid, 3, 4);
  auto ghostChr = place(ghost, 3, 4);
  // Both events share the hero's cell and now differ only in this flag. It changed after place(),
  // so the table is rebuilt below.
  ghostChr->collidable = false;
  engine().updateEventHeightMap();
  recordKind(Kind::COMMENT);
  // A one-line script ends in its first step: the pages are checked and the lock is 0.
  EXPECT_FALSE(engine().checkAndRunCollisionScript(false));
  EXPECT_EQ(recorded, (std::vector<std::string>{"COMMENT@0"}));
  // Solid never started, so the one record above came from Ghost, although the answer was false.
  EXPECT_EQ(runnerOf(solidTouch->guId)->state(), State::Stopped);
  EXPECT_EQ(runnerOf(ghostTouch->guId)->isFinished(), true);
}

TEST_F(EventPagesTest, ATouchScriptThatGoesOnAnswersTrue) {
  start();
  waitKind(Kind::WAIT, 3);
  const auto* touch = pageScript(Trigger::HIT, {line(Kind::WAIT)});
  Event& ev = event("Trap", {{touch, {}}});
  auto chr = place(ev, 3, 4);
  // The wait outlasts the script's first step, so the lock is still held when runEvent() answers,
  // unlike with a one-line script.
  EXPECT_TRUE(engine().runEvent(chr.get()));
  EXPECT_EQ(runnerOf(touch->guId)->state(), State::Running);
  EXPECT_EQ(scene().playerLocked(), 1);
  // No touch runner: false.
  const auto* talk = pageScript(Trigger::TALK, {line(Kind::COMMENT)});
  // Trap's lock is still held here, so the answer depends on a touch runner of this character and
  // not on the lock alone.
  EXPECT_FALSE(engine().runEvent(place(event("Talk", {{talk, {}}}), 3, 4).get()));
}

TEST_F(EventPagesTest, AnEventOneUnitAboveTheHeroIsTouchedOnlyWhenItsScriptIgnoresHeight) {
  start();
  waitKind(Kind::WAIT, 3);
  const auto* plain = pageScript(Trigger::HIT, {line(Kind::WAIT)});
  const auto* ignoring = pageScript(Trigger::HIT, {line(Kind::WAIT)}, true);
  auto high = place(event("High", {{plain, {}}}), 3, 4, 1);
  auto ignores = place(event("Ignores", {{ignoring, {}}}), 5, 5, 1);
  const auto* nearScript = pageScript(Trigger::HIT, {line(Kind::WAIT)});
  auto near = place(event("Near", {{nearScript, {}}}), 6, 6, 0.9f);
  // runEvent() does not compare cells: Ignores on (5, 5) and Near on (6, 6) run although the hero
  // is on (3, 4). Height alone decides, and a difference of 1 is already too much while 0.9 is
  // not.
  EXPECT_FALSE(engine().runEvent(high.get()));
  EXPECT_TRUE(engine().runEvent(ignores.get()));
  EXPECT_TRUE(engine().runEvent(near.get()));
}

TEST_F(EventPagesTest, TalkStartsOnlyTheEventInTheHerosOwnCell) {
  start();
  ASSERT_EQ(scene().GetHero()->getDirection(), 1);
  const auto* ownTalk = pageScript(Trigger::TALK, {line(Kind::COMMENT)});
  const auto* ownTalk2 = pageScript(Trigger::TALK, {line(Kind::COMMENT)});
  const auto* facedTalk = pageScript(Trigger::TALK, {line(Kind::COMMENT)});
  auto own = place(event("Own", {{ownTalk, {}}}), 3, 4);
  own->collidable = false;
  place(event("Faced", {{facedTalk, {}}}), 3, 5);
  engine().updateEventHeightMap();
  // A second TALK runner of the same character starts with the first, in run order.
  auto extra = std::make_shared<ScriptRunner>(&scene(), own, ownTalk2, &table);
  // Added by hand because a page brings only one script runner.
  scene().runnerDic.Add(ownTalk2->guId, extra);
  EXPECT_TRUE(engine().checkAndRunTalkableScript());
  EXPECT_EQ(runnerOf(ownTalk->guId)->state(), State::Running);
  EXPECT_EQ(extra->state(), State::Running);
  // Faced stands on (3, 5), the cell the hero looks at. It would answer if the hero's own cell had
  // no talk event, as Guard does in the first test.
  EXPECT_EQ(runnerOf(facedTalk->guId)->state(), State::Stopped);
  // Each running talk script holds its own lock, so two scripts give 2.
  EXPECT_EQ(scene().playerLocked(), 2);
}

TEST_F(EventPagesTest, ACellEntryTouchesButAJumpOfTwoCellsDoesNot) {
  start();
  waitKind(Kind::WAIT, 100);
  const auto* touch = pageScript(Trigger::HIT, {line(Kind::WAIT)});
  auto trap = place(event("Trap", {{touch, {}}}), 5, 3);
  trap->collidable = false;
  engine().updateEventHeightMap();
  auto hero = scene().GetHero();
  bool encount = false, touched = false;
  // Cell (3, 3) by its centre. Moving to (5, 3) is a step of two cells, so it does not count as
  // entering, yet the last position still follows to (5.5, 3.5).
  engine().lastPlayerX = 3.5f;
  engine().lastPlayerZ = 3.5f;
  hero->setPosition(5, 3);
  engine().checkEncountAndRunNotCollidableEvent(encount, touched);
  EXPECT_FALSE(touched);
  EXPECT_FALSE(encount);
  EXPECT_EQ(runnerOf(touch->guId)->state(), State::Stopped);
  EXPECT_FLOAT_EQ(engine().lastPlayerX, 5.5f);
  EXPECT_FLOAT_EQ(engine().lastPlayerZ, 3.5f);
  // Back and forth one cell (a diagonal counts): the touch runs on entering.
  hero->setPosition(4, 4);
  // From (5, 3) to (4, 4) is one cell on each axis, but no event stands there. It also leaves the
  // last position next to the trap for the entry that follows.
  engine().checkEncountAndRunNotCollidableEvent(encount, touched);
  EXPECT_FALSE(touched);
  hero->setPosition(5, 3);
  engine().updateEventHeightMap();
  engine().checkEncountAndRunNotCollidableEvent(encount, touched);
  EXPECT_TRUE(touched);
  EXPECT_FALSE(encount);
  EXPECT_EQ(runnerOf(touch->guId)->state(), State::Running);
}

TEST_F(EventPagesTest, AnEventThatAScriptMovedTouchesTheHeroFromItsCellOrTheFacedOne) {
  start();
  waitKind(Kind::WAIT, 3);
  const auto* fromEvent = pageScript(Trigger::HIT_FROM_EV, {line(Kind::WAIT)});
  auto walker = place(event("Walker", {{fromEvent, {}}}), 3, 5);
  // Below the hero: found from the hero's cell looking down (1), not from its own cell (-1).
  EXPECT_FALSE(engine().checkAndRunCollisionScriptFromEvent(walker.get(), -1));
  EXPECT_EQ(runnerOf(fromEvent->guId)->state(), State::Stopped);
  EXPECT_TRUE(engine().checkAndRunCollisionScriptFromEvent(walker.get(), 1));
  EXPECT_EQ(runnerOf(fromEvent->guId)->state(), State::Running);
  // A character without an event record starts nothing.
  EXPECT_FALSE(engine().checkAndRunCollisionScriptFromEvent(scene().GetHero().get(), -1));
}

}  // namespace
}  // namespace script_test
