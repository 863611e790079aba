// The player on a fixture game whose start map holds an AUTO event: its script sets
// switches, variables, money and items and then waits 60 frames. The state report shows the
// values and the runner waiting with the lock word held, then the runner stopped and the
// lock word 0.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/item.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

using testing_support::readState;

// The entry of that event in a list of {event, index, value} objects, or null.
const JsonValue* localEntry(const JsonValue& list, const std::string& event, int index) {
  // The result points into the list passed in, so it is valid only while that report is alive; the
  // first entry matching both event and index wins.
  for (const JsonValue& e : list.items)
    if (e["event"].text == event && e["index"].number == index) return &e["value"];
  // Null lets a caller tell an entry that was not recorded from one holding false or 0.
  return nullptr;
}

TEST(PlayerScript, AnAutoEventSetsThePlayStateAndWaits) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Map& field = game.addMap("Field", 8, 8);
  auto& potion = game.addRecord<Rom::Item>("Potion");
  ScriptBuilder setter(Rom::Script::Trigger::AUTO);
  // The two switch indices take different paths: 5 shows up in the shared Switches list, while
  // 65536 is kept under this event's guid in LocalSwitches.
  setter.add("SWITCH", 5, 0)
      .add("SWITCH", 65536, 0)
      .add("VARIABLE", 0, 3, 0, 42, 0)
      .add("VARIABLE", 0, 3, 0, 8, 3)       // times 8
      .add("VARIABLE", 0, 65537, 0, -7, 0)  // the event's own
      .add("MONEY", 0, 1234, 0)
      .add("ITEM", potion.guId, 0, 3, 1)
      .add("WAIT", 1000, 1);  // 60 frames
  auto entry = game.addEvent("Setter", field, 2, 2);
  entry.page(game.addScript(setter));
  const std::string event = entry.record().guId.ToString();
  game.write(dir.path() / "game");

  // The fixed step makes 60 frames last about one second whatever the machine's speed. A wait
  // under way at frame 20 is over by about frame 80, so the report at 95 has some 15 frames to
  // spare.
  const auto run = testing_support::runTool(
      "orvel-player",
      "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --frames 100 --state 20:" +
          dir.file("waiting.json") + " --state 95:" + dir.file("done.json") + " /SkipTitle",
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("lock   : 1 / 11 Setter"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("unlock : 0 / 12 Setter"), std::string::npos) << run.out;

  // The values are set before WAIT, so both reports must agree on them: they are in place during
  // the wait and unchanged after the script stops.
  for (const char* file : {"waiting.json", "done.json"}) {
    const JsonValue state = readState(dir.file(file));
    const JsonValue& system = state["play"]["system"];
    EXPECT_TRUE(system["Switches"][5].boolean) << file;
    // The neighbour of switch 5 stays off, which would catch an index shifted by one.
    EXPECT_FALSE(system["Switches"][4].boolean) << file;
    // 42 is stored first and then multiplied by 8, giving 336; the two commands must run in script
    // order.
    EXPECT_EQ(system["Variables"][3].number, 336) << file;
    const JsonValue* local = localEntry(system["LocalSwitches"], event, 65536);
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(local, nullptr) << file;
    EXPECT_TRUE(local->boolean) << file;
    local = localEntry(system["LocalVariables"], event, 65537);
    ASSERT_NE(local, nullptr) << file;
    EXPECT_EQ(local->number, -7) << file;
    const JsonValue& party = state["play"]["party"];
    EXPECT_EQ(party["money"].number, 1234) << file;
    ASSERT_EQ(party["items"].items.size(), 1u) << file;
    EXPECT_EQ(party["items"][0]["item"].text, potion.guId.ToString()) << file;
    EXPECT_EQ(party["items"][0]["num"].number, 3) << file;
  }

  const JsonValue waiting = readState(dir.file("waiting.json"));
  EXPECT_EQ(waiting["field"]["lock"].number, 1);
  ASSERT_EQ(waiting["scripts"].items.size(), 1u);
  EXPECT_EQ(waiting["scripts"][0]["event"].text, event);
  EXPECT_EQ(waiting["scripts"][0]["state"].text, "Running");
  EXPECT_TRUE(waiting["scripts"][0]["waiting"].boolean);
  EXPECT_EQ(waiting["scripts"][0]["command"].text, "WAIT");

  const JsonValue done = readState(dir.file("done.json"));
  EXPECT_EQ(done["field"]["lock"].number, 0);
  // The runner stays listed after its script ends, so the count is still 1 and its state can be
  // read.
  ASSERT_EQ(done["scripts"].items.size(), 1u);
  EXPECT_EQ(done["scripts"][0]["state"].text, "Stopped");
  EXPECT_FALSE(done["scripts"][0]["waiting"].boolean);
}

}  // namespace
