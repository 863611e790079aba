// The map's events and the common events through the player, on fixture games written with
// the project's record writers: the pages shown in --state, the lock trace of an AUTO page on
// standard output, one log line for a placement whose event is gone, and blocking and
// parallel runners that keep the lock word from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "data/script_builder.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using Orvel::Common::ScriptBuilder;
using testing_support::JsonValue;
using Event = Orvel::Common::Rom::Event;
using Trigger = Orvel::Common::Rom::Script::Trigger;

// The fixed frame time makes a frame number stand for the same moment in each run, so a test can
// pick its --state frames in advance. SDL's offscreen and dummy drivers let the player run without
// a display or a sound device.
testing_support::ToolRun player(const std::string& game, const std::string& args) {
  return testing_support::runTool("orvel-player", "--game " + game + " --fixed-dt 0.0166667 " + args,
                                  "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
}

// Text that does not parse is printed as a non-fatal failure and gives an empty value, so the
// caller goes on to its own checks; gtest's ASSERT macros cannot be used in a function that
// returns a value.
JsonValue readState(const std::string& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto v = testing_support::parseJson(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : JsonValue{};
}

Event::Condition switchOff(int index) {
  Event::Condition c;
  c.type = Event::Condition::Type::COND_TYPE_SWITCH;
  c.index = index;
  c.option = 1;
  return c;
}

TEST(FieldEvents, PagesCommonEventsTheAutoLockTraceAndAMissingEventThroughThePlayer) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  auto& town = game.addMap("Town", 8, 6);
  // Neither page has a condition, so both qualify; the expected page 1 shows that the later one
  // wins over page 0.
  auto twice = game.addEvent("Twice", town, 2, 1);
  twice.page(nullptr, "first");
  twice.page(nullptr, "second");
  auto switchEvent = game.addEvent("SwitchOff", town, 4, 1);
  switchEvent.page(nullptr, "first");
  // Page 0 has no condition and is the fallback: the state would show 0 instead of 1 if this
  // condition did not hold in a new game.
  switchEvent.page(nullptr, "while 5 is off").condList = {switchOff(5)};
  ScriptBuilder comment(Trigger::AUTO);
  comment.add("COMMENT", "once");
  game.addEvent("Auto", town, 6, 1).page(game.addScript(comment));
  // This record is only placed on the map and never added to the game, so its placement points at
  // a guid without an event. It is placed before "After" so that loading has to get past it.
  Event deleted;
  deleted.name = "Deleted";
  testing_support::FixtureGame::place(town, deleted, 1, 4);
  game.addEvent("After", town, 5, 4).page(nullptr);
  ScriptBuilder common(Trigger::PARALLEL);
  common.add("COMMENT", "beside play");
  auto commonEvent = game.addEvent("Common");
  commonEvent.page(game.addScript(common));
  // A common event has no placement; listing its guid in the settings is what ties it to the game.
  game.settings().commonEvents = {commonEvent.record().guId};
  game.write(dir.path() / "game");

  const std::string state = dir.file("state.json");
  auto r = player((dir.path() / "game").string(),
                  "--frames 10 --save-dir " + dir.path().string() + " --state 9:" + state + " /SkipTitle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  JsonValue s = readState(state);
  std::map<std::string, const JsonValue*> events;
  // The pointers refer into s, which has to outlive the map. Events of equal name would collapse
  // into one entry, so the count below relies on distinct names.
  for (const JsonValue& e : s["field"]["events"].items) events[e["name"].text] = &e;
  // Twice, SwitchOff, Auto, After and Common make five; the deleted event gets no entry.
  ASSERT_EQ(events.size(), 5u) << r.out;
  EXPECT_EQ((*events["Twice"])["page"].number, 1);
  EXPECT_EQ((*events["SwitchOff"])["page"].number, 1);
  EXPECT_EQ((*events["Auto"])["page"].number, 0);
  EXPECT_EQ((*events["After"])["page"].number, 0);
  EXPECT_EQ((*events["After"])["x"].number, 5);
  EXPECT_TRUE((*events["After"])["collidable"].boolean);
  EXPECT_FALSE((*events["After"])["expand"].boolean);
  EXPECT_TRUE((*events["Common"])["common"].boolean);
  EXPECT_EQ(s["field"]["lock"].number, 0);
  // The AUTO page ran once to its end; the common event's parallel runner goes on.
  const JsonValue& scripts = s["scripts"];
  // A runner that has stopped is still listed, so the finished AUTO page counts here beside the
  // parallel one. The indexing below needs both entries.
  ASSERT_EQ(scripts.items.size(), 2u);
  EXPECT_EQ(scripts.items[0]["kind"].text, "PARALLEL");
  EXPECT_EQ(scripts.items[0]["state"].text, "Running");
  EXPECT_EQ(scripts.items[1]["kind"].text, "AUTO");
  EXPECT_EQ(scripts.items[1]["state"].text, "Stopped");

  EXPECT_NE(r.out.find("lock   : 1 / 11 Auto\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("unlock : 0 / 12 Auto\n"), std::string::npos) << r.out;
  // One line names the missing event; the placement after it is loaded all the same.
  EXPECT_NE(r.err.find(deleted.guId.ToString()), std::string::npos) << r.err;
  // Counting line ends proves that the missing event's line is the whole error output.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(FieldEvents, AnAutoRepeatAndAParallelEventKeepTheLockWordAndRunOverFrames) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  auto& town = game.addMap("Town", 8, 6);
  ScriptBuilder repeat(Trigger::AUTO_REPEAT);
  repeat.add("COMMENT", "again");
  game.addEvent("Repeat", town, 3, 3).page(game.addScript(repeat));
  ScriptBuilder parallel(Trigger::PARALLEL);
  parallel.add("COMMENT", "beside");
  game.addEvent("Parallel", town, 5, 3).page(game.addScript(parallel));
  game.write(dir.path() / "game");

  const std::string a = dir.file("a.json"), b = dir.file("b.json");
  auto r = player((dir.path() / "game").string(), "--frames 10 --save-dir " + dir.path().string() + " --state 6:" + a +
                                                      " --state 9:" + b + " /SkipTitle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Equal results in frames 6 and 9 show a lasting state: the repeating page holds the lock at 1,
  // and the parallel runner adds nothing to it, or the word would be 2.
  for (const std::string& path : {a, b}) {
    JsonValue s = readState(path);
    EXPECT_EQ(s["field"]["lock"].number, 1) << path;
    const JsonValue& scripts = s["scripts"];
    ASSERT_EQ(scripts.items.size(), 2u) << path;
    EXPECT_EQ(scripts.items[0]["kind"].text, "AUTO_REPEAT");
    EXPECT_EQ(scripts.items[1]["kind"].text, "PARALLEL");
    for (const JsonValue& entry : scripts.items) EXPECT_EQ(entry["state"].text, "Running") << path;
  }
}

}  // namespace
