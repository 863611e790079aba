// orvel-battle run with heroes choosing through the real command menu: the tape's "menu"
// lines press the keys one a frame, its "keys" lines leave the menu to raw key entries. The
// menu's states and entries, the targets and the draws are worked out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

// Ayla (speed 20) and Bran (speed 10) with Attack, Magic and Items, and a Rod whose formula
// "b.hp" takes all a target's hit points, with dexterity 100 and critical 0: every attack
// hits and fells. Two Slimes (20 HP, no actions). Ayla knows Blood (30 HP, Ayla's HP) and
// Mind (8 MP, Ayla's MP); the party holds one Herb.
class OrvelBattleMenu : public ::testing::Test {
 protected:
  // Only fills the records in memory. Each test calls write() before its first run, as the tool
  // reads the game from the directory.
  void SetUp() override {
    game.settings().battleType = Rom::GameSettings::BattleType::CLASSIC;
    // These two words come back as the last entry of the command list: "Escape" for the first
    // hero, "Back" for the second.
    game.settings().glossary->battle_escape_command = "Escape";
    game.settings().glossary->battle_back = "Back";
    auto& attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    auto& magic = game.addRecord<Rom::BattleCommand>("Magic");
    magic.type = Rom::BattleCommand::CommandType::SKILLMENU;
    auto& bag = game.addRecord<Rom::BattleCommand>("Items");
    bag.type = Rom::BattleCommand::CommandType::ITEMMENU;
    auto& rod = game.addRecord<Rom::Item>("Rod");
    rod.type = Rom::ItemType::WEAPON;
    rod.weapon = std::make_unique<Rom::Item::Weapon>();
    rod.weapon->formula = "b.hp";
    rod.equipable = std::make_unique<Rom::Item::Equipable>();
    rod.equipable->dexterity = 100;
    auto& herb = game.addRecord<Rom::Item>("Herb");
    herb.type = Rom::ItemType::EXPENDABLE;
    herb.expendable = std::make_unique<Rom::Item::Expendable>();
    herb.expendable->availableInBattle = true;
    auto& blood = game.addRecord<Rom::Skill>("Blood");
    blood.option.availableInBattle = true;
    blood.option.target = Rom::TargetType::ENEMY_ONE;
    // Exactly the 30 hit points each hero has. At equality the skill must be disabled, so this
    // cost sits on the limit.
    blood.option.consumptionHitpoint = 30;
    auto& mind = game.addRecord<Rom::Skill>("Mind");
    mind.option.availableInBattle = true;
    mind.option.target = Rom::TargetType::ENEMY_ONE;
    // Exactly the 8 magic points each hero has. Here equality must leave the skill enabled, the
    // opposite of the hit point rule.
    mind.option.consumptionMagicpoint = 8;
    for (const char* name : {"Ayla", "Bran"}) {
      auto& hero = game.addHero(name);
      // The order of this list is the order of the menu entries that the tests compare.
      hero.battleCommandList = {attack.guId, magic.guId, bag.guId};
      hero.equipments.weapon = rod.guId;
      hero.hp = 30;
      hero.mp = 8;
      // Distinct speeds, with the Slime's 1 below both, fix the order of actions: Ayla first, then
      // Bran. The re-targeting test relies on Ayla felling m1 before Bran acts.
      hero.speed = std::string(name) == "Ayla" ? 20 : 10;
      // Blood comes before Mind, and the skill menu is expected to list them in that order. Both
      // are learnt at level 1, so a hero without a given level has them.
      if (std::string(name) == "Ayla") hero.skillLearnLevelsList = {{blood.guId, 1}, {mind.guId, 1}};
    }
    game.settings().party.clear();
    auto& slime = game.addRecord<Rom::Monster>("Slime");
    slime.hitpoint = 20;
    slime.speed = 1;
    game.addMap("Field", 4, 4);
  }

  void write() { game.write(dir.path() / "game"); }

