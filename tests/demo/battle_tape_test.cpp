// A battle of the bundled demo game through the player, with --battle-tape, a seed, a fixed
// frame time and scripted walking into the village's encounters: the battle waits in its
// start state while the field's notice is shown, then reaches turn 1's acting order with the
// tape's commands and the monsters' commands and targets, the same on every run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

const std::string kDemo = std::string(ORVEL_BINARY_DIR) + "/demo-game";

using testing_support::readState;

class DemoBattleTape : public ::testing::Test {
 protected:
  // The states of frames at, after walking right and left with the tape.
  std::vector<JsonValue> run(const std::vector<int>& at) {
    std::ofstream(dir.file("battle.tape")) << "1 0 guard\n1 1 attack m1\n";
    // Back and forth twice: with seed 7 the map change draws 27 steps to the first encounter.
    std::ofstream(dir.file("keys.txt")) << "10 key down Right\n130 key up Right\n131 key down Left\n251 key up Left\n"
                                           "252 key down Right\n372 key up Right\n373 key down Left\n493 key up Left\n";
    std::string args = "--game " + kDemo + " --battle-tape " + dir.file("battle.tape") +
                       " --seed 7 --fixed-dt 0.0166667 --frames " + std::to_string(at.back() + 1) + " --save-dir " +
                       dir.path().string() + " --input " + dir.file("keys.txt");
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    const auto r = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                            "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }

  // "key command targets..." of every battler.
  static std::vector<std::string> choices(const JsonValue& battle) {
    std::vector<std::string> out;
    for (const JsonValue& b : battle["battlers"].items) {
      std::string line = b["key"].text + " " + b["command"].text;
      for (const JsonValue& t : b["targets"].items) line += " " + t.text;
      out.push_back(line);
    }
    return out;
  }

  testing_support::TempDir dir;
};

TEST_F(DemoBattleTape, TheNoticeHoldsTheStartThenTurnOneIsChosen) {
  const std::vector<int> at = {480, 500, 520, 540, 620};
  std::vector<std::vector<std::string>> runs;
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<JsonValue> s = run(at);
    bool heldByNotice = false;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
      const JsonValue* battle = s[i].get("battle");
      if (!battle || battle->isNull() || (*battle)["state"].number != 3) continue;
      for (const JsonValue& w : s[i]["windows"].items)
        if (w["kind"].text == "ToastWindow") heldByNotice = true;
    }
    EXPECT_TRUE(heldByNotice) << "state 3 while the battle-start notice is listed";
    const JsonValue& battle = s.back()["battle"];
    ASSERT_FALSE(battle.isNull());
    // Turn 1's actions have begun (state 14 on), with the choices still held.
    EXPECT_GE(battle["state"].number, 14);
    EXPECT_EQ(battle["turn"].number, 1);
    const std::vector<std::string> c = choices(battle);
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0], "h0 Guard h0");
    EXPECT_EQ(c[1], "h1 Attack m1");
    for (const std::string& line : c) EXPECT_EQ(line.find("Undecided"), std::string::npos) << line;
    runs.push_back(c);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
