// The real player (/SkipTitle, fixed frame time, scripted input) on a game whose first step
// on the start map meets three Slimes in a 2D battle: the command list, then the target
// cursor on ForwardLeft, RIGHT to ForwardRight, UP to MiddleCenter, and the next turn starting
// there under KEEP, on the keyboard and on the pad, with a picture of the target choice.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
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

std::vector<uint8_t> plate(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return px;
}

class PlayerBattleMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    game.settings().battleType = Rom::GameSettings::BattleType::CLASSIC;
    game.settings().glossary->battle_target = "Choose a target";
    game.settings().glossary->battle_attack = "{0} attacks {2}!";
    auto& attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    game.settings().party.clear();
    Rom::Hero& hero = game.addHero("Ayla");
    hero.battleCommandList = {attack.guId};
    hero.power = 1;
    game.settings().party.push_back(hero.guId);
    Rom::Map& meadow = game.addMap("Meadow", 8, 8);
    auto& picture = game.addRecord<Orvel::Common::Resource::Monster>("Slime picture");
    picture.path = "res/monster/slime.png";
    game.addFile("res/monster/slime.png", testing_support::pngBytes(120, 100, plate(120, 100, 80, 200, 120)));
    auto& slime = game.addRecord<Rom::Monster>("Slime");
    slime.hitpoint = 999;
    slime.graphic = picture.guId;
    slime.encountType = 1;  // a group of one kind
    Rom::Map::BattleSetting& s = meadow.mapBattleSetting;
    s.encountMinSteps = 1;
    s.encountMaxSteps = 1;
    s.encountPercent = 100;
    s.maxMonsters = 3;  // seed 7 draws three
    s.encounts = {{10, slime.guId}};
    game.settings().startX = 3;
    game.settings().startY = 3;
    game.write(dir.path() / "game");
  }

  // Runs the player with the scripted input; the states after the frames of at.
  std::vector<JsonValue> run(const std::string& keys, const std::vector<int>& at, const std::string& extra = "") {
    const std::string script = dir.file("keys.txt");
    std::ofstream(script) << keys;
    int last = 0;
    std::string args = "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --seed 7 --save-dir " +
                       dir.path().string() + " --input " + script + " " + extra;
    for (int f : at) {
      args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
      last = std::max(last, f);
    }
    args += " --frames " + std::to_string(last + 1) + " /SkipTitle";
    const auto r = testing_support::runTool("orvel-player", args,
                                            "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(testing_support::readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
};

// The selected cell of a state's target cursor, as "id (row, col)"; "none" when empty.
std::string selected(const JsonValue& state) {
  const JsonValue& cursor = state["battle"]["cursor"];
  for (const JsonValue& cell : cursor["cells"].items)
    if (!cursor["selected"].isNull() && cell["id"].text == cursor["selected"].text)
      return cell["id"].text + " (" + std::to_string(static_cast<int>(cell["row"].number)) + ", " +
             std::to_string(static_cast<int>(cell["col"].number)) + ")";
  return "none";
}

// One step right meets the Slimes (frame 24); the first command list opens by frame 165, the
// second turn's by 410. Decide, RIGHT, UP, decide, then decide in turn 2.
struct Keys {
  const char* name;
  const char* decide;
  const char* right;
  const char* up;
};

TEST_F(PlayerBattleMenu, TheCursorMovesOverTheThreeSlimesAndTheNextTurnStartsOnTheChosenOne) {
  for (const Keys& k : {Keys{"keyboard", "key down Return", "key down Right", "key down Up"},
                        Keys{"pad", "pad down b", "pad down dpright", "pad down dpup"}}) {
    const auto up = [](std::string press) { return press.replace(press.find("down"), 4, "up"); };
    std::string keys = "10 key down Right\n12 key up Right\n";
    for (const auto& [frame, press] :
         {std::pair{170, k.decide}, {180, k.right}, {190, k.up}, {200, k.decide}, {420, k.decide}})
      keys += std::to_string(frame) + " " + press + "\n" + std::to_string(frame + 2) + " " + up(press) + "\n";
    const std::string picture = dir.file(std::string(k.name) + ".png");
    const std::vector<JsonValue> s = run(keys, {165, 175, 185, 195, 425}, "--screenshot 195:" + picture);
    ASSERT_EQ(s.size(), 5u);
    const JsonValue& list = s[0]["battle"];
    EXPECT_EQ(list["menu"]["state"].text, "CommandSelect") << k.name;
    EXPECT_EQ(list["view"]["window"].text, "PlayerCommandWindow") << k.name;
    EXPECT_EQ(list["battlers"].items.size(), 4u) << k.name << ": the hero and three Slimes";
    // ForwardLeft (2, 0), then ForwardRight (2, 2) on the same row, then up to MiddleCenter.
    EXPECT_EQ(s[1]["battle"]["menu"]["state"].text, "Attack_SelectTarget") << k.name;
    EXPECT_EQ(selected(s[1]), "m1 (2, 0)") << k.name;
    EXPECT_EQ(selected(s[2]), "m3 (2, 2)") << k.name;
    EXPECT_EQ(selected(s[3]), "m2 (1, 1)") << k.name;
    EXPECT_EQ(s[3]["battle"]["view"]["window"].text, "CommandTargetMonsterListWindow") << k.name;
    EXPECT_EQ(s[3]["battle"]["view"]["message"].text, "Slime") << k.name;
    EXPECT_EQ(s[3]["battle"]["menu"]["candidates"].items.size(), 3u) << k.name;
    // Turn 2 opens the choice on the Slime chosen last (the cursor option keeps it).
    EXPECT_EQ(s[4]["battle"]["turn"].number, 2) << k.name;
    EXPECT_EQ(s[4]["battle"]["menu"]["state"].text, "Attack_SelectTarget") << k.name;
    EXPECT_EQ(selected(s[4]), "m2 (1, 1)") << k.name;
    // The picture: the chosen Slime (centre 480, 297) lit, the others (240, 378) dimmed.
    int w = 0, h = 0;
    const std::vector<uint8_t> px = testing_support::readPng(picture, w, h);
    ASSERT_EQ(w, 960) << k.name;
    EXPECT_GT(testing_support::pixelAt(px, w, 480, 297)[1], 2 * testing_support::pixelAt(px, w, 240, 378)[1]) << k.name;
  }
}

}  // namespace
