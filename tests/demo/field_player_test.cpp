// Player control through the player, with scripted keys and a fixed frame time (the factor p
// is 1), on a fixture game: a walled room with a poison floor. Holding a key walks the hero one
// cell per step of its walking speed (level -1 of a new game: 1/15 of a cell a frame, 15
// frames a cell), a wall turns it in place, dash walks faster, the poison floor poisons the
// party and each further step costs 1 HP down to 1, bumping a touch event and pressing decide
// before a talk event print their lock lines; the same room walks under the keys with free
// movement and in the first-person view of FPS-like control. Golden pictures of the hero
// mid-step and with the poison effect over its head; ORVEL_REGEN_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/effect.h"
#include "data/effect_source.h"
#include "data/map_chip.h"
#include "data/script_builder.h"
#include "support/fixture_game.h"
#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/png_bytes.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;
namespace Rom = Orvel::Common::Rom;

using testing_support::readState;

// A w x h sheet of one colour with a darker border.
std::vector<uint8_t> plate(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      px.push_back(edge ? r / 2 : r);
      px.push_back(edge ? g / 2 : g);
      px.push_back(edge ? b / 2 : b);
      px.push_back(255);
    }
  return px;
}

// A file of the game's folder as its record stores the path.
std::string stored(const std::string& path) { return ".\\" + path; }

// The room: 10 x 8 cells at height 1 inside a wall of height 4; the party starts on (2, 3);
// the cell (6, 3) is a poison floor. The hero's sheet has 3 frames of 4 rows, each row its own
// colour and each frame a figure moved 4 pixels along, so a step shows.
struct Room {
  testing_support::FixtureGame game;
  Rom::Map* map = nullptr;
  Rom::Hero* walker = nullptr;

  Room() {
    std::vector<uint8_t> sheet(144 * 192 * 4, 0);
    const uint8_t rows[4][3] = {{40, 60, 230}, {240, 240, 240}, {230, 40, 40}, {230, 220, 40}};
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 144; ++x) {
        const int frame = x / 48, fx = x % 48 - frame * 4;
        if (fx < 14 || fx >= 30 || y % 48 < 6) continue;
        uint8_t* p = &sheet[(static_cast<size_t>(y) * 144 + static_cast<size_t>(x)) * 4];
        p[0] = rows[y / 48][0], p[1] = rows[y / 48][1], p[2] = rows[y / 48][2], p[3] = 255;
      }
    auto& look = game.addCharacter("Rows", "res/chr/rows.png", testing_support::pngBytes(144, 192, sheet));
    look.animationFrame = 3;
    look.path = stored(look.path);
    walker = &game.addHero("Walker");
    walker->graphic = look.guId;
    game.settings().party = {walker->guId};
    map = &game.addMap("Room", 10, 8);
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 8; ++z) map->setTerrainHeight(x, z, x == 0 || z == 0 || x == 9 || z == 7 ? 4 : 1);
    game.settings().startX = 2;
    game.settings().startY = 3;

    auto& floor = game.addRecord<Rom::MapChip>("Stone");
    floor.path = stored("res/map/stone.png");
    floor.walkable = true;
    game.addFile("res/map/stone.png", testing_support::pngBytes(48, 48, plate(48, 48, 150, 150, 140)));
    auto& swamp = game.addRecord<Rom::MapChip>("Swamp");
    swamp.path = stored("res/map/swamp.png");
    swamp.walkable = true;
    swamp.poison = true;
    game.addFile("res/map/swamp.png", testing_support::pngBytes(48, 48, plate(48, 48, 120, 40, 160)));
    map->chipList.set(0, floor.guId);
    map->chipListRev.set(floor.guId, 0);
    map->chipList.set(1, swamp.guId);
    map->chipListRev.set(swamp.guId, 1);
    map->attribMap(6, 3) = 1;

    // The poison effect: one green node of a 2-cell sheet, 20 frames long.
    auto& source = game.addRecord<Rom::EffectSource>("Bubbles");
    source.path = stored("res/effect/bubbles.png");
    source.xDiv = 2;
    game.addFile("res/effect/bubbles.png", testing_support::pngBytes(64, 32, plate(64, 32, 60, 220, 60)));
    auto& poison = game.addRecord<Rom::Effect>("Poison");
    poison.graphic = source.guId;
    poison.nodeNum = 1;
    for (int f = 0; f <= 1; ++f) {
      Rom::Effect::Frame* frame = poison.getFrameByTiming(f * 20, true);
      Rom::Effect::NodeDef* node = frame->getNode(0, true);
      node->cell = Rom::Effect::CellDef{static_cast<std::uint8_t>(f), 0};
      node->color = Rom::Effect::ColorDef{};
      Rom::Effect::PosScaleDef pos;
      pos.y = -20 * f;
      pos.scaleX = pos.scaleY = 100;
      pos.interpolate = Rom::Effect::InterpolateType::LINEAR;
      node->posScale = pos;
    }
    poison.numTiming = static_cast<std::int32_t>(poison.timeline.size());
  }
};

