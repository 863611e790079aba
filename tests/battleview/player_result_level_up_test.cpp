// The real player (/SkipTitle, fixed frame time, a battle tape and scripted keys) on a game
// whose first step meets one Crate: Ayla fells it and its 30 points take her from level 1 to
// level 2 (26 points), where she learns Spark. The result screen reveals its blocks, counts
// the points up and pauses 150 frames for the level-up without a key; Return closes it and
// the field's play state holds what the screen showed. A script battle of four Crates gives
// seven drops over two pages and 100 points without a level-up.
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
    ayla = &game.addHero("Ayla");
    ayla->battleCommandList = {attack.guId};
    ayla->equipments.weapon = blade.guId;
    ayla->hp = 60;
    ayla->levelGrowthRate = 2;  // level 2 at 26 points
    ayla->skillLearnLevelsList = {{spark->guId, 2}};
    game.settings().party.push_back(ayla->guId);

    meadow = &game.addMap("Meadow", 8, 8);
    picture = &game.addRecord<Orvel::Common::Resource::Monster>("Crate picture");
    picture->path = "res/monster/crate.png";
    std::vector<uint8_t> px;
    for (int i = 0; i < 100 * 100; ++i) px.insert(px.end(), {160, 110, 60, 255});
    game.addFile("res/monster/crate.png", testing_support::pngBytes(100, 100, px));
    auto& crate = game.addRecord<Rom::Monster>("Crate");
    crate.hitpoint = 1;
    crate.exp = 30;
    crate.money = 5;
    crate.dropItemA = herb->guId;
    crate.dropItemAPercent = 100;
    crate.graphic = picture->guId;
    crate.encountType = 1;
    Rom::Map::BattleSetting& s = meadow->mapBattleSetting;
    s.encountMinSteps = 1;
    s.encountMaxSteps = 1;
    s.encountPercent = 100;
    s.maxMonsters = 1;
    s.encounts = {{10, crate.guId}};
    game.settings().startX = 3;
    game.settings().startY = 3;
    game.write(dir.path() / "game");
  }

  // Runs the player on the game with an empty battle tape and the keys; the states after
  // the frames of at.
  std::vector<JsonValue> run(const std::vector<int>& at, const std::string& keys) {
    std::ofstream(dir.file("battle.tape")) << "";
    std::ofstream(dir.file("keys.txt")) << keys;
    std::string args = "--game " + (dir.path() / "game").string() + " --battle-tape " + dir.file("battle.tape") +
                       " --seed 7 --fixed-dt 0.016666667 --save-dir " + dir.path().string() + " --input " +
                       dir.file("keys.txt") + " --frames " + std::to_string(at.back() + 1);
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    const auto r = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                            "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(testing_support::readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Skill* spark = nullptr;
  Rom::Item* herb = nullptr;
  Rom::Hero* ayla = nullptr;
  Rom::Map* meadow = nullptr;
  Orvel::Common::Resource::Monster* picture = nullptr;
};

