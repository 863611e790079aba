// The player on a two-map fixture game whose guide event runs an AUTO script: the guide walks
// two cells right, the hero one cell up, the camera swings round to a new angle and distance,
// the hero hides and shows again, and the party goes to the cave facing right. The state
// report, read every few frames, shows the walks, the camera's move under way and at its
// end, the hiding and the new map; pictures in the middle and at the end of the camera's
// move are kept for a look.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/map_chip.h"
#include "data/script_builder.h"
#include "support/fixture_game.h"
#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/png_bytes.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;
namespace Rom = Orvel::Common::Rom;
using Orvel::Common::ScriptBuilder;

std::vector<uint8_t> framed(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      px.insert(px.end(), {static_cast<uint8_t>(edge ? r / 2 : r), static_cast<uint8_t>(edge ? g / 2 : g),
                           static_cast<uint8_t>(edge ? b / 2 : b), 255});
    }
  return px;
}

// A 3 x 4 sheet of 48-pixel cells, each a figure of one colour on a clear ground.
std::vector<uint8_t> figureSheet(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> sheet(144 * 192 * 4, 0);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 144; ++x) {
      if (x % 48 < 14 || x % 48 >= 34 || y % 48 < 6) continue;
      uint8_t* p = &sheet[(static_cast<size_t>(y) * 144 + static_cast<size_t>(x)) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  return sheet;
}

Rom::Map& floorMap(testing_support::FixtureGame& game, const std::string& name, int w, int h,
                   const Rom::MapChip& chip) {
  Rom::Map& m = game.addMap(name, w, h);
  for (int x = 0; x < w; ++x)
    for (int z = 0; z < h; ++z) m.setTerrainHeight(x, z, 1);
  m.chipList.set(0, chip.guId);
  m.chipListRev.set(chip.guId, 0);
  return m;
}

TEST(PlayerMove, ScriptWalksTurnsMovesTheCameraAndSendsThePartyAway) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  auto& floor = game.addRecord<Rom::MapChip>("Stone");
  floor.path = ".\\res/map/stone.png";
  floor.walkable = true;
  game.addFile("res/map/stone.png", testing_support::pngBytes(48, 48, framed(48, 48, 150, 150, 140)));
  Rom::Map& town = floorMap(game, "Town", 10, 8, floor);
  Rom::Map& cave = floorMap(game, "Cave", 8, 8, floor);

  auto& heroLook = game.addCharacter("Walker", "res/chr/walker.png",
                                     testing_support::pngBytes(144, 192, figureSheet(60, 120, 230)));
  heroLook.animationFrame = 3;
  heroLook.path = ".\\" + heroLook.path;
  Rom::Hero& walker = game.addHero("Walker");
  walker.graphic = heroLook.guId;
  game.settings().party = {walker.guId};
  game.settings().startX = 2;
  game.settings().startY = 5;

  auto& guideLook = game.addCharacter("Guide", "res/chr/guide.png",
                                      testing_support::pngBytes(144, 192, figureSheet(230, 90, 60)));
  guideLook.animationFrame = 3;
  guideLook.path = ".\\" + guideLook.path;

  using Move = Rom::Script::Command::MoveType;
  ScriptBuilder guide(Rom::Script::Trigger::AUTO);
  guide
      .add("WALK", static_cast<int>(Move::RIGHT), 2, 0, 1, 0)  // two cells, giving up when blocked
      .add("PLWALK", static_cast<int>(Move::UP))
      // The orbit camera to x -30, yaw 90, view 5, distance 40 over 1000 ms (60 frames), eased.
      .add("CAMERA", 0, -30000, 90000, 5000, 40000, 1000, 0, 3)
      .add("WAIT", 20, 0)  // a look at the camera's end
      .add("PLHIDE", 1)
      .add("WAIT", 20, 0)
      .add("PLHIDE", 0)
      .add("PLMOVE", cave.guId, 3, 2, 4)  // facing right (3 + 1)
      .add("WAIT", 600, 0);
  auto entry = game.addEvent("Guide", town, 5, 3);
  entry.page(game.addScript(guide)).graphic = guideLook.guId;
  game.write(dir.path() / "game");

  std::string args = "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --frames 222";
  for (int f = 2; f <= 220; f += 2)
    args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
  const std::string midShot = dir.file("camera_mid.png"), endShot = dir.file("camera_end.png");
  const int midFrame = 66, endFrame = 104;
  args += " --screenshot " + std::to_string(midFrame) + ":" + midShot;
  args += " --screenshot " + std::to_string(endFrame) + ":" + endShot;
  const auto run = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  std::vector<JsonValue> states;
  for (int f = 2; f <= 220; f += 2)
    states.push_back(testing_support::readState(dir.file("s" + std::to_string(f) + ".json")));
  const auto frameOf = [](std::size_t i) { return static_cast<int>(i) * 2 + 2; };
  const auto guideOf = [](const JsonValue& s) -> const JsonValue* {
    for (const JsonValue& e : s["field"]["events"].items)
      if (e["name"].text == "Guide") return &e;
    return nullptr;
  };

  // The walks, in order: the guide two cells right, then the hero one cell up.
  int guideArrived = -1, heroArrived = -1, cameraStarted = -1, cameraEnded = -1, hidden = -1, shown = -1, moved = -1;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const JsonValue& f = states[i]["field"];
    if (f.isNull() || f["map"].isNull()) continue;
    const bool onTown = f["map"].text == town.guId.ToString();
    const JsonValue* g = onTown ? guideOf(states[i]) : nullptr;
    if (guideArrived < 0 && g && (*g)["x"].number == 7 && !(*g)["moving"].boolean) guideArrived = frameOf(i);
    if (heroArrived < 0 && onTown && f["hero"]["y"].number == 4 && !f["hero"]["moving"].boolean)
      heroArrived = frameOf(i);
    if (cameraStarted < 0 && f["camera"]["commandMoves"].number == 1) cameraStarted = frameOf(i);
    if (cameraStarted >= 0 && cameraEnded < 0 && f["camera"]["commandMoves"].number == 0) cameraEnded = frameOf(i);
    const int hide = static_cast<int>(f["hero"]["hide"].number);
    if (hidden < 0 && (hide & 1)) hidden = frameOf(i);
    if (hidden >= 0 && shown < 0 && !(hide & 1)) shown = frameOf(i);
    if (moved < 0 && f["map"].text == cave.guId.ToString() && !f["loading"].boolean) moved = frameOf(i);
  }
  ASSERT_GT(guideArrived, 0);
  ASSERT_GT(heroArrived, guideArrived);
  ASSERT_GE(cameraStarted, heroArrived);
  ASSERT_GT(cameraEnded, cameraStarted);
  // About 60 frames of camera move, read every second frame.
  EXPECT_NEAR(cameraEnded - cameraStarted, 60, 3);
  ASSERT_GE(hidden, cameraEnded + 18);
  EXPECT_NEAR(shown - hidden, 20, 3);
  ASSERT_GE(moved, shown);

  const JsonValue& walkedGuide = *guideOf(states[static_cast<std::size_t>((heroArrived - 2) / 2)]);
  EXPECT_EQ(walkedGuide["y"].number, 3);
  EXPECT_EQ(walkedGuide["dir"].number, 3);
  EXPECT_EQ(walkedGuide["motion"].text, "wait");
  EXPECT_EQ(states[static_cast<std::size_t>((heroArrived - 2) / 2)]["field"]["hero"]["dir"].number, 0);

  // Half-way through the camera move: every value between its start and its end.
  const JsonValue& mid = states[static_cast<std::size_t>((cameraStarted + 30 - 2) / 2)]["field"]["camera"];
  EXPECT_EQ(mid["commandMoves"].number, 1);
  EXPECT_GT(mid["yangle"].number, 10);
  EXPECT_LT(mid["yangle"].number, 80);
  EXPECT_GT(mid["dist"].number, 41);
  EXPECT_LT(mid["dist"].number, 69);
  // At its end: the values given, and the look-at point back on the hero.
  const JsonValue& end = states[static_cast<std::size_t>((cameraEnded - 2) / 2)]["field"]["camera"];
  EXPECT_NEAR(end["xangle"].number, -30, 1e-4);
  EXPECT_NEAR(end["yangle"].number, 90, 1e-4);
  EXPECT_NEAR(end["dist"].number, 40, 1e-4);
  EXPECT_TRUE(end["lookAt"].isNull());

  // On the cave: the hero on (3, 2) facing right, nothing exclusive left, the lock free.
  const JsonValue& cave1 = states[static_cast<std::size_t>((moved - 2) / 2)]["field"];
  EXPECT_EQ(cave1["hero"]["x"].number, 3);
  EXPECT_EQ(cave1["hero"]["y"].number, 2);
  const JsonValue& last = states.back()["field"];
  EXPECT_EQ(last["map"].text, cave.guId.ToString());
  EXPECT_EQ(last["hero"]["dir"].number, 3);
  EXPECT_TRUE(last["exclusive"].isNull());
  EXPECT_EQ(static_cast<int>(last["hero"]["hide"].number) & 1, 0);

  // The two pictures differ: the camera turned between them.
  int w = 0, h = 0, w2 = 0, h2 = 0;
  const std::vector<uint8_t> a = testing_support::readPng(midShot, w, h);
  const std::vector<uint8_t> b = testing_support::readPng(endShot, w2, h2);
  ASSERT_EQ(w, 960);
  ASSERT_EQ(w2, 960);
  std::size_t differing = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++differing;
  EXPECT_GT(differing, a.size() / 4 / 20);
}

}  // namespace
