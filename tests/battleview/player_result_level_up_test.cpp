// The real player (/SkipTitle, fixed frame time, a battle tape and scripted keys) on a game
// whose first step meets one Crate: Ayla fells it and its 30 points take her from level 1 to
// level 2 (26 points), where she learns Spark. The result screen reveals its blocks, counts
// the points up and pauses 150 frames for the level-up without a key; Return closes it and
// the field's play state holds what the screen showed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/game_settings.h"
#include "data/item.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/png_bytes.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;
namespace Rom = Orvel::Common::Rom;

class PlayerResultLevelUp : public ::testing::Test {
 protected:
  void SetUp() override {
    game.settings().battleType = Rom::GameSettings::BattleType::CLASSIC;
    auto& attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    auto& blade = game.addRecord<Rom::Item>("Blade");
    blade.type = Rom::ItemType::WEAPON;
    blade.weapon = std::make_unique<Rom::Item::Weapon>();
    blade.weapon->attack = 90;
    blade.equipable = std::make_unique<Rom::Item::Equipable>();
    blade.equipable->dexterity = 100;
    spark = &game.addRecord<Rom::Skill>("Spark");
    herb = &game.addRecord<Rom::Item>("Herb");
    herb->type = Rom::ItemType::EXPENDABLE;
    herb->expendable = std::make_unique<Rom::Item::Expendable>();
    game.settings().party.clear();
    Rom::Hero& ayla = game.addHero("Ayla");
    ayla.battleCommandList = {attack.guId};
    ayla.equipments.weapon = blade.guId;
    ayla.hp = 60;
    ayla.levelGrowthRate = 2;  // level 2 at 26 points
    ayla.skillLearnLevelsList = {{spark->guId, 2}};
    game.settings().party.push_back(ayla.guId);

    Rom::Map& meadow = game.addMap("Meadow", 8, 8);
    auto& picture = game.addRecord<Orvel::Common::Resource::Monster>("Crate picture");
    picture.path = "res/monster/crate.png";
    std::vector<uint8_t> px;
    for (int i = 0; i < 100 * 100; ++i) px.insert(px.end(), {160, 110, 60, 255});
    game.addFile("res/monster/crate.png", testing_support::pngBytes(100, 100, px));
    auto& crate = game.addRecord<Rom::Monster>("Crate");
    crate.hitpoint = 1;
    crate.exp = 30;
    crate.money = 5;
    crate.dropItemA = herb->guId;
    crate.dropItemAPercent = 100;
    crate.graphic = picture.guId;
    crate.encountType = 1;
    Rom::Map::BattleSetting& s = meadow.mapBattleSetting;
    s.encountMinSteps = 1;
    s.encountMaxSteps = 1;
    s.encountPercent = 100;
    s.maxMonsters = 1;
    s.encounts = {{10, crate.guId}};
    game.settings().startX = 3;
    game.settings().startY = 3;
    game.write(dir.path() / "game");
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Skill* spark = nullptr;
  Rom::Item* herb = nullptr;
};

// With an empty tape Ayla attacks; one step right meets the Crate (frame 24) and the result
// screen starts near frame 310. Every frame from 290 to 560 is watched, then Return at 600
// closes the screen and frame 760 is on the map again.
TEST_F(PlayerResultLevelUp, TheLevelUpPausesTheCountUpOneHundredFiftyFramesAndTheFieldAgrees) {
  std::ofstream(dir.file("battle.tape")) << "";
  std::ofstream(dir.file("keys.txt")) << "10 key down Right\n12 key up Right\n600 key down Return\n602 key up Return\n";
  std::vector<int> at;
  for (int f = 290; f <= 560; ++f) at.push_back(f);
  at.push_back(760);
  std::string args = "--game " + (dir.path() / "game").string() + " --battle-tape " + dir.file("battle.tape") +
                     " --seed 7 --fixed-dt 0.016666667 --save-dir " + dir.path().string() + " --input " +
                     dir.file("keys.txt") + " --frames " + std::to_string(at.back() + 1);
  for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
  const auto r = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                          "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<JsonValue> s;
  for (int f : at) s.push_back(testing_support::readState(dir.file("s" + std::to_string(f) + ".json")));
  const JsonValue before = s.front();

  // R: the frame in which state 35 hands over to 36.
  std::size_t handover = 0;
  for (std::size_t i = 0; i + 1 < s.size() && !handover; ++i)
    if (!s[i]["battle"].isNull() && s[i]["battle"]["state"].number == 36) handover = i;
  ASSERT_NE(handover, 0u) << "no result screen from frame 290";
  ASSERT_LT(handover + 220, s.size() - 1) << "the watched frames end before R + 220";
  const auto screen = [&](std::size_t after) -> const JsonValue& {
    return s[handover + after]["battle"]["resultScreen"];
  };
  // Blocks at R + 8, 18, 28, 38; then one point an update (26 to level 2); the level-up's 15
  // opening, 120 shown and 15 closing frames; the last 4 points; the close button. Without
  // the level-up the end would come at R + 38 + 30 + 1.
  const struct {
    std::size_t after;
    const char* state;
  } steps[] = {{7, "WindowOpen"},
               {8, "Exp"},
               {18, "Money"},
               {28, "Item"},
               {38, "AddExp"},
               {63, "AddExp"},
               {64, "LevelUpWindowOpen"},
               {78, "LevelUpWindowOpen"},
               {79, "LevelUp"},
               {198, "LevelUp"},
               {199, "LevelUpWindowClose"},
               {213, "LevelUpWindowClose"},
               {214, "AddExp"},
               {218, "AddExp"},
               {219, "End"},
               {220, "End"}};
  for (const auto& e : steps) EXPECT_EQ(screen(e.after)["state"].text, e.state) << "R + " << e.after;
  EXPECT_EQ(screen(64)["countupExp"].number, 26);
  const JsonValue& up = screen(79)["heroes"][0];
  EXPECT_EQ(up["name"].text, "Ayla");
  EXPECT_EQ(up["startLevel"].number, 1);
  EXPECT_EQ(up["level"].number, 2);
  ASSERT_EQ(up["learnSkills"].items.size(), 1u);
  EXPECT_EQ(up["learnSkills"][0].text, "Spark");
  EXPECT_TRUE(up["panel"].boolean);
  EXPECT_TRUE(up["text"].boolean);
  const JsonValue& shown = screen(219);
  EXPECT_EQ(shown["exp"].number, 30);
  EXPECT_EQ(shown["countupExp"].number, 30);
  EXPECT_EQ(shown["money"].number, 5);
  EXPECT_EQ(shown["heroes"][0]["totalExp"].number, 30);
  ASSERT_EQ(shown["items"].items.size(), 1u);
  EXPECT_EQ(shown["items"][0]["name"].text, "Herb");
  EXPECT_TRUE(shown["items"][0]["new"].boolean);
  EXPECT_TRUE(shown["items"][0]["added"].boolean);

  // Return closed it: the field holds what the screen showed.
  const JsonValue& after = s.back();
  EXPECT_EQ(after["scene"].text, "MAP");
  EXPECT_EQ(after["battle"]["result"].text, "Win");
  EXPECT_FALSE(after["battle"]["playing"].boolean);
  const JsonValue& party = after["play"]["party"];
  EXPECT_EQ(party["money"].number, before["play"]["party"]["money"].number + 5);
  ASSERT_EQ(party["members"].items.size(), 1u);
  const JsonValue& ayla = party["members"][0];
  EXPECT_EQ(ayla["level"].number, 2);
  EXPECT_EQ(ayla["exp"].number, 30);
  bool knowsSpark = false;
  for (const JsonValue& skill : ayla["skills"].items) knowsSpark |= skill.text == spark->guId.ToString();
  EXPECT_TRUE(knowsSpark);
  ASSERT_EQ(party["items"].items.size(), 1u);
  EXPECT_EQ(party["items"][0]["item"].text, herb->guId.ToString());
  EXPECT_EQ(party["items"][0]["num"].number, 1);
}

}  // namespace