class FieldPlayer : public ::testing::Test {
 protected:
  // Writes the room (after adjust) and runs the player frames frames with the keys script; a
  // state after each frame of at.
  std::vector<JsonValue> run(Room& room, const std::string& keys, int frames, const std::vector<int>& at,
                             const std::string& extra = "") {
    room.game.write(dir.path() / "game");
    const std::string script = dir.file("keys.txt");
    std::ofstream(script) << keys;
    std::string args = "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --frames " +
                       std::to_string(frames) + " --save-dir " + dir.path().string() + " --input " + script + " " +
                       extra;
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    auto r = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                      "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    out = r.out;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }
  static const JsonValue& hero(const JsonValue& s) { return s["field"]["hero"]; }
  static int cellX(const JsonValue& s) { return static_cast<int>(hero(s)["x"].number); }
  static int cellY(const JsonValue& s) { return static_cast<int>(hero(s)["y"].number); }

  testing_support::TempDir dir;
  std::string out;
};

TEST_F(FieldPlayer, HoldingTheRightKeyWalksOneCellPerStep) {
  Room room;
  // Right held from frame 10: a step starts at once and every 15 frames after it.
  auto s = run(room, "10 key down Right\n41 key up Right\n", 60, {9, 10, 24, 25, 40, 55});
  EXPECT_EQ(cellX(s[0]), 2);
  EXPECT_FALSE(hero(s[0])["moving"].boolean);
  EXPECT_EQ(hero(s[0])["motion"].text, "wait");
  EXPECT_EQ(cellX(s[1]), 3);
  EXPECT_TRUE(hero(s[1])["moving"].boolean);
  EXPECT_EQ(hero(s[1])["motion"].text, "walk");
  EXPECT_EQ(hero(s[1])["dir"].number, 3);
  EXPECT_NEAR(hero(s[1])["speed"].number, 1.0 / 15, 1e-6);
  EXPECT_EQ(cellX(s[2]), 3);
  EXPECT_EQ(cellX(s[3]), 4);
  EXPECT_EQ(cellX(s[4]), 5);
  // Let go in frame 41: the third step ends in frame 55, the hero waits there.
  EXPECT_EQ(cellX(s[5]), 5);
  EXPECT_FALSE(hero(s[5])["moving"].boolean);
  EXPECT_EQ(hero(s[5])["motion"].text, "wait");
  EXPECT_EQ(cellY(s[5]), 3);
  EXPECT_NEAR(hero(s[5])["pos"].items[0].number, 5.5, 1e-4);
}

TEST_F(FieldPlayer, AWallTurnsTheHeroInPlace) {
  Room room;
  room.game.settings().startX = 1;
  // The hero faces down at the start; left of it is the wall.
  auto s = run(room, "10 key down Left\n12 key up Left\n", 30, {9, 12, 29});
  EXPECT_EQ(hero(s[0])["dir"].number, 1);
  for (const JsonValue& v : {s[1], s[2]}) {
    EXPECT_EQ(cellX(v), 1);
    EXPECT_EQ(hero(v)["dir"].number, 2);
    EXPECT_FALSE(hero(v)["moving"].boolean);
  }
}

TEST_F(FieldPlayer, DashWalksFaster) {
  Room room;
  // Level -1 + 2: 0.15 a cell, 7 frames a step.
  auto s = run(room, "10 key down Left Shift\n10 key down Right\n", 40, {10, 16, 17, 31});
  EXPECT_EQ(cellX(s[0]), 3);
  EXPECT_EQ(hero(s[0])["motion"].text, "run");
  EXPECT_NEAR(hero(s[0])["speed"].number, 0.15, 1e-6);
  EXPECT_EQ(cellX(s[1]), 3);
  EXPECT_EQ(cellX(s[2]), 4);
  EXPECT_EQ(cellX(s[3]), 6);
}

TEST_F(FieldPlayer, ThePoisonFloorPoisonsThePartyAndEachStepCostsOneHp) {
  Room room;
  room.walker->hp = 5;
  // Four steps right, (2, 3) to (6, 3), the poison floor, in frames 10, 25, 40 and 55; then
  // left from frame 70, five steps to the wall in frames 70, 85, 100, 115 and 130.
  auto s = run(room, "10 key down Right\n60 key up Right\n70 key down Left\n", 150, {54, 69, 70, 85, 100, 115, 149});
  auto member = [&](size_t i) -> const JsonValue& { return s[i]["play"]["party"]["members"].items[0]; };
  EXPECT_EQ(member(0)["statusAilments"].number, 0);
  EXPECT_EQ(member(0)["hitpoint"].number, 5);
  // On the floor: poisoned, not yet hurt.
  EXPECT_EQ(cellX(s[1]), 6);
  EXPECT_EQ(member(1)["statusAilments"].number, 1);
  EXPECT_EQ(member(1)["hitpoint"].number, 5);
  const double hp[] = {4, 3, 2, 1, 1};
  for (size_t i = 2; i < 7; ++i) EXPECT_EQ(member(i)["hitpoint"].number, hp[i - 2]) << i;
  EXPECT_EQ(cellX(s[6]), 1);
  EXPECT_EQ(member(6)["statusAilments"].number, 1);
}

TEST_F(FieldPlayer, FreeMovementWalksUnderTheKeys) {
  Room room;
  room.game.settings().gridMode = Rom::GameSettings::GridMode::FREE;
  auto s = run(room, "10 key down Right\n25 key up Right\n", 30, {9, 29});
  // 15 frames of 1/15 a cell: one cell further, not on a step.
  EXPECT_NEAR(hero(s[1])["pos"].items[0].number - hero(s[0])["pos"].items[0].number, 1.0, 1e-3);
  EXPECT_FALSE(hero(s[1])["moving"].boolean);
}

TEST_F(FieldPlayer, FpsLikeControlWalksInTheFirstPersonView) {
  Room room;
  room.game.settings().controlMode = Rom::GameSettings::ControlMode::FPS_LIKE;
  // B gives the first-person view, looking where the hero faces (down, +z); Up walks there.
  auto s = run(room, "10 key down B\n11 key up B\n20 key down Up\n35 key up Up\n", 40, {19, 39});
  EXPECT_EQ(s[0]["field"]["camera"]["mode"].text, "VIEW");
  EXPECT_NEAR(hero(s[1])["pos"].items[2].number - hero(s[0])["pos"].items[2].number, 1.0, 1e-3);
  EXPECT_NEAR(hero(s[1])["pos"].items[0].number, hero(s[0])["pos"].items[0].number, 1e-4);
}

TEST_F(FieldPlayer, GoldenPicturesMidStepAndPoisoned) {
  Room room;
  const std::string walk = dir.file("walk.png"), poisoned = dir.file("poisoned.png");
  run(room, "10 key down Right\n11 key up Right\n60 key down Right\n111 key up Right\n", 140, {},
      "--screenshot 17:" + walk + " --screenshot 135:" + poisoned);
  int w = 0, h = 0;
  std::vector<uint8_t> a = testing_support::readPng(walk, w, h);
  ASSERT_EQ(w, 960);
  testing_support::expectGolden(a, w, h, "tests/demo/golden/field_player_walk.png");
  std::vector<uint8_t> b = testing_support::readPng(poisoned, w, h);
  ASSERT_EQ(w, 960);
  testing_support::expectGolden(b, w, h, "tests/demo/golden/field_player_poisoned.png");
}

TEST_F(FieldPlayer, BumpingATouchEventAndDecideBeforeATalkEventRunTheirScripts) {
  Room room;
  using Trigger = Rom::Script::Trigger;
  Orvel::Common::ScriptBuilder touch(Trigger::HIT), talk(Trigger::TALK);
  touch.add("COMMENT", "touched");
  talk.add("COMMENT", "talked");
  room.game.addEvent("Sign", *room.map, 4, 3).page(room.game.addScript(touch));
  room.game.addEvent("Guard", *room.map, 2, 2).page(room.game.addScript(talk));
  // Up into the guard turns the hero toward it; Z talks; Right held from frame 20 steps once
  // and, in frame 35 when the step has ended, bumps the sign (each frame held against it
  // would bump it again).
  auto s = run(room,
               "10 key down Up\n11 key up Up\n15 key down Z\n16 key up Z\n"
               "20 key down Right\n36 key up Right\n",
               60, {14, 19, 59});
  EXPECT_EQ(cellY(s[0]), 3);
  EXPECT_EQ(hero(s[0])["dir"].number, 0);
  const std::string talked = "lock   : 1 / 11 Guard\nunlock : 0 / 12 Guard\n";
  const std::string touched = "lock   : 1 / 11 Sign\nunlock : 0 / 12 Sign\n";
  EXPECT_EQ(out, talked + touched);
  EXPECT_EQ(cellX(s[2]), 3);
  EXPECT_EQ(hero(s[2])["dir"].number, 3);
  EXPECT_EQ(s[2]["field"]["lock"].number, 0);
}

}  // namespace
