// The window bench's battle pieces on the demo game: the party's panels and faces and the
// damage popups match their goldens at 960 x 540 and letterboxed in 1024 x 768, and a popup's
// timers run as it is drawn, one popup of a combatant at a time.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/cast_slot.h"
#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

const std::string kBench = std::string(ORVEL_SOURCE_DIR) + "/tests/battleview/bench/";
const std::string kEnv = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";

testing_support::ToolRun bench(const std::string& args, const char* dt = "0.016666668") {
  return testing_support::runTool("orvel-ui", std::string("--fixed-dt ") + dt + " " + args, kEnv);
}

TEST(OrvelUiBattle, PanelsFacesAndPopupsMatchTheirGoldensAtBothSizes) {
  // The popups at frame 12: the first characters near the top of their hop, the last still
  // rising; the lit panel 13 blinker steps into its pulse. The party is the whole cast: the
  // new game's Aria and Bram with Cael and Dessa joined (slot 1).
  testing_support::TempDir slot;
  testing_support::writeCastSlot(std::string(ORVEL_BINARY_DIR) + "/demo-game", slot.path().string(), 1,
                                 {"Cael", "Dessa"});
  const std::pair<const char*, int> pictures[] = {{"battle_party", 12}, {"battle_popups", 12}};
  for (const char* size : {"960x540", "1024x768"}) {
    for (const auto& [name, frame] : pictures) {
      testing_support::TempDir dir;
      const std::string shot = dir.file("shot.png");
      auto run = bench("--save-dir " + slot.path().string() + " --slot 1 --size " + std::string(size) + " --frames " +
                       std::to_string(frame + 1) + " --screenshot " + std::to_string(frame) + ":" + shot + " " +
                       kBench + name + ".bench");
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err.find("line"), std::string::npos) << run.err;
      int w = 0, h = 0;
      const auto px = testing_support::readPng(shot, w, h);
      ASSERT_FALSE(px.empty()) << shot;
      testing_support::expectGolden(px, w, h, "tests/battleview/golden/" + std::string(name) + "_" + size + ".png");
    }
  }
}

std::vector<double> timers(const JsonValue& popup) {
  std::vector<double> out;
  for (const JsonValue& t : popup["timers"].items) out.push_back(t.number);
  return out;
}

TEST(OrvelUiBattle, APopupsTimersRunWhileItIsDrawnAndTheNextOfItsTargetWaits) {
  testing_support::TempDir dir;
  std::string states;
  for (int f : {14, 15, 21, 59, 60}) states += " --state " + std::to_string(f) + ":" + dir.file(std::to_string(f));
  auto run = bench("--frames 62" + states + " " + kBench + "popup_timing.bench");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto popups = [&](int f) {
    return testing_support::readState(dir.file(std::to_string(f)))["battle"]["view"]["popups"];
  };
  // Set up at frame 10 and drawn from then on: a digit shows once its timer passes 0.
  const JsonValue at14 = popups(14);
  ASSERT_EQ(at14.items.size(), 3u);
  EXPECT_EQ(at14[0]["target"].text, "a");
  EXPECT_EQ(at14[0]["type"].text, "HitPointDamage");
  EXPECT_EQ(at14[0]["text"].text, "123");
  EXPECT_EQ(timers(at14[0]), (std::vector<double>{0, -3, -6}));
  EXPECT_TRUE(at14[0]["shown"].boolean);
  EXPECT_EQ(at14[1]["target"].text, "a");
  EXPECT_EQ(timers(at14[1]), (std::vector<double>{-5})) << "the second popup of the target waits";
  EXPECT_FALSE(at14[1]["shown"].boolean);
  EXPECT_EQ(timers(at14[2]), (std::vector<double>{0, 0, 0, 0})) << "another target's miss runs beside it";
  EXPECT_EQ(timers(popups(15)[0]), (std::vector<double>{1, -2, -5}));
  EXPECT_EQ(timers(popups(21)[0]), (std::vector<double>{7, 4, 1}));
  EXPECT_EQ(timers(popups(59)[0]), (std::vector<double>{45, 42, 39}));
  const JsonValue at60 = popups(60);
  ASSERT_EQ(at60.items.size(), 1u) << "\"123\" and the miss are gone";
  EXPECT_EQ(at60[0]["text"].text, "7");
  EXPECT_TRUE(at60[0]["shown"].boolean);
  EXPECT_EQ(timers(at60[0]), (std::vector<double>{-5})) << "it starts with the next drawn frame";
}

TEST(OrvelUiBattle, AtAFrameStepOfTwoAPopupGoesAfterTwentySixDrawnFrames) {
  testing_support::TempDir dir;
  // Frames 10 to 34 are 25 drawn frames: the last digit at -11 + 50 = 39; the 26th ends it.
  auto run = bench("--frames 37 --state 34:" + dir.file("34") + " --state 35:" + dir.file("35") + " " + kBench +
                       "popup_timing.bench",
                   "0.033333335");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const JsonValue at34 = testing_support::readState(dir.file("34"))["battle"]["view"]["popups"];
  ASSERT_FALSE(at34.items.empty());
  EXPECT_EQ(at34[0]["text"].text, "123");
  EXPECT_NEAR(timers(at34[0])[2], 39, 1e-3);
  const JsonValue at35 = testing_support::readState(dir.file("35"))["battle"]["view"]["popups"];
  ASSERT_FALSE(at35.items.empty());
  EXPECT_EQ(at35[0]["text"].text, "7");
}

TEST(OrvelUiBattle, ABattleBenchMistakeStopsWithItsLineAndReason) {
  testing_support::TempDir dir;
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 battle-panel name=a\n", "line 1: battle-panel needs at="},
      {"0 battle-panel name=a at=1,2 values=1|2|3\n", "line 1: values must be HP|MAXHP|MP|MAXMP"},
      {"0 battle-panel name=a at=1,2 status=DEAD\n", "line 1: status must be ailments of"},
      {"0 battle-face name=a hero=0 at=0,0 alpha=2\n", "line 1: alpha must be a number from 0 to 1"},
      {"0 battle-popup name=a type=Big\n", "line 1: type must be HitPointDamage, MagicPointDamage"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file("bad.bench");
    std::ofstream(path, std::ios::binary) << c.text;
    auto run = bench("--frames 2 " + path);
    EXPECT_EQ(run.exitCode, 2) << c.text;
    EXPECT_NE(run.err.find("orvel-ui: " + path + ": " + c.error), std::string::npos) << run.err;
  }
}

}  // namespace