  // The fixed step of about a sixtieth of a second keeps frame numbers repeatable, which the key
  // entries and state dumps depend on. The dummy audio driver lets the run work without a sound
  // device. Tests of refused tapes call this directly to look at the exit code and the error text.
  testing_support::ToolRun runRaw(const std::string& args) {
    return testing_support::runTool("orvel-battle",
                                    "run --game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 " + args,
                                    "SDL_AUDIODRIVER=dummy ");
  }
  // For runs that must succeed: a bad exit code or unreadable output is recorded as a failure, and
  // an empty value is returned so that the test can go on.
  JsonValue run(const std::string& args) {
    const auto r = runRaw(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = testing_support::JsonParser(r.out).parse();
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : JsonValue{};
  }
  // Writes the text and closes the file before returning its path. Tests reuse the name "t", each
  // call replacing the tape before the next run reads it.
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  }
  static std::vector<std::string> texts(const JsonValue& list) {
    std::vector<std::string> out;
    for (const JsonValue& v : list.items) out.push_back(v.text);
    return out;
  }
  // Entries as "text", "text (off)", "text xN".
  static std::vector<std::string> entries(const JsonValue& list) {
    // Both suffixes can appear on one entry, "(off)" before the count. The count is left out when
    // "num" is null, as it is for commands and skills.
    std::vector<std::string> out;
    for (const JsonValue& e : list.items)
      out.push_back(e["text"].text + (e["enabled"].boolean ? "" : " (off)") +
                    (e["num"].isNull() ? "" : " x" + std::to_string(static_cast<int>(e["num"].number))));
    return out;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
};

TEST_F(OrvelBattleMenu, TwoHeroesAttackTheFirstSlimeAndTheSecondIsReTargeted) {
  write();
  // Both tape lines are for turn 1, counted from 1, while heroes are counted from 0. Both heroes
  // pick m1, which is still standing while the choices are made.
  const JsonValue j = run("--hero Ayla --hero Bran --monster Slime --monster Slime --seed 3 --tape " +
                          file("t", "menu 1 0 attack m1\nmenu 1 1 attack m1\n"));
  EXPECT_EQ(j["outcome"].text, "Win");
  const JsonValue& turn = j["turns"][0];
  ASSERT_EQ(turn["menus"].items.size(), 2u);
  for (int h = 0; h < 2; ++h) {
    const JsonValue& m = turn["menus"][static_cast<size_t>(h)];
    EXPECT_EQ(m["hero"].text, "h" + std::to_string(h));
    EXPECT_EQ(texts(m["states"]), (std::vector<std::string>{"CommandSelect", "Attack_Command", "Attack_MakeTargetList",
                                                            "Attack_SelectTarget", "CommandEnd"}));
    // The first hero may escape, the second goes back.
    EXPECT_EQ(entries(m["commands"]),
              (std::vector<std::string>{"Attack", "Magic", "Items", h == 0 ? "Escape" : "Back"}));
    // Neither hero opened the skill list, so the report has none to show.
    EXPECT_TRUE(m["skills"].isNull());
  }
  const JsonValue& actions = turn["actions"];
  ASSERT_EQ(actions.items.size(), 2u);
  EXPECT_EQ(actions[0]["actor"].text, "h0");
  EXPECT_EQ(texts(actions[0]["targets"]), (std::vector<std::string>{"m1"}));
  // The Slime's 20 hit points are the whole damage, so this one hit fells it and leaves Bran's
  // chosen target gone.
  EXPECT_EQ(actions[0]["hits"][0]["damage"].number, 20) << "b.hp: all of the Slime's 20";
  EXPECT_EQ(actions[1]["actor"].text, "h1");
  EXPECT_EQ(texts(actions[1]["targets"]), (std::vector<std::string>{"m2"})) << "m1 fell: re-targeted";
  // Ayla: critical, hit, spread; Bran: critical, the re-target among one standing Slime, hit,
  // spread.
  std::vector<std::string> draws;
  // Drop draws are skipped, so that the comparison covers the attacks' own draws alone.
  for (const JsonValue& d : turn["randomDraws"].items)
    if (d["purpose"].text != "drop") draws.push_back(d["purpose"].text + ":" + d["for"].text);
  // The order matters as much as the content: Bran's new target is drawn after his critical roll
  // and before his hit roll. Moving that draw would shift the rolls after it in a seeded run.
  EXPECT_EQ(draws, (std::vector<std::string>{"critical:h0", "hit:h0", "spread:h0", "critical:h1", "retarget:h1",
                                             "hit:h1", "spread:h1"}));
  for (const JsonValue& d : turn["randomDraws"].items)
    if (d["purpose"].text == "retarget") {
      // A draw is made even with a single candidate left. With a bound of 1 the only possible
      // result is 0, the Slime still standing.
      EXPECT_EQ(d["bound"].number, 1);
      EXPECT_EQ(d["value"].number, 0);
    }
}

TEST_F(OrvelBattleMenu, ASingleHerbIsDisabledForTheSecondHero) {
  write();
  const auto refused = runRaw("--hero Ayla --hero Bran --monster Slime --item Herb --tape " +
                              file("t", "menu 1 0 item Herb h1\nmenu 1 1 item Herb h0\n"));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "orvel-battle: --tape " + dir.file("t") + ": line 2: the item 'Herb' is disabled\n");
  // With two, both may take one; the second sees one left.
  const JsonValue j = run("--hero Ayla --hero Bran --monster Slime --item Herb,num=2 --max-turns 1 --tape " +
                          file("t", "menu 1 0 item Herb h1\nmenu 1 1 item Herb h0\n"));
  const JsonValue& menus = j["turns"][0]["menus"];
  ASSERT_EQ(menus.items.size(), 2u);
  EXPECT_EQ(entries(menus[0]["items"]), (std::vector<std::string>{"Herb x2"}));
  // The count drops from 2 to 1 between the two menus of the same turn, before either Herb is
  // used.
  EXPECT_EQ(entries(menus[1]["items"]), (std::vector<std::string>{"Herb x1"}));
  EXPECT_EQ(texts(menus[1]["states"]),
            (std::vector<std::string>{"CommandSelect", "Item_Command", "Item_SelectItem", "Item_MakeTargetList",
                                      "Item_SelectTarget", "CommandEnd"}));
}

