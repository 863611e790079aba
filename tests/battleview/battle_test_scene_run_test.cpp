// The battle-test scene in the real player: "/BattleTest" with a payload runs
// battle after battle with the given party and monsters; without one, no battle
// starts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

// SDL gets an offscreen video driver and a dummy audio driver, so the player runs on a machine
// with no display or sound device.
const std::string kEnv = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";

// SetUp writes a small game to the temporary directory, and play runs the player on it as a
// separate process. The tests see nothing of that process but its exit code, its output and the
// JSON state files.
class BattleTestRun : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    for (const char *name : {"Aria", "Bram"}) {
      auto &hero = game.addHero(name);
      hero.battleCommandList = {attack.guId};
      heroes.push_back(hero.guId.ToString());
    }
    // One hit point lets a single hit end the battle, while an attack of 40 has to hurt a level 5
    // hero without felling the party.
    auto &weak = game.addRecord<Rom::Monster>("Weak");
    weak.hitpoint = 1;
    weak.attack = 40;
    weak.speed = 200;
    weak.actionList.emplace_back();  // attacks, first: the heroes are hurt before the win
    weakGuid = weak.guId.ToString();
    auto &strong = game.addRecord<Rom::Monster>("Strong");
    strong.hitpoint = 99999;
    strong.attack = 5000;
    strong.speed = 200;
    strong.actionList.emplace_back();
    strongGuid = strong.guId.ToString();
    auto &map = game.addMap("Field", 4, 4);
    mapGuid = map.guId.ToString();
    // The records go to disk last, because the player reads the written game and not these
    // objects.
    game.write(dir.path() / "game");
  }

  // Commas part the map, the party and the monster, and a semicolon parts the two heroes. The
  // single quotes hold the whole text, blanks included, together as one argument.
  std::string payload(const std::string &monster) const {
    return "'/BattleTest " + mapGuid + ",GUID:" + heroes[0] + " Level:5;GUID:" + heroes[1] +
           " Level:5,GUID:" + monster + "'";
  }

  // Runs the player for frames with Return pressed at the given frames; the
  // state after each of stateFrames.
  std::vector<JsonValue> play(const std::string &arg, int frames, const std::vector<int> &presses,
                              const std::vector<int> &stateFrames, testing_support::ToolRun *out = nullptr) {
    std::ofstream keys(dir.file("keys.txt"));
    // Each press is released one frame later, so a press at 100 gives a down at 100 and an up at
    // 101. Presses therefore need to be at least two frames apart to count as separate ones.
    for (int f : presses) keys << f << " key down Return\n" << f + 1 << " key up Return\n";
    // Closing flushes the text to disk before the player opens the file.
    keys.close();
    // A fixed step of a sixtieth of a second and a fixed seed make a run repeatable, which the
    // frame numbers in the tests depend on.
    std::string args = "--game " + (dir.path() / "game").string() + " --battle-tape " + tape() +
                       " --fixed-dt 0.0166667 --seed 3 --frames " + std::to_string(frames) + " --input " +
                       dir.file("keys.txt");
    for (int f : stateFrames)
      args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    const testing_support::ToolRun r = testing_support::runTool("orvel-player", args + " " + arg, kEnv);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (out) *out = r;
    std::vector<JsonValue> states;
    for (int f : stateFrames) {
      std::ifstream in(dir.file("s" + std::to_string(f) + ".json"));
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A state that does not parse is stored as an empty value, so that states[i] still belongs
      // to stateFrames[i].
      auto parsed = testing_support::parseJson(text);
      EXPECT_TRUE(parsed) << "frame " << f << ": " << text;
      states.push_back(parsed ? *parsed : JsonValue{});
    }
    return states;
  }

  // The heroes attack the first standing monster every turn.
  std::string tape() {
    std::ofstream(dir.file("empty.tape")) << "";
    return dir.file("empty.tape");
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  std::vector<std::string> heroes;
  std::string weakGuid, strongGuid, mapGuid;
};

// Every nth frame from first to last.
std::vector<int> every(int first, int last, int step) {
  std::vector<int> out;
  for (int f = first; f <= last; f += step) out.push_back(f);
  return out;
}

// The result points into state and is valid only as long as state is. It is null when no battler
// has the key, for example while no battle is shown.
const JsonValue *heroOf(const JsonValue &state, const std::string &key) {
  for (const JsonValue &b : state["battle"]["battlers"].items)
    if (b["key"].text == key) return &b;
  return nullptr;
}