// With an empty tape Ayla attacks; one step right meets the Crate (frame 24) and the result
// screen starts near frame 310. Every frame from 290 to 560 is watched, then Return at 600
// closes the screen and frame 760 is on the map again.
TEST_F(PlayerResultLevelUp, TheLevelUpPausesTheCountUpOneHundredFiftyFramesAndTheFieldAgrees) {
  std::vector<int> at;
  for (int f = 290; f <= 560; ++f) at.push_back(f);
  at.push_back(760);
  const std::vector<JsonValue> s = run(at,
                                       "10 key down Right\n12 key up Right\n600 key down Return\n602 key up Return\n");
  ASSERT_EQ(s.size(), at.size());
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

// A script battle (the start map's AUTO event) of four Crates of 1 HP and 25 points each
// with their drops: seven items over two pages, and 100 points, which at level 10 (1250
// points to level 11) bring no level-up. The first page waits at its continue button; Return
// turns it and the seventh item comes 10 frames later, then the count-up of one point an
// update.
TEST_F(PlayerResultLevelUp, SevenDropsWaitForReturnAndAHundredPointsCountUpWithoutALevel) {
  ayla->level = 10;
  const char* const names[] = {"Antidote", "Ether", "Feather", "Amber Ring", "Rope", "Torch", "Lantern"};
  std::vector<Rom::Item*> drops;
  for (const char* name : names) {
    Rom::Item& item = game.addRecord<Rom::Item>(name);
    item.type = Rom::ItemType::EXPENDABLE;
    item.expendable = std::make_unique<Rom::Item::Expendable>();
    drops.push_back(&item);
  }
  // Crate n drops items 2n and 2n + 1; the fourth only item 6.
  std::vector<Orvel::Common::Guid> crates;
  for (std::size_t n = 0; n < 4; ++n) {
    auto& m = game.addRecord<Rom::Monster>("Crate" + std::to_string(n + 1));
    m.hitpoint = 1;
    m.exp = 25;
    m.money = 5;
    m.graphic = picture->guId;
    m.dropItemA = drops[2 * n]->guId;
    m.dropItemAPercent = 100;
    if (n < 3) {
      m.dropItemB = drops[2 * n + 1]->guId;
      m.dropItemBPercent = 100;
    }
    crates.push_back(m.guId);
  }
  Orvel::Common::ScriptBuilder fight(Rom::Script::Trigger::AUTO);
  fight.add("BATTLE", 4, crates[0], crates[1], crates[2], crates[3], 0);
  game.addEvent("Arena", *meadow, 6, 6).page(game.addScript(fight));
  game.write(dir.path() / "game");
  // The result screen starts near frame 920 (four turns, one Crate each); Return at 1000
  // turns the page, Return at 1200 closes the screen.
  std::vector<int> at;
  for (int f = 900; f <= 1120; ++f) at.push_back(f);
  at.push_back(1400);
  const std::vector<JsonValue> s = run(
      at, "1000 key down Return\n1002 key up Return\n1200 key down Return\n1202 key up Return\n");
  ASSERT_EQ(s.size(), at.size());
  const auto frame = [&](int f) -> const JsonValue& { return s[static_cast<std::size_t>(f - 900)]; };
  const auto screen = [&](int f) -> const JsonValue& { return frame(f)["battle"]["resultScreen"]; };
  int handover = 0;
  for (int f = 900; f <= 1000 && !handover; ++f)
    if (!frame(f)["battle"].isNull() && frame(f)["battle"]["state"].number == 36) handover = f;
  ASSERT_GT(handover, 0) << "no result screen from frame 900 to 1000";
  ASSERT_LT(handover + 38, 1000) << "the first page is up before the key";
  // Six drops on the first page, then its continue button at R + 38 until the key.
  EXPECT_EQ(screen(handover + 37)["state"].text, "Item");
  EXPECT_EQ(screen(handover + 38)["state"].text, "ItemNextPage");
  EXPECT_EQ(screen(handover + 38)["flags"].number, 1 | 2 | 4 | 8 | 16);
  EXPECT_EQ(screen(999)["state"].text, "ItemNextPage");
  const auto added = [&](int f) {
    int n = 0;
    for (const JsonValue& item : screen(f)["items"].items) n += item["added"].boolean ? 1 : 0;
    return n;
  };
  EXPECT_EQ(added(999), 6);
  // The key's frame opens the second page; the seventh item 10 frames after it.
  EXPECT_EQ(screen(1000)["state"].text, "Item");
  EXPECT_EQ(static_cast<int>(screen(1000)["flags"].number) & 16, 0) << "the continue button gone";
  EXPECT_EQ(screen(999)["page"].number, 1) << "pages count from 1";
  EXPECT_EQ(screen(1000)["page"].number, 2);
  EXPECT_EQ(added(1009), 6);
  EXPECT_EQ(added(1010), 7);
  EXPECT_EQ(screen(1010)["state"].text, "AddExp");
  // 100 points at one an update: the close button 100 + 1 frames on.
  EXPECT_EQ(screen(1110)["state"].text, "AddExp");
  EXPECT_EQ(screen(1111)["state"].text, "End");
  EXPECT_EQ(screen(1111)["flags"].number, 1 | 2 | 4 | 8 | 32);
  EXPECT_EQ(screen(1111)["countupExp"].number, 100);
  EXPECT_EQ(screen(1111)["money"].number, 20);
  EXPECT_EQ(screen(1111)["heroes"][0]["level"].number, 10);
  EXPECT_TRUE(screen(1111)["heroes"][0]["learnSkills"].items.empty());
  EXPECT_EQ(screen(1120)["state"].text, "End") << "waits for the key";

  // Closed by the second Return: level 10 with 3150 + 100 points, 20 money, the seven drops.
  const JsonValue& after = s.back();
  EXPECT_EQ(after["scene"].text, "MAP");
  EXPECT_EQ(after["battle"]["result"].text, "Win");
  const JsonValue& party = after["play"]["party"];
  EXPECT_EQ(party["members"][0]["level"].number, 10);
  EXPECT_EQ(party["members"][0]["exp"].number, 3250);
  EXPECT_EQ(party["money"].number, s.front()["play"]["party"]["money"].number + 20);
  ASSERT_EQ(party["items"].items.size(), 7u);
  for (std::size_t i = 0; i < drops.size(); ++i) {
    EXPECT_EQ(party["items"][i]["item"].text, drops[i]->guId.ToString()) << drops[i]->name;
    EXPECT_EQ(party["items"][i]["num"].number, 1) << drops[i]->name;
  }
}

}  // namespace
