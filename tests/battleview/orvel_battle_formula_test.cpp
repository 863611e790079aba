// orvel-battle formula and damage: the working of one formula and of one weapon hit, on
// plain stats and on the records of a game written with the project's record writers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/item.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

// Copies each element's text in order, so that a whole JSON array can be compared with a vector in
// one expectation; an empty array gives an empty vector.
std::vector<std::string> texts(const JsonValue& array) {
  std::vector<std::string> out;
  for (const JsonValue& v : array.items) out.push_back(v.text);
  return out;
}

// Cole (power 10, vitality 10 at level 1) wields a sword of attack 90 whose formula is
// "a.atk*2-b.def": Attack 100, Defense 10. The Imp (attack 30, defense 40) attacks with
// "a.atk*3-b.def".
class OrvelBattleFormula : public ::testing::Test {
 protected:
  // The tool sees only what is on disk, so the records have to be complete before the write that
  // ends this method. The sword is tied to Cole by its GUID, not by its name.
  void SetUp() override {
    auto& sword = game.addRecord<Rom::Item>("Formula Sword");
    sword.type = Rom::ItemType::WEAPON;
    sword.weapon = std::make_unique<Rom::Item::Weapon>();
    sword.weapon->attack = 90;
    sword.weapon->formula = "a.atk*2-b.def";
    auto& cole = game.addHero("Cole");
    cole.equipments.weapon = sword.guId;
    auto& imp = game.addRecord<Rom::Monster>("Imp");
    // Cole's expected hit of 160 is far above these 50 hit points, so the damage test also pins
    // that the reported damage is not cut down to what the target has.
    imp.hitpoint = 50;
    imp.attack = 30;
    imp.defense = 40;
    imp.attackFormula = "a.atk*3-b.def";
    game.addMap("Field", 4, 4);
    game.write(dir.path() / "game");
  }

  // The subcommand and its options come first and --game is appended, so even the calls on plain
  // stats are given the game. Arguments with spaces or brackets carry their own quotes.
  testing_support::ToolRun tool(const std::string& args) {
    return testing_support::runTool("orvel-battle", args + " --game " + (dir.path() / "game").string());
  }
  // The stream is a temporary, closed at the end of its statement, so the rolls are on disk before
  // the path is handed to the tool. A second call with the same name overwrites the first.
  std::string rolls(const std::string& name, const std::string& text) {
    const auto path = dir.path() / name;
    std::ofstream(path) << text;
    return path.string();
  }
  // For runs that must succeed. A failed run or unreadable output is recorded as a failure and
  // yields an empty value, so the caller carries on without dereferencing a missing result.
  static JsonValue parse(const testing_support::ToolRun& r) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = testing_support::JsonParser(r.out).parse();
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : JsonValue{};
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
};

TEST_F(OrvelBattleFormula, FormulaPrintsTokensPostfixAndValue) {
  const JsonValue j = parse(tool("formula '1 + ) 2 * 3'"));
  // The unmatched bracket stays in the token list, but the postfix loses both it and the "*". What
  // remains adds 2 and 3 to give 5, the 1 taking no part in the value, and the log stays empty.
  EXPECT_EQ(texts(j["tokens"]), (std::vector<std::string>{"1", "+", ")", "2", "*", "3"}));
  EXPECT_EQ(texts(j["rpn"]), (std::vector<std::string>{"1", "2", "3", "+"}));
  EXPECT_EQ(j["value"].number, 5);
  EXPECT_TRUE(j["randomDraws"].items.empty());
  EXPECT_TRUE(j["log"].items.empty());

  // Stats: attack base 30 with a charge of 50 makes Attack 45; rand draws the given roll.
  const JsonValue s = parse(
      tool("formula 'a.atk-b.def+rand(0,10)+a.lv' --attacker atk=30,charge=50,lv=4 --target def=5 --roll 0.5"));
  // In order: 30 x 1.5 = 45, less defense 5, plus rand(0,10) at roll 0.5 = 5, plus level 4, which
  // makes 49.
  EXPECT_EQ(s["value"].number, 45 - 5 + 5 + 4);
  ASSERT_EQ(s["randomDraws"].items.size(), 1u);
  EXPECT_EQ(s["randomDraws"][0]["purpose"].text, "formula");
  EXPECT_EQ(s["randomDraws"][0]["kind"].text, "NextDouble");
  EXPECT_EQ(s["randomDraws"][0]["for"].text, "attacker");
  EXPECT_EQ(s["randomDraws"][0]["value"].number, 0.5);

  // A division by zero is no failure of the tool: parse still expects exit code 0, the value is 0
  // and the log carries one line.
  const JsonValue z = parse(tool("formula 'a.atk/0' --attacker atk=7"));
  EXPECT_EQ(z["value"].number, 0);
  EXPECT_EQ(texts(z["log"]), std::vector<std::string>{"battle formula: division by zero"});

  // A hero of the game: Cole's attack and level.
  const JsonValue c = parse(tool("formula 'a.atk+a.lv+b.def' --attacker hero=Cole:3 --target monster=Imp"));
  // 143 is what level 3 would give with the attack of level 1. Only "more than" is checked, so the
  // test does not depend on the exact growth curve.
  EXPECT_GT(c["value"].number, 100 + 3 + 40) << "Cole's power has grown to level 3";
  const JsonValue c1 = parse(tool("formula 'a.atk+a.lv+b.lv+b.def' --attacker hero=Cole --target monster=Imp"));
  // Without ":3" the hero stands at level 1, and the monster's b.lv counts as 1 too: 100 + 1 + 1 +
  // 40 = 142.
  EXPECT_EQ(c1["value"].number, 100 + 1 + 1 + 40);
}

