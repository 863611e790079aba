// The real player (/SkipTitle, fixed frame time, scripted input) on a game whose start event
// gives the party three potions and whose first step meets one Ogre in a 2D battle. The Ogre
// (faster) strikes Ann for 60 each turn; Ann drinks a potion in turn 1 and casts Heal in turn
// 2, both chosen by key. The state report shows her HP and the potions left; the picture
// shows the heal's popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "data/window.h"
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

const std::filesystem::path kDemo = std::filesystem::path(ORVEL_BINARY_DIR) / "demo-game";

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class PlayerSkillItem : public ::testing::Test {
 protected:
  void SetUp() override {
    game.settings().battleType = Rom::GameSettings::BattleType::CLASSIC;
    // The demo game's battle pictures and frames, so that the picture shows the popup.
    for (const char* folder : {"res/battle", "res/window", "res/system"})
      for (const auto& e : std::filesystem::directory_iterator(kDemo / folder))
        game.addFile(std::string(folder) + "/" + e.path().filename().string(), bytesOf(e.path()));
    const auto frame = [this](const std::string& name, const std::string& image) -> Rom::Window& {
      auto& w = game.addRecord<Rom::Window>(name);
      w.path = "res/window/" + image + ".png";
      w.top = w.bottom = w.left = w.right = 12;
      return w;
    };
    auto& gs = game.settings();
    gs.messageWindow = frame("message", "frame_blue").guId;
    gs.menuWindow = frame("menu", "frame_blue").guId;
    gs.systemGraphics.menuSelected = frame("menu_selected", "frame_highlight").guId;
    gs.systemGraphics.menuSelectable = frame("menu_selectable", "frame_dark").guId;
    gs.systemGraphics.battleMessage = frame("battle_message", "frame_dark").guId;
    gs.systemGraphics.battleSkillItemList = frame("battle_list", "frame_blue").guId;
    auto& g = *gs.glossary;
    g.battle_start = "Monsters appear!";
    g.battle_attack = "{0} attacks {2}!";
    g.battle_skill = "{0} uses {1}!";
    g.battle_item = "{0} uses {1}!";
    g.battle_target = "Choose a target";
    auto& skills = game.addRecord<Rom::BattleCommand>("Skills");
    skills.type = Rom::BattleCommand::CommandType::SKILLMENU;
    auto& items = game.addRecord<Rom::BattleCommand>("Items");
    items.type = Rom::BattleCommand::CommandType::ITEMMENU;
    auto& heal = game.addRecord<Rom::Skill>("Heal");
    heal.option.target = Rom::TargetType::PARTY_ONE;
    heal.option.availableInBattle = true;
    heal.friendEffect = std::make_unique<Rom::Skill::SkillEffect>();
    heal.friendEffect->hitpoint = 50;
    potion = &game.addRecord<Rom::Item>("Potion");
    potion->type = Rom::ItemType::EXPENDABLE;
    potion->expendable = std::make_unique<Rom::Item::Expendable>();
    potion->expendable->hitpoint = 50;
    potion->expendable->availableInBattle = true;

    game.settings().party.clear();
    Rom::Hero& ann = game.addHero("Ann");
    ann.hp = 200;
    ann.speed = 1;
    ann.battleCommandList = {skills.guId, items.guId};
    ann.skillLearnLevelsList.push_back({heal.guId, 1});
    game.settings().party.push_back(ann.guId);

    Rom::Map& meadow = game.addMap("Meadow", 8, 8);
    auto& picture = game.addRecord<Orvel::Common::Resource::Monster>("Ogre picture");
    picture.path = "res/monster/ogre.png";
    std::vector<uint8_t> px;
    for (int i = 0; i < 120 * 100; ++i) px.insert(px.end(), {200, 120, 80, 255});
    game.addFile("res/monster/ogre.png", testing_support::pngBytes(120, 100, px));
    auto& ogre = game.addRecord<Rom::Monster>("Ogre");
    ogre.hitpoint = 9999;
    ogre.speed = 50;
    ogre.dexterity = 100;
    ogre.attackFormula = "60";
    ogre.graphic = picture.guId;
    ogre.encountType = 1;
    ogre.actionList.emplace_back();
    Rom::Map::BattleSetting& s = meadow.mapBattleSetting;
    s.encountMinSteps = 1;
    s.encountMaxSteps = 1;
    s.encountPercent = 100;
    s.maxMonsters = 1;
    s.encounts = {{10, ogre.guId}};
    game.settings().startX = 3;
    game.settings().startY = 3;
    Orvel::Common::ScriptBuilder gift(Rom::Script::Trigger::AUTO);
    gift.add("ITEM", potion->guId, 0, 3, 1);
    game.addEvent("Gift", meadow, 6, 6).page(game.addScript(gift));
    game.write(dir.path() / "game");
  }

  // Runs the player with the scripted input; the states after the frames of at.
  std::vector<JsonValue> run(const std::string& keys, const std::vector<int>& at, const std::string& extra) {
    const std::string script = dir.file("keys.txt");
    std::ofstream(script) << keys;
    std::string args = "--game " + (dir.path() / "game").string() + " --fixed-dt 0.016666667 --seed 7 --save-dir " +
                       dir.path().string() + " --input " + script + " " + extra;
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    args += " --frames " + std::to_string(at.back() + 1) + " /SkipTitle";
    const auto r = testing_support::runTool("orvel-player", args,
                                            "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(testing_support::readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Item* potion = nullptr;
};

// The potions the party holds (0: none).
int potions(const JsonValue& state, const Rom::Item& potion) {
  for (const JsonValue& stack : state["play"]["party"]["items"].items)
    if (stack["item"].text == potion.guId.ToString()) return static_cast<int>(stack["num"].number);
  return 0;
}

const JsonValue& ann(const JsonValue& state) { return state["battle"]["battlers"][0]; }

// One step right meets the Ogre (frame 24) and the first command list opens by frame 165,
// the second turn's by 375. Turn 1: DOWN to Items, decide, the Potion, Ann. Turn 2: the
// list keeps Items, so UP to Skills, decide, Heal, Ann.
TEST_F(PlayerSkillItem, APotionAndAHealChosenByKeyRaiseTheHeroAndOnlyThePotionIsUsedUp) {
  std::string keys = "10 key down Right\n12 key up Right\n";
  for (const auto& [frame, key] : {std::pair{170, "Down"},
                                   {180, "Return"},
                                   {190, "Return"},
                                   {200, "Return"},
                                   {385, "Up"},
                                   {395, "Return"},
                                   {405, "Return"},
                                   {415, "Return"}})
    keys += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 2) + " key up " + key + "\n";
  const std::string heal = dir.file("heal.png"), after = dir.file("after.png");
  const std::vector<int> at = {165, 176, 187, 197, 290, 340, 389, 400, 410, 480, 550, 600};
  const std::vector<JsonValue> s = run(keys, at, "--screenshot 550:" + heal + " --screenshot 600:" + after);
  ASSERT_EQ(s.size(), at.size());
  const auto state = [&](int frame) -> const JsonValue& {
    return s[static_cast<std::size_t>(std::find(at.begin(), at.end(), frame) - at.begin())];
  };
  const auto menu = [&](int frame) -> const JsonValue& { return state(frame)["battle"]["menu"]; };

  // Turn 1: the item list offers the three potions, aimed at Ann.
  EXPECT_EQ(menu(165)["state"].text, "CommandSelect");
  EXPECT_EQ(menu(165)["cursor"].number, 0) << "Skills";
  EXPECT_EQ(menu(176)["cursor"].number, 1) << "Items";
  EXPECT_EQ(menu(187)["state"].text, "Item_SelectItem");
  EXPECT_EQ(state(187)["battle"]["view"]["window"].text, "ItemListWindow");
  EXPECT_EQ(menu(187)["item"].text, "Potion");
  EXPECT_EQ(menu(197)["state"].text, "Item_SelectTarget");
  ASSERT_EQ(menu(197)["candidates"].items.size(), 1u);
  EXPECT_EQ(menu(197)["candidates"][0].text, "h0");
  EXPECT_EQ(potions(state(197), *potion), 3);
  // The faster Ogre strikes first: 200 - 60; then the potion: 140 + 50, one potion gone.
  EXPECT_EQ(ann(state(290))["hp"].number, 140);
  EXPECT_EQ(potions(state(290), *potion), 3);
  EXPECT_EQ(ann(state(340))["hp"].number, 190);
  EXPECT_EQ(potions(state(340), *potion), 2);
  ASSERT_EQ(state(340)["battle"]["view"]["popups"].items.size(), 1u);
  EXPECT_EQ(state(340)["battle"]["view"]["popups"][0]["target"].text, "h0");
  EXPECT_EQ(state(340)["battle"]["view"]["popups"][0]["type"].text, "HitPointHeal");
  EXPECT_EQ(state(340)["battle"]["view"]["popups"][0]["text"].text, "50");

  // Turn 2: Heal from the skill list, aimed at Ann.
  EXPECT_EQ(state(389)["battle"]["turn"].number, 2);
  EXPECT_EQ(menu(389)["cursor"].number, 0) << "UP from the kept Items row";
  EXPECT_EQ(menu(400)["state"].text, "Skill_SelectSkill");
  EXPECT_EQ(state(400)["battle"]["view"]["window"].text, "SkillListWindow");
  EXPECT_EQ(menu(400)["skill"].text, "Heal");
  EXPECT_EQ(menu(410)["state"].text, "Skill_SelectTarget");
  ASSERT_EQ(menu(410)["candidates"].items.size(), 1u);
  EXPECT_EQ(menu(410)["candidates"][0].text, "h0");
  // 190 - 60, then the heal: 130 + 50; the skill uses no potion.
  EXPECT_EQ(ann(state(480))["hp"].number, 130);
  EXPECT_EQ(ann(state(550))["hp"].number, 180);
  const JsonValue& popups = state(550)["battle"]["view"]["popups"];
  ASSERT_EQ(popups.items.size(), 1u);
  EXPECT_EQ(popups[0]["target"].text, "h0");
  EXPECT_EQ(popups[0]["type"].text, "HitPointHeal");
  EXPECT_EQ(popups[0]["text"].text, "50");
  EXPECT_TRUE(popups[0]["shown"].boolean);
  EXPECT_EQ(potions(state(550), *potion), 2);
  EXPECT_EQ(state(600)["battle"]["turn"].number, 3);
  EXPECT_EQ(ann(state(600))["hp"].number, 180);

  // The picture: the popup's two digits (16 x 26 each, bouncing) over Ann's panel left of
  // her HP, gone once it has left (the panel's background and gauge there).
  int w = 0, h = 0, w2 = 0, h2 = 0;
  const std::vector<uint8_t> shown = testing_support::readPng(heal, w, h);
  const std::vector<uint8_t> gone = testing_support::readPng(after, w2, h2);
  ASSERT_EQ(w, 960);
  ASSERT_EQ(w2, 960);
  int differing = 0;
  for (int y = 218; y < 264; ++y)
    for (int x = 76; x < 114; ++x) {
      const std::vector<int> a = testing_support::pixelAt(shown, w, x, y), b = testing_support::pixelAt(gone, w, x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90) ++differing;
    }
  EXPECT_GT(differing, 100) << "of 1748 pixels around the digits";
}

}  // namespace