TEST_F(OrvelBattleMenu, ASkillCostingAllTheHpIsDisabledAndOneCostingAllTheMpEnabled) {
  write();
  // Hit points and magic points are set to the exact costs of Blood (30) and Mind (8), so both
  // rules are tested at their limit.
  const std::string heroes = "--hero Ayla,hp=30,mp=8 --monster Slime --max-turns 1 ";
  const auto refused = runRaw(heroes + "--tape " + file("t", "menu 1 0 skill Blood m1\n"));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "orvel-battle: --tape " + dir.file("t") + ": line 1: the skill 'Blood' is disabled\n");
  // Replaces the refused tape: the same hero with the same stats can spend all 8 magic points on
  // Mind.
  const JsonValue j = run(heroes + "--tape " + file("t", "menu 1 0 skill Mind m1\n"));
  const JsonValue& menu = j["turns"][0]["menus"][0];
  EXPECT_EQ(entries(menu["skills"]), (std::vector<std::string>{"Blood (off)", "Mind"}));
  // Two columns: RIGHT from Blood reaches Mind.
  EXPECT_EQ(texts(menu["states"]),
            (std::vector<std::string>{"CommandSelect", "Skill_Command", "Skill_SelectSkill", "Skill_MakeTargetList",
                                      "Skill_SelectTarget", "CommandEnd"}));
  EXPECT_EQ(j["turns"][0]["actions"][0]["skill"].text, "Mind");
}

TEST_F(OrvelBattleMenu, DecideWithCancelInOneFrameEndsInTheCommandList) {
  write();
  // Ayla's menu reads the keys: Return opens the attack's target choice, then Return and
  // Escape in one frame.
  const JsonValue j = run("--hero Ayla --monster Slime --max-frames 260 --tape " +
                          file("t",
                               "1 0 keys\n"
                               "frame 200 key down Return\nframe 202 key up Return\n"
                               "frame 230 key down Return\nframe 230 key down Escape\n"
                               "frame 232 key up Return\nframe 232 key up Escape\n") +
                          " --state 228:" + dir.file("before.json") + " --state 240:" + dir.file("after.json"));
  // Frame 228 lies after the first Return has been released and before the double press at 230;
  // frame 240 lies after both keys are up at 232. The two dumps therefore enclose just that press.
  const JsonValue before = testing_support::readState(dir.file("before.json"));
  const JsonValue after = testing_support::readState(dir.file("after.json"));
  EXPECT_EQ(before["battle"]["menu"]["state"].text, "Attack_SelectTarget");
  // The decide alone would have ended the choice on a target. The cancel of the same frame wins,
  // and the menu is back at the command list with nothing chosen.
  EXPECT_EQ(after["battle"]["menu"]["state"].text, "CommandSelect");
  EXPECT_EQ(after["battle"]["view"]["window"].text, "PlayerCommandWindow");
  EXPECT_EQ(after["battle"]["menu"]["cursor"].number, 0) << "on Attack";
  EXPECT_TRUE(j["turns"][0]["menus"].items.empty()) << "the choice is still open";
  std::vector<std::string> sounds;
  for (const JsonValue& e : j["log"].items)
    if (e["kind"].text == "sound") sounds.push_back(e["text"].text);
  // The first "decide" opens the target choice. The other two sounds belong to the shared frame
  // and show that both keys were handled there, decide before cancel, instead of one hiding the
  // other.
  EXPECT_EQ(sounds, (std::vector<std::string>{"decide", "decide", "cancel"}));
}

}  // namespace
