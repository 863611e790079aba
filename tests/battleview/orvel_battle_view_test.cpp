// orvel-battle on a seeded, taped demo battle of three heroes (Aria poisoned) against five
// monsters on the meadow, at a frame step of 1.0: what the state report shows of the 2D view
// (each battler's place, rectangle, points, icons, panel and face; the two battle effects and
// the fades), the timeline's fades and effects on their frames, the same JSON with and
// without screenshots, and the pictures of the battle at 960 x 540 and 1024 x 768.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

const char* const kMeadow = "3ec7d4cd-6fba-5c0e-b98e-18ddeffb034a";
const std::string kDemo = std::string(ORVEL_BINARY_DIR) + "/demo-game";
// A first Moss Jelly that falls to one blow; Aria falls to her poison at the end of her turn.
const std::string kBattle =
    "--seed 3 --hero Aria,ailments=1,hp=3 --hero Bram --hero Cael --monster \"Moss Jelly,hp=5\" "
    "--monster \"Cave Bat\" --monster \"Moss Jelly\" --monster Goblin --monster \"Moss Jelly\" "
    "--bg " +
    std::string(kMeadow);

class OrvelBattleView : public ::testing::Test {
 protected:
  testing_support::ToolRun run(const std::string& args) {
    // 0.016666667 s is 1.0 exactly in the 60-fps step (0.0166667 would be 1.000002).
    return testing_support::runTool("orvel-battle", "run --fixed-dt 0.016666667 " + kBattle + " " + args,
                                    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  }
  std::string tape() {
    std::ofstream(dir.file("tape")) << "1 0 attack m1\n1 1 attack m1\n1 2 attack m3\n";
    return dir.file("tape");
  }
  JsonValue state(int frame) {
    std::ifstream in(dir.file("s" + std::to_string(frame) + ".json"));
    auto parsed = testing_support::JsonParser(std::string(std::istreambuf_iterator<char>(in), {})).parse();
    EXPECT_TRUE(parsed) << "state of frame " << frame;
    return parsed ? *parsed : JsonValue();
  }
  std::string states(const std::vector<int>& frames) {
    std::string args;
    for (int f : frames) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    return args;
  }
  static const JsonValue& battler(const JsonValue& s, const std::string& key) {
    for (const JsonValue& b : s["battle"]["battlers"].items)
      if (b["key"].text == key) return b;
    static const JsonValue none;
    ADD_FAILURE() << "no battler " << key;
    return none;
  }
  static std::vector<double> numbers(const JsonValue& array) {
    std::vector<double> out;
    for (const JsonValue& v : array.items) out.push_back(v.number);
    return out;
  }
  static std::vector<std::string> texts(const JsonValue& array) {
    std::vector<std::string> out;
    for (const JsonValue& v : array.items) out.push_back(v.text);
    return out;
  }
  testing_support::TempDir dir;
};

TEST_F(OrvelBattleView, TheStateShowsWhatTheViewDrawsOfEachBattler) {
  // Without a tape Aria's command window waits for keys.
  const auto r = run("--max-frames 100" + states({95}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const JsonValue s = state(95);
  ASSERT_EQ(s["battle"]["view"]["window"].text, "PlayerCommandWindow");
  // Five monsters: the 96 x 80 Moss Jellies at ForwardLeft (240, 378) and ForwardRight
  // (720, 378) whole, the one at BackCenter (480, 216) at 0.6: 480 - 48 x 0.6 = 451.2,
  // 216 - 40 x 0.6 = 192, 57.6 x 48.
  const char* const slots[] = {"ForwardLeft", "MiddleLeft", "BackCenter", "MiddleRight", "ForwardRight"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(battler(s, "m" + std::to_string(i + 1))["arrangement"].text, slots[i]) << i;
  EXPECT_EQ(numbers(battler(s, "m1")["rect"]), (std::vector<double>{192, 338, 96, 80}));
  EXPECT_EQ(numbers(battler(s, "m3")["rect"]), (std::vector<double>{451, 192, 57, 48}));
  EXPECT_EQ(numbers(battler(s, "m5")["rect"]), (std::vector<double>{672, 338, 96, 80}));
  // The effect point is the rectangle's centre, the popup point the slot's.
  EXPECT_EQ(numbers(battler(s, "m3")["effectPos"]), (std::vector<double>{479, 216}));
  EXPECT_EQ(numbers(battler(s, "m3")["damagePos"]), (std::vector<double>{480, 216}));
  EXPECT_TRUE(battler(s, "h0")["arrangement"].isNull());
  EXPECT_TRUE(battler(s, "h0")["rect"].isNull());
  // The heroes' panels and faces down the left and right edges.
  const double panels[3][2] = {{0, 198}, {768, 198}, {0, 468}}, faces[3][2] = {{0, -2}, {768, -2}, {0, 268}};
  for (int i = 0; i < 3; ++i) {
    const JsonValue& h = battler(s, "h" + std::to_string(i));
    EXPECT_EQ(numbers(h["panel"]["pos"]), (std::vector<double>{panels[i][0], panels[i][1]})) << i;
    EXPECT_EQ(numbers(h["face"]["pos"]), (std::vector<double>{faces[i][0], faces[i][1]})) << i;
    EXPECT_EQ(numbers(h["effectPos"]), (std::vector<double>{panels[i][0] + 96, panels[i][1] + 36})) << i;
    EXPECT_EQ(h["panel"]["hp"].number, h["hp"].number) << i;
    EXPECT_EQ(h["panel"]["active"].boolean, i == 0) << "the hero choosing is lit";
    EXPECT_EQ(h["face"]["emotion"].text, i == 0 ? "anger" : "normal") << i;
    EXPECT_EQ(numbers(h["face"]["color"]), (std::vector<double>{255, 255, 255, 255})) << i;
  }
  const JsonValue& aria = battler(s, "h0")["icons"];
  EXPECT_EQ(texts(aria["status"]), std::vector<std::string>{"Poison"});
  EXPECT_TRUE(aria["positive"].items.empty());
  EXPECT_TRUE(aria["negative"].items.empty());
  EXPECT_EQ(numbers(aria["index"]), (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(battler(s, "h1")["icons"]["status"].items.empty());
  const JsonValue& view = s["battle"]["view"];
  for (const char* side : {"player", "monster"}) {
    EXPECT_TRUE(view["effects"][side]["effect"].isNull()) << side;
    EXPECT_TRUE(view["effects"][side]["ended"].boolean) << side;
    EXPECT_TRUE(view["effects"][side]["targets"].items.empty()) << side;
  }
  EXPECT_TRUE(view["fadeOut"].items.empty());
  EXPECT_TRUE(view["fadeIn"].items.empty());
}

TEST_F(OrvelBattleView, TheTimelineAndTheStateShowTheFadeAndTheEffectsOnTheirFrames) {
  // The timeline counts from the driver's first update; the state report from the player's
  // first frame. The first command window fixes the difference.
  auto r = run("--max-turns 1 --tape " + tape() + states({76, 77, 78, 79, 80}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto first = testing_support::parseJson(r.out);
  ASSERT_TRUE(first) << r.out;
  const JsonValue& timeline = (*first)["timeline"];
  int commandFrame = -1, offset = -1;
  for (const JsonValue& e : timeline.items)
    if (commandFrame < 0 && e["kind"].text == "window" && e["window"].text == "PlayerCommandWindow")
      commandFrame = static_cast<int>(e["frame"].number);
  EXPECT_EQ(commandFrame, 74);
  for (int f = 80; f >= 76; --f)
    if (state(f)["battle"]["view"]["window"].text == "PlayerCommandWindow") offset = f - commandFrame;
  ASSERT_GE(offset, 0) << "no command window in the state of frames 76 to 80";

  // Every effect that starts ends, on its own side; the heroes' blows play the Slash at the
  // monsters, the monsters' the Claw at the heroes.
  std::vector<std::string> effects;
  int claw = -1;
  for (std::size_t i = 0; i < timeline.items.size(); ++i) {
    const JsonValue& e = timeline.items[i];
    if (e["kind"].text != "effect" || e["event"].text != "start") continue;
    effects.push_back(e["side"].text + " " + e["effect"].text);
    if (claw < 0 && e["effect"].text == "Claw") claw = static_cast<int>(e["frame"].number);
    bool ended = false;
    for (std::size_t j = i + 1; j < timeline.items.size() && !ended; ++j) {
      const JsonValue& f = timeline.items[j];
      ended = f["kind"].text == "effect" && f["event"].text == "end" && f["side"].text == e["side"].text &&
              f["effect"].text == e["effect"].text;
    }
    EXPECT_TRUE(ended) << e["effect"].text << " of frame " << e["frame"].number;
  }
  const std::vector<std::string> want = {"monster Claw", "monster Slash", "monster Slash", "monster Claw",
                                         "monster Claw"};
  EXPECT_EQ(effects, want);
  // The first Moss Jelly falls: its fade starts with the knock-out check of frame G and ends
  // after 41 steps of 0.025 (after 40 the single-precision alpha is still a hair above 0).
  int fadeStart = -1, fadeEnd = -1;
  for (const JsonValue& e : timeline.items)
    if (e["kind"].text == "fade" && e["target"].text == "m1" && e["dir"].text == "out")
      (e["event"].text == "start" ? fadeStart : fadeEnd) = static_cast<int>(e["frame"].number);
  ASSERT_GE(fadeStart, 0);
  EXPECT_EQ(fadeEnd, fadeStart + 40);

  // The same battle with the state of those frames.
  const int g = fadeStart + offset;
  r = run("--max-turns 1 --tape " + tape() + states({claw + offset, g + 39, g + 40, g + 41}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const JsonValue atClaw = state(claw + offset);
  const JsonValue& monsterSide = atClaw["battle"]["view"]["effects"]["monster"];
  EXPECT_EQ(monsterSide["effect"].text, "Claw");
  EXPECT_FALSE(monsterSide["ended"].boolean);
  EXPECT_EQ(texts(monsterSide["targets"]), std::vector<std::string>{"h1"}) << "the Cave Bat's blow at Bram";
  const JsonValue last = state(g + 39), gone = state(g + 40), checked = state(g + 41);
  EXPECT_GT(battler(last, "m1")["alpha"].number, 0);
  EXPECT_LT(battler(last, "m1")["alpha"].number, 0.001);
  EXPECT_EQ(texts(last["battle"]["view"]["fadeOut"]), std::vector<std::string>{"m1"});
  EXPECT_LT(battler(gone, "m1")["alpha"].number, 0);
  EXPECT_TRUE(gone["battle"]["view"]["fadeOut"].items.empty());
  EXPECT_EQ(gone["battle"]["stateName"].text, "FadeMonsterImage1");
  EXPECT_EQ(checked["battle"]["stateName"].text, "BattleFinishCheck1") << "the finish check in G + 41";
}

TEST_F(OrvelBattleView, ThePicturesOfTheBattleMatchTheirGoldensAndLeaveTheJsonAsItWas) {
  // Frames of the timeline: the opening zoom, the Cave Bat's claw at Bram's panel, Aria's
  // poison popup over her panel, Cael's slash on the back Moss Jelly and its popup, the first
  // Moss Jelly fading out, Aria knocked out.
  const std::pair<int, const char*> frames[] = {{50, "opening"},     {120, "claw_panel"},    {275, "popup_panel"},
                                                {346, "slash"},      {370, "popup_monster"}, {613, "fading"},
                                                {660, "knocked_out"}};
  const auto plain = run("--max-turns 1 --tape " + tape());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  for (const char* size : {"960x540", "1024x768"}) {
    // Frame t of the timeline is frame t + 4 of the player (the command window's offset).
    std::string shots;
    for (const auto& [t, name] : frames)
      shots += " --screenshot " + std::to_string(t + 4) + ":" + dir.file(std::string(name) + ".png");
    const auto r = run(std::string("--size ") + size + " --max-turns 1 --tape " + tape() + shots);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, plain.out) << "the JSON with pictures equals the JSON without";
    for (const auto& [t, name] : frames) {
      int w = 0, h = 0;
      const std::vector<uint8_t> px = testing_support::readPng(dir.file(std::string(name) + ".png"), w, h);
      ASSERT_FALSE(px.empty()) << name;
      testing_support::expectGolden(px, w, h,
                                    std::string("tests/battleview/golden/battle2d_") + name + "_" + size + ".png");
      if (std::string(size) != "960x540" || t != 613) continue;
      // The fading Moss Jelly after 21 steps (alpha 0.475) is tinted (121, 121, 121, 0): under
      // the premultiplied blend its picture, times 121 / 255, is added onto the meadow.
      int bw = 0, bh = 0, jw = 0, jh = 0;
      const auto meadow = testing_support::readPng(kDemo + "/res/battlebg/meadow.png", bw, bh);
      const auto jelly = testing_support::readPng(kDemo + "/res/monster/moss_jelly.png", jw, jh);
      ASSERT_FALSE(meadow.empty() || jelly.empty());
      const int x = 240, y = 400;  // inside the jelly drawn at (192, 338)
      const std::vector<int> bg = testing_support::pixelAt(meadow, bw, x, y);
      const std::vector<int> src = testing_support::pixelAt(jelly, jw, x - 192, y - 338);
      ASSERT_EQ(src[3], 255) << "an opaque pixel of the jelly";
      const std::vector<int> got = testing_support::pixelAt(px, w, x, y);
      for (int c = 0; c < 3; ++c) {
        const int want = std::min(255, bg[c] + src[c] * 121 / 255);
        EXPECT_NEAR(got[c], want, 2) << "channel " << c << ": meadow " << bg[c] << ", jelly " << src[c];
      }
    }
  }
}

// The first command window of the battle, open and waiting for keys.
TEST_F(OrvelBattleView, TheOpenCommandWindowMatchesItsGoldenAtBothSizes) {
  for (const char* size : {"960x540", "1024x768"}) {
    const std::string shot = dir.file("command.png");
    const auto r = run(std::string("--size ") + size + " --max-frames 100 --screenshot 95:" + shot);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int w = 0, h = 0;
    const std::vector<uint8_t> px = testing_support::readPng(shot, w, h);
    ASSERT_FALSE(px.empty());
    testing_support::expectGolden(px, w, h, std::string("tests/battleview/golden/battle2d_command_") + size + ".png");
  }
}

}  // namespace