TEST_F(BattleTestRun, AWonBattleIsFollowedByAnotherWithThePartyRestored) {
  const std::vector<int> frames = every(10, 1490, 10);
  // 149 states are sampled ten frames apart, with a Return press every 20 frames from 100 on to
  // carry the battle along.
  const std::vector<JsonValue> states = play(payload(weakGuid), 1500, every(100, 1500, 20), frames);
  ASSERT_EQ(states.size(), frames.size());
  bool hurt = false, won = false;
  // The size of the list stands for "not found yet".
  size_t second = states.size();
  for (size_t i = 0; i < states.size(); ++i) {
    const JsonValue &s = states[i];
    EXPECT_EQ(s["scene"].text, "BATTLE_TEST");
    const int battles = static_cast<int>(s["battleTest"]["battles"].number);
    EXPECT_FALSE(s["battleTest"]["gameover"].boolean);
    // Only the first battle may set the two flags, or a later one could hide that the first left
    // the party unhurt.
    if (battles == 1) {
      for (const char *k : {"h0", "h1"})
        if (const JsonValue *h = heroOf(s, k); h && (*h)["hp"].number < (*h)["maxHp"].number) hurt = true;
      if (s["battle"]["result"].text == "Win") won = true;
    }
    if (battles == 2 && second == states.size()) second = i;
  }
  EXPECT_TRUE(hurt) << "the monster acts first and hurts a hero";
  EXPECT_TRUE(won);
  ASSERT_LT(second, states.size()) << "no second battle";
  const JsonValue &s = states[second];
  // Samples are ten frames apart, so this one falls at most nine frames after the second battle
  // began, before a new hit could blur the check of the restored values.
  EXPECT_EQ(s["battle"]["result"].text, "NonFinish");
  for (const char *k : {"h0", "h1"}) {
    const JsonValue *h = heroOf(s, k);
    ASSERT_NE(h, nullptr) << k;
    EXPECT_EQ((*h)["hp"].number, (*h)["maxHp"].number) << k;
    EXPECT_EQ((*h)["mp"].number, (*h)["maxMp"].number) << k;
    EXPECT_EQ((*h)["ailments"].number, 0) << k;
  }
  EXPECT_EQ(s["battleTest"]["monsters"].items.size(), 1u);
  EXPECT_EQ(s["battleTest"]["monsters"][0].text, weakGuid);
  EXPECT_TRUE(s["battleTest"]["layout"].isNull()) << "a 2D battle takes no layout";
  EXPECT_EQ(s["battleTest"]["bgm"].text, states[0]["battleTest"]["bgm"].text);
}

TEST_F(BattleTestRun, AfterADefeatTheNextBattleWaitsForDecide) {
  // The heroes fall in the first turn; decide is first pressed at frame 1500.
  const std::vector<JsonValue> states = play(payload(strongGuid), 1502, {1500}, {1000, 1499, 1501});
  ASSERT_EQ(states.size(), 3u);
  for (const JsonValue *s : {&states[0], &states[1]}) {
    EXPECT_TRUE((*s)["battleTest"]["gameover"].boolean);
    EXPECT_EQ((*s)["battleTest"]["battles"].number, 1);
    EXPECT_EQ((*s)["battle"]["result"].text, "Lose_GameOver");
  }
  EXPECT_FALSE(states[2]["battleTest"]["gameover"].boolean);
  EXPECT_EQ(states[2]["battleTest"]["battles"].number, 2);
  EXPECT_EQ(states[2]["battle"]["result"].text, "NonFinish");
}

TEST_F(BattleTestRun, WithoutAPayloadNoBattleStarts) {
  testing_support::ToolRun r;
  // The presses at 30 and 60 show that decide does not start a battle either.
  const std::vector<JsonValue> states = play("/BattleTest", 120, {30, 60}, {119}, &r);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]["scene"].text, "BATTLE_TEST");
  EXPECT_EQ(states[0]["battleTest"]["battles"].number, 0);
  EXPECT_TRUE(states[0]["battle"].isNull());
  const std::string line = "BattleTest: the battle setting gives no monster; no battle starts";
  const size_t at = r.err.find(line);
  EXPECT_NE(at, std::string::npos) << r.err;
  // The second search starts one character past the first hit. If there was no hit, at + 1 wraps
  // to 0 and the search fails again, so only the check above reports it.
  EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << "one line only";
}

}  // namespace