TEST_F(OrvelBattleFormula, DamageUsesTheWeaponsOrTheMonstersFormula) {
  const std::string spread = rolls("spread", "0.5\n");
  const JsonValue hit = parse(tool("damage --attacker hero=Cole --target monster=Imp --rolls " + spread));
  EXPECT_EQ(hit["damage"].number, 160) << "100 x 2 - 40, no spread";
  EXPECT_TRUE(hit["base"].isNull()) << "the formula replaces the standard computation";
  EXPECT_EQ(hit["roll"].number, 0.5) << "the spread roll is drawn all the same";
  EXPECT_EQ(hit["popup"]["type"].text, "HitPointDamage");
  EXPECT_EQ(hit["popup"]["text"].text, "160");
  EXPECT_TRUE(hit["ailment"].isNull());
  ASSERT_EQ(hit["randomDraws"].items.size(), 1u);
  EXPECT_EQ(hit["randomDraws"][0]["purpose"].text, "spread");

  const JsonValue crit = parse(tool("damage --attacker hero=Cole --target monster=Imp --critical --rolls " + spread));
  // A critical hit multiplies the formula's result as well: 160 x 1.5 = 240.
  EXPECT_EQ(crit["damage"].number, 240);
  EXPECT_EQ(crit["popup"]["type"].text, "CriticalDamage");

  const JsonValue back = parse(tool("damage --attacker monster=Imp --target hero=Cole --rolls " + spread));
  EXPECT_EQ(back["damage"].number, 80) << "the Imp's formula: 30 x 3 - 10";

  // --formula replaces the attacker's own; the standard computation without one.
  const JsonValue given = parse(tool("damage --attacker monster=Imp --target hero=Cole --formula 'b.def*7' --roll 0"));
  // Cole's defense of 10 times 7. The Imp's own formula would have given 80, so 70 shows which one
  // was used.
  EXPECT_EQ(given["damage"].number, 70);
  const JsonValue plain = parse(tool("damage --attacker atk=100 --target def=40,guard=50 --roll 0"));
  EXPECT_EQ(plain["damage"].number, 15) << "(40 - 10) x 0.5";
  // The base is reported before the guard is applied: 30 here, halved to 15 by guard=50.
  EXPECT_EQ(plain["base"].number, 30);
  EXPECT_EQ(plain["element"].number, 0);
  const JsonValue heal = parse(tool("damage --attacker eatk=50,attr=1 --target def=0,res1=150 --roll 0"));
  // A resistance above 100 turns the damage negative: 50 x (100 - 150) / 100 = -25. The popup then
  // changes its type to a heal and shows the amount without the sign.
  EXPECT_EQ(heal["damage"].number, -25);
  EXPECT_EQ(heal["popup"]["type"].text, "HitPointHeal");
  EXPECT_EQ(heal["popup"]["text"].text, "25");
}

TEST_F(OrvelBattleFormula, DamageRollsTheWeaponsAilment) {
  struct Case {
    const char* rolls;
    bool poisoned;
  };
  // The first number of each pair feeds the spread, the second the ailment. With eatk=30 against
  // ail0=0, a roll of 30 still poisons and 31 does not, so the limit itself is included.
  for (const Case& c : {Case{"0 30", true}, Case{"0 31", false}}) {
    const JsonValue j = parse(tool("damage --attribute 7 --attacker atk=10,eatk=30 --target ail0=0,hp=20 --rolls " +
                                   rolls("ailment", c.rolls)));
    const JsonValue& a = j["ailment"];
    EXPECT_EQ(a["name"].text, "Poison") << c.rolls;
    EXPECT_EQ(a["takes"].boolean, c.poisoned) << c.rolls;
    EXPECT_EQ(a["applied"].boolean, c.poisoned) << c.rolls;
    EXPECT_EQ(a["ailmentsAfter"].number, c.poisoned ? 1 : 0) << c.rolls;
    // Two draws are expected in both cases: a poisoning that fails uses up its roll just the same.
    ASSERT_EQ(j["randomDraws"].items.size(), 2u);
    EXPECT_EQ(j["randomDraws"][0]["purpose"].text, "spread");
    EXPECT_EQ(j["randomDraws"][1]["purpose"].text, "weaponAilment");
    EXPECT_EQ(j["randomDraws"][1]["for"].text, "target");
    EXPECT_EQ(j["randomDraws"][1]["bound"].number, 100);
  }
}

TEST_F(OrvelBattleFormula, BadStatsAndRollsExitWithOneLine) {
  struct Case {
    const char* args;
    const char* says;
  };
  // Each text is a part of the expected message, quoting the option and value at fault. The last
  // case passes --roll, yet its message is reported under --rolls.
  const Case cases[] = {
      {"damage --attacker atk=1", "damage needs --attacker STATS and --target STATS"},
      {"damage --attacker hero=Nobody --target def=1", "--attacker 'hero=Nobody': no hero of that GUID or name"},
      {"formula 1 --target monster=Imp,lv=3", "--target 'monster=Imp,lv=3': lv is a hero's"},
      {"formula 1 --attacker atk=x", "--attacker 'atk=x': 'atk=x' is not key=N with a whole number N"},
      {"formula 1 --attacker foo=1", "--attacker 'foo=1': unknown key 'foo'"},
      {"formula 'rand(1,2)' --roll 3", "--rolls: "},
  };
  for (const Case& c : cases) {
    // Calls tool directly, because parse would record the expected exit code 2 as a failure.
    const auto r = tool(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_TRUE(r.out.empty()) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
