// The field camera on the bundled demo game, through the player with scripted keys and a fixed
// frame time (the factor p is 1): the yaw key held 45 frames turns the yaw by 90, the pitch and
// zoom keys stop at their clamps, the mode key gives the first-person view with the hero hidden
// and the map record's mode changed, and a save made before it loaded again brings the map's
// own mode back. Golden pictures of the start map after a yaw turn and in the first-person
// view; ORVEL_REGEN_GOLDEN=1 rewrites them.
//
// The start map (the village) has a third-person pitch of -40, distance 60 and the default
// field of view 3.5; its mode is NORMAL. The field is shown from the fourth frame on. The game
// is played without its opening, which would hold the camera and the hero.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_variant.h"
#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

const std::string kDemo = std::string(ORVEL_BINARY_DIR) + "/demo-game";

testing_support::ToolRun player(const std::string& game, const std::string& args) {
  return testing_support::runTool("orvel-player", "--game " + game + " --fixed-dt 0.0166667 " + args,
                                  "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
}

using testing_support::readState;

// The yaw difference b - a in (-180, 180].
double turned(double a, double b) {
  double d = std::fmod(b - a, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

struct Shot {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
};

Shot load(const std::string& path) {
  Shot s;
  int n = 0;
  unsigned char* p = stbi_load(path.c_str(), &s.w, &s.h, &n, 4);
  if (p != nullptr) s.px.assign(p, p + static_cast<size_t>(s.w) * s.h * 4);
  stbi_image_free(p);
  return s;
}

class FieldCamera : public ::testing::Test {
 protected:
  // Runs the player for frames frames with the keys script; a state after each frame of at.
  std::vector<JsonValue> run(const std::string& keys, int frames, const std::vector<int>& at,
                             const std::string& extra = "") {
    const std::string script = dir.file("keys.txt");
    std::ofstream(script) << keys;
    std::string args = "--frames " + std::to_string(frames) + " --save-dir " + dir.path().string() + " --input " +
                       script + " " + extra;
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    auto r = player(game, args + " /SkipTitle");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }
  testing_support::TempDir dir;
  const std::string game = demo_variant::write(dir.path() / "game");
};

TEST_F(FieldCamera, HoldingTheYawKey45FramesTurnsBy90) {
  // E (counter-clockwise) held in frames 10 to 54; in NORMAL the yaw rises by 2 a frame.
  auto s = run("10 key down E\n55 key up E\n", 60, {9, 56, 59});
  const JsonValue& before = s[0]["field"]["camera"];
  EXPECT_EQ(before["mode"].text, "NORMAL");
  EXPECT_EQ(before["mapMode"].text, "NORMAL");
  EXPECT_EQ(before["scroll"].text, "none");
  EXPECT_TRUE(before["lookAt"].isNull());
  EXPECT_TRUE(before["perspective"].boolean);
  EXPECT_FALSE(before["fixed"].boolean);
  EXPECT_FALSE(before["modeFixed"].boolean);
  EXPECT_EQ(before["commandMoves"].number, 0);
  EXPECT_NEAR(before["xangle"].number, -40, 1e-4);
  EXPECT_NEAR(before["dist"].number, 60, 1e-4);
  EXPECT_NEAR(turned(before["yangle"].number, s[1]["field"]["camera"]["yangle"].number), 90, 1e-2);
  // Let go, it stays.
  EXPECT_EQ(s[1]["field"]["camera"]["yangle"].number, s[2]["field"]["camera"]["yangle"].number);
}

TEST_F(FieldCamera, PitchAndZoomKeysStopAtTheirClamps) {
  // R (pitch up) with C (zoom in) 70 frames: from -40 the pitch reaches -89.999 after 50, the
  // field of view from 3.5 a tenth of it, 0.35, after 63. Then F (pitch down) with V (zoom
  // out) 70 frames: -35 after 55 and 3.5 after 63.
  auto s = run(
      "10 key down R\n10 key down C\n80 key up R\n80 key up C\n"
      "81 key down F\n81 key down V\n151 key up F\n151 key up V\n",
      155, {80, 152});
  EXPECT_NEAR(s[0]["field"]["camera"]["xangle"].number, -89.999, 1e-3);
  EXPECT_NEAR(s[0]["field"]["camera"]["fovy"].number, 0.35, 1e-4);
  EXPECT_NEAR(s[1]["field"]["camera"]["xangle"].number, -35, 1e-3);
  EXPECT_NEAR(s[1]["field"]["camera"]["fovy"].number, 3.5, 1e-4);
}

TEST_F(FieldCamera, TheModeKeyGivesTheFirstPersonViewAndALoadBringsTheMapsModeBack) {
  // F1 saves slot 0 in the third-person view; B switches to the first-person view; F2 loads
  // the slot, whose reset puts every map's mode back before the saved camera is applied.
  auto s = run(
      "5 key down F1\n6 key up F1\n"
      "10 key down B\n11 key up B\n"
      "20 key down F2\n21 key up F2\n",
      40, {12, 38});
  const JsonValue& view = s[0]["field"]["camera"];
  EXPECT_EQ(view["mode"].text, "VIEW");
  EXPECT_EQ(view["mapMode"].text, "VIEW");
  EXPECT_NEAR(view["xangle"].number, 0, 1e-6);
  EXPECT_NEAR(view["fovy"].number, 30, 1e-4);  // the game's first-person field of view
  EXPECT_NEAR(view["eyeHeight"].number, 0.9, 1e-4);
  // The hero faces down (180) when the view starts.
  EXPECT_NEAR(view["yangle"].number, 180, 1e-4);
  // The hero is hidden by the camera (cause 16).
  EXPECT_EQ(static_cast<int>(s[0]["field"]["hero"]["hide"].number) & 16, 16);
  const JsonValue& back = s[1]["field"]["camera"];
  EXPECT_FALSE(s[1]["field"]["loading"].boolean);
  EXPECT_EQ(back["mode"].text, "NORMAL");
  EXPECT_EQ(back["mapMode"].text, "NORMAL");
  EXPECT_NEAR(back["xangle"].number, -40, 1e-4);
  EXPECT_EQ(static_cast<int>(s[1]["field"]["hero"]["hide"].number) & 16, 0);
}

TEST_F(FieldCamera, GoldenPicturesAfterAYawTurnAndInTheFirstPersonView) {
  const std::string turnedShot = dir.file("turned.png"), viewShot = dir.file("view.png");
  run("10 key down E\n55 key up E\n60 key down B\n61 key up B\n", 66, {},
      // Seeded: the child wanders by the field's random numbers.
      "--seed 1 --screenshot 58:" + turnedShot + " --screenshot 64:" + viewShot);
  Shot t = load(turnedShot), v = load(viewShot);
  ASSERT_EQ(t.w, 960);
  ASSERT_EQ(v.w, 960);
  testing_support::expectGolden(t.px, t.w, t.h, "tests/demo/golden/field_camera_turned.png");
  testing_support::expectGolden(v.px, v.w, v.h, "tests/demo/golden/field_camera_view.png");
}

}  // namespace
