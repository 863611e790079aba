// A battle of the bundled demo game through the player, with --battle-tape, a seed, a fixed
// frame time and scripted walking into the village's encounters: the battle waits in its
// start state while the field's notice is shown, then reaches turn 1's acting order with the
// tape's commands and the monsters' commands and targets, the same on every run. With an
// empty tape the heroes attack until they win; Return closes the result and the field takes
// the rewards. The game is played without its opening and with the whole cast of four heroes
// from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_variant.h"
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
  // The states of frames at, after walking right and left with the tape, then the keys.
  std::vector<JsonValue> run(const std::vector<int>& at, const std::string& tape = "1 0 guard\n1 1 attack m1\n",
                             const std::string& keys = "") {
    std::ofstream(dir.file("battle.tape")) << tape;
    // Back and forth twice: with seed 7 the map change draws 27 steps to the first encounter.
    std::ofstream(dir.file("keys.txt")) << "10 key down Right\n130 key up Right\n131 key down Left\n251 key up Left\n"
                                           "252 key down Right\n372 key up Right\n373 key down Left\n493 key up Left\n"
                                        << keys;
    std::string args = "--game " + game + " --battle-tape " + dir.file("battle.tape") +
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
  const std::string game = demo_variant::write(dir.path() / "game", {.withoutOpening = true, .fourHeroes = true});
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

// Seed 7 meets two Moss Jellies (18 HP, defense 2, evasion 0, exp 3, money 4 each). Aria
// (speed 11) acts first: power 12 and the Bronze Sword's 8 make Attack 20, and the sword's
// dexterity 90 lands a hit when the roll of 0..9999 is below (100 - 0) x 90.
TEST_F(DemoBattleTape, AnEmptyTapeWinsTheFirstBattleAndTheFieldTakesTheRewards) {
  // Frame 400 is on the field before the encounter; then every 10th frame of the battle,
  // every frame of the result screen's reveal, the closing and the field again.
  std::vector<int> at = {400};
  for (int f = 440; f < 1640; f += 10) at.push_back(f);
  const std::size_t resultFrom = at.size();
  for (int f = 1640; f <= 1740; ++f) at.push_back(f);
  const int closing = 1750, end = 2000;
  at.push_back(closing);
  at.push_back(end);
  // Return while the result shows (from about frame 1680), then a few more on the map.
  std::string keys;
  for (int f : {1700, 1750, 1800, 1850})
    keys += std::to_string(f) + " key down Return\n" + std::to_string(f + 2) + " key up Return\n";
  const std::vector<JsonValue> s = run(at, "", keys);

  // The result screen, with R the frame in which state 35 hands over to 36: the window is
  // full size with its title at R + 8, the experience at R + 18, the money at R + 28, the
  // items at R + 38; 6 points without a level-up are counted by R + 45, with the close button.
  std::size_t handover = 0;
  for (std::size_t i = resultFrom; i < resultFrom + 101 && !handover; ++i)
    if (!s[i]["battle"].isNull() && s[i]["battle"]["state"].number == 36) handover = i;
  ASSERT_NE(handover, 0u) << "no result screen between 1640 and 1740";
  ASSERT_LT(handover + 45, resultFrom + 101);
  const auto screen = [&](std::size_t i) -> const JsonValue& { return s[i]["battle"]["resultScreen"]; };
  EXPECT_EQ(screen(handover)["state"].text, "WindowOpen");
  EXPECT_TRUE(screen(handover)["flags"].isNull());
  EXPECT_EQ(screen(handover + 7)["state"].text, "WindowOpen");
  const struct {
    int after;
    const char* state;
    int flags;
  } reveals[] = {{8, "Exp", 1},      {17, "Exp", 1},     {18, "Money", 3},    {28, "Item", 7},
                 {38, "AddExp", 15}, {44, "AddExp", 15}, {45, "End", 15 | 32}};
  for (const auto& e : reveals) {
    EXPECT_EQ(screen(handover + static_cast<std::size_t>(e.after))["state"].text, e.state) << "R + " << e.after;
    EXPECT_EQ(screen(handover + static_cast<std::size_t>(e.after))["flags"].number, e.flags) << "R + " << e.after;
  }
  const JsonValue& shown = screen(handover + 45);
  EXPECT_EQ(shown["exp"].number, 6);
  EXPECT_EQ(shown["countupExp"].number, 6);
  EXPECT_EQ(shown["money"].number, 8);

  // Turn 1's first hit.
  const JsonValue* first = nullptr;
  for (std::size_t i = 0; i + 2 < s.size() && !first; ++i)
    if (!s[i]["battle"].isNull() && !s[i]["battle"]["hits"].items.empty()) first = &s[i];
  ASSERT_NE(first, nullptr) << "no hit by frame 700";
  const JsonValue& battle = (*first)["battle"];
  EXPECT_EQ(battle["turn"].number, 1);
  const JsonValue& hit = battle["hits"][0];
  EXPECT_EQ(hit["actor"].text, "h0");
  EXPECT_EQ(hit["target"].text, "m1");
  EXPECT_FALSE(hit["miss"].boolean);
  EXPECT_FALSE(hit["critical"].boolean);
  EXPECT_LT(hit["hitRoll"].number, 9000);
  const JsonValue* aria = nullptr;
  const JsonValue* jelly = nullptr;
  for (const JsonValue& b : battle["battlers"].items) {
    if (b["key"].text == "h0") aria = &b;
    if (b["key"].text == "m1") jelly = &b;
  }
  ASSERT_TRUE(aria && jelly);
  EXPECT_EQ((*aria)["name"].text, "Aria");
  EXPECT_EQ((*aria)["attack"].number, 20);
  EXPECT_EQ((*aria)["dexterity"].number, 90);
  EXPECT_EQ((*jelly)["name"].text, "Moss Jelly");
  EXPECT_EQ((*jelly)["defense"].number, 2);
  // 20 / 2.5 - 2 / 4 = 7.5, times 1 - r / 10 for the spread roll r: 7 for r up to 2/3, else 6.
  const double r = hit["spread"].number;
  ASSERT_GE(r, 0);
  ASSERT_LT(r, 1);
  const int byHand = r <= 2.0 / 3 ? 7 : 6;
  EXPECT_EQ(hit["damage"].number, byHand) << "spread " << r;
  EXPECT_EQ(hit["popups"][0]["text"].text, std::to_string(byHand));
  EXPECT_EQ((*jelly)["hp"].number, 18 - byHand);
  char roll[32];
  const auto printed = std::to_chars(roll, roll + sizeof roll, r);
  const auto tool = testing_support::runTool(
      "orvel-battle", "damage --game " + kDemo + " --attacker hero=Aria --target 'monster=Moss Jelly' --roll " +
                          std::string(roll, printed.ptr));
  ASSERT_EQ(tool.exitCode, 0) << tool.err;
  const auto damage = testing_support::parseJson(tool.out);
  ASSERT_TRUE(damage) << tool.out;
  EXPECT_EQ((*damage)["damage"].number, byHand);

  // From the notice to the field again the battle passes its states in order (each of these
  // waits long enough to be seen every 10 frames).
  const std::vector<std::string> phases = {
      "StartFadeIn",       "BattleStart",       "DisplayMessageText", "DisplayCommandEffect",
      "DisplayDamageText", "FadeMonsterImage1", "BattleFinishCheck1", "Result",
      "FinishFadeOut",     "FinishFadeIn"};
  std::vector<std::string> seen;
  double lastTurn = 0;
  for (const JsonValue& state : s) {
    const JsonValue* battle = state.get("battle");
    if (!battle || battle->isNull() || !(*battle)["playing"].boolean) continue;
    EXPECT_GE((*battle)["turn"].number, lastTurn);
    lastTurn = (*battle)["turn"].number;
    const std::string name = (*battle)["stateName"].text;
    if (std::find(phases.begin(), phases.end(), name) != phases.end() &&
        std::find(seen.begin(), seen.end(), name) == seen.end())
      seen.push_back(name);
  }
  EXPECT_EQ(seen, phases);

  // The closing fade: the heroes as the battle leaves them.
  const JsonValue& closingBattle = s[s.size() - 2]["battle"];
  ASSERT_FALSE(closingBattle.isNull());
  EXPECT_EQ(closingBattle["result"].text, "Win");
  std::vector<double> hp;
  for (const JsonValue& b : closingBattle["battlers"].items)
    if (b["side"].text == "hero") hp.push_back(b["hp"].number);
  // Two Moss Jellies: 3 + 3 experience, 4 + 4 money.
  EXPECT_EQ(closingBattle["rewards"]["exp"].number, 6);
  EXPECT_EQ(closingBattle["rewards"]["money"].number, 8);

  // Back on the map with the rewards.
  const JsonValue& after = s.back();
  EXPECT_EQ(after["scene"].text, "MAP");
  ASSERT_FALSE(after["battle"].isNull());
  EXPECT_EQ(after["battle"]["result"].text, "Win");
  EXPECT_FALSE(after["battle"]["playing"].boolean);
  EXPECT_EQ(after["field"]["lock"].number, 0);
  const JsonValue& before = s[1]["play"]["party"];
  const JsonValue& party = after["play"]["party"];
  // What the screen showed is what the field gave: levels, skills and the drops in the bag.
  ASSERT_EQ(shown["heroes"].items.size(), party["members"].items.size());
  for (std::size_t i = 0; i < shown["heroes"].items.size(); ++i) {
    const JsonValue& h = shown["heroes"][i];
    EXPECT_EQ(h["level"].number, party["members"][i]["level"].number) << i;
    EXPECT_TRUE(h["learnSkills"].items.empty()) << i;
    EXPECT_EQ(party["members"][i]["skills"].items.size(), before["members"][i]["skills"].items.size()) << i;
  }
  for (const JsonValue& item : shown["items"].items) {
    EXPECT_TRUE(item["added"].boolean) << item["name"].text;
    int held = 0;
    for (const JsonValue& stack : party["items"].items)
      if (stack["item"].text == item["guid"].text) held = static_cast<int>(stack["num"].number);
    int had = 0;
    for (const JsonValue& stack : before["items"].items)
      if (stack["item"].text == item["guid"].text) had = static_cast<int>(stack["num"].number);
    EXPECT_EQ(held, had + item["count"].number) << item["name"].text;
  }
  // The field's music is back.
  ASSERT_FALSE(s.front()["audio"]["bgm"].isNull());
  EXPECT_EQ(after["audio"]["bgm"]["guid"].text, s.front()["audio"]["bgm"]["guid"].text);
  EXPECT_EQ(party["money"].number, before["money"].number + 8);
  ASSERT_EQ(party["members"].items.size(), hp.size());
  for (std::size_t i = 0; i < hp.size(); ++i) {
    const JsonValue& m = party["members"][i];
    EXPECT_EQ(m["hitpoint"].number, hp[i]) << i;
    const bool down = static_cast<int>(m["statusAilments"].number) & 32;
    EXPECT_EQ(m["exp"].number, before["members"][i]["exp"].number + (down ? 0 : 6)) << i;
  }
}

}  // namespace
