// orvel-battle skill and item: one skill or consumable item of a fixture game applied to
// targets given by their stats, with forced rolls; the values are worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "data/glossary.h"
#include "data/item.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

// Builds a small game on disk for each test, runs orvel-battle on it with one skill or item, and
// compares the JSON or the error with values worked out by hand. SetUp fills the records and
// writes them out last, because the tool is a separate program that reads only the directory. A
// test hands its arguments to tool(); parse() turns a successful run into JSON, and popups()
// flattens popup lists for comparison. The forced rolls are used in the order given, so a test's
// roll list must follow the order of the draws.
class OrvelBattleSkill : public ::testing::Test {
 protected:
  void SetUp() override {
    // A popup for a miss takes its text from this glossary entry, so the Lull test sees "Miss"
    // twice: once as the popup's type, once as this text.
    game.settings().glossary->battle_miss = "Miss";
    heal = &skill("Heal", true, false);
    heal->friendEffect->hitpoint = 50;
    auto& mend = skill("Mend", true, false);  // does not revive
    mend.option.onlyForDown = false;
    mend.friendEffect->hitpoint = 50;
    auto& drain = skill("Drain", false, true);
    drain.option.drain = true;
    // Far more than the ogre's 120 HP, so the test can tell damage cut to the HP left from the raw
    // 500.
    drain.enemyEffect->hitpoint = 500;
    auto& lull = skill("Lull", false, true);
    lull.enemyEffect->sleep = true;
    // A roll hits when it is below the rate: 89 hits and 90 misses.
    lull.enemyEffect->hitRate = 90;
    auto& blast = skill("Blast", false, true);
    blast.option.selfDestruct = true;
    blast.option.consumptionMagicpoint = 4;
    // With a magic of 7 for the user this gives 14 before guarding.
    blast.enemyEffect->hitpointFormula = "a.mgc*2";
    blast.enemyEffect->attribute = 12;  // no element: counts as none
    auto& potion = game.addRecord<Rom::Item>("Potion");
    potion.type = Rom::ItemType::EXPENDABLE;
    potion.expendable = std::make_unique<Rom::Item::Expendable>();
    potion.expendable->hitpoint = 50;
    auto& feather = game.addRecord<Rom::Item>("Feather");
    feather.type = Rom::ItemType::EXPENDABLE;
    feather.expendable = std::make_unique<Rom::Item::Expendable>();
    // No hitpoint is set here, so the 1 HP a revived target gets comes from the revival itself.
    feather.expendable->recoveryDown = true;
    auto& sword = game.addRecord<Rom::Item>("Sword");
    // Exists so that the error test can name a real item that is not a consumable.
    sword.type = Rom::ItemType::WEAPON;
    auto& ogre = game.addRecord<Rom::Monster>("Ogre");
    ogre.hitpoint = 120;
    game.addMap("Field", 4, 4);
    // Must follow the last record: anything added later would not be in the files the tool reads.
    game.write(dir.path() / "game");
  }

  // Adds a skill with the effect blocks asked for and returns it for the caller to fill in. The
  // block of the other kind is null, so a caller may only touch the one it requested.
  Rom::Skill& skill(const std::string& name, bool friends, bool enemies) {
    auto& s = game.addRecord<Rom::Skill>(name);
    // The record stores the blocks its target kind has.
    s.option.target = enemies ? Rom::TargetType::ENEMY_ONE : Rom::TargetType::PARTY_ONE;
    s.friendEffect = friends ? std::make_unique<Rom::Skill::SkillEffect>() : nullptr;
    s.enemyEffect = enemies ? std::make_unique<Rom::Skill::SkillEffect>() : nullptr;
    return s;
  }

  // Puts the arguments first, since they begin with the subcommand, and leaves the exit code
  // unchecked so that the error test can use it too.
  testing_support::ToolRun tool(const std::string& args) {
    return testing_support::runTool("orvel-battle", args + " --game " + (dir.path() / "game").string());
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
  // an empty value comes back and the test goes on to its own checks.
  static JsonValue parse(const testing_support::ToolRun& r) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = testing_support::JsonParser(r.out).parse();
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : JsonValue{};
  }
  // Joins type and text, as in "HitPointHeal 50", so that one comparison covers the popups'
  // number, order and content.
  static std::vector<std::string> popups(const JsonValue& list) {
    std::vector<std::string> out;
    for (const JsonValue& p : list.items) out.push_back(p["type"].text + " " + p["text"].text);
    return out;
  }

  // GoogleTest makes a new fixture object for each test, so neither the directory nor the records
  // carry over from one test to the next.
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Skill* heal = nullptr;
};

TEST_F(OrvelBattleSkill, FriendHealsAndTheFallen) {
  const JsonValue j = parse(tool("skill Heal --user hp=10,mhp=10 --friend hp=180,mhp=200"));
  ASSERT_EQ(j["targets"].items.size(), 1u);
  const JsonValue& t = j["targets"][0];
  EXPECT_EQ(t["key"].text, "f0");
  EXPECT_TRUE(t["eligible"].boolean);
  // A friend's effect takes no hit roll, which is also why the list of draws is empty below.
  EXPECT_TRUE(t["hitRoll"].isNull());
  EXPECT_EQ(t["parts"]["hp"].number, 50);
  EXPECT_TRUE(t["parts"]["mp"].isNull());
  // The popup shows the full 50 although only 20 fits: 180 + 50 = 230 is held at the maximum of
  // 200.
  EXPECT_EQ(popups(t["popups"]), std::vector<std::string>{"HitPointHeal 50"});
  EXPECT_EQ(t["hp"].number, 200);
  EXPECT_TRUE(t["affected"].boolean);
  EXPECT_EQ(t["reaction"].text, "None");
  EXPECT_EQ(j["friendAffected"].items.size(), 1u);
  EXPECT_TRUE(j["randomDraws"].items.empty());

  // onlyForDown (the record's default) with down false passes over a fallen hero; a heal that
  // reaches it without reviving leaves it at 0 with no popup.
  for (const char* name : {"Heal", "Mend"}) {
    const JsonValue f = parse(
        tool(std::string("skill ") + name + " --user hp=10,mhp=10 --friend hp=0,mhp=200,status=32"));
    const JsonValue& ft = f["targets"][0];
    EXPECT_EQ(ft["eligible"].boolean, std::string(name) == "Mend") << name;
    // Set only where the skill reached the target and its HP gain was held back. Heal never gets
    // that far, so it has nothing to withhold.
    EXPECT_EQ(ft["parts"]["hpWithheld"].boolean, std::string(name) == "Mend") << name;
    EXPECT_TRUE(ft["popups"].items.empty()) << name;
    EXPECT_EQ(ft["hp"].number, 0) << name;
    // 32 is the fallen state given as status=32; neither skill clears it.
    EXPECT_EQ(ft["ailments"].number, 32) << name;
    EXPECT_FALSE(ft["affected"].boolean) << name;
  }
}

TEST_F(OrvelBattleSkill, EnemyDrainSleepAndSelfDestruct) {
  const JsonValue d = parse(tool("skill Drain --user hp=30,mhp=200 --enemy monster=Ogre --roll 99"));
  const JsonValue& t = d["targets"][0];
  EXPECT_EQ(t["key"].text, "e0");
  EXPECT_EQ(t["hitRoll"].number, 99);
  // The 500 of the skill is cut to the 120 HP the ogre has, and the drain below gives back this
  // smaller figure.
  EXPECT_EQ(t["parts"]["hp"].number, 120);
  EXPECT_EQ(t["hp"].number, 0);
  EXPECT_EQ(t["reaction"].text, "Damage");
  EXPECT_EQ(d["user"]["hpDamageTotal"].number, 120);
  EXPECT_EQ(d["user"]["drain"]["hp"].number, 120);
  EXPECT_EQ(popups(d["user"]["popups"]), std::vector<std::string>{"HitPointHeal 120"});
  // 30 + 120 = 150 stays under the maximum of 200, so the whole drain shows in the result.
  EXPECT_EQ(d["user"]["hp"].number, 150);
  // The hit roll is the only draw: the damage itself takes no random number.
  ASSERT_EQ(d["randomDraws"].items.size(), 1u);
  EXPECT_EQ(d["randomDraws"][0]["purpose"].text, "skillHit");
  EXPECT_EQ(d["randomDraws"][0]["for"].text, "e0");

  // Hit rate 90: roll 90 misses; roll 89 hits and sleep resistance 100 resists roll 99.
  const JsonValue m = parse(tool("skill Lull --user hp=1,mhp=1 --enemy hp=9,mhp=9,ail1=100 --roll 90"));
  EXPECT_FALSE(m["targets"][0]["hit"].boolean);
  EXPECT_EQ(popups(m["targets"][0]["popups"]), std::vector<std::string>{"Miss Miss"});
  const JsonValue r = parse(tool("skill Lull --user hp=1,mhp=1 --enemy hp=9,mhp=9,ail1=100 --roll 89 --roll 99"));
  const JsonValue& rt = r["targets"][0];
  ASSERT_EQ(rt["ailmentRolls"].items.size(), 1u);
  EXPECT_EQ(rt["ailmentRolls"][0]["ailment"].text, "SLEEP");
  EXPECT_TRUE(rt["ailmentRolls"][0]["resisted"].boolean);
  // The hit landed, but with its one ailment resisted the skill did nothing, and that counts as a
  // miss as well.
  EXPECT_TRUE(rt["missed"].boolean);
  EXPECT_EQ(rt["ailments"].number, 0);
  // With resistance 0 even the highest roll, 99, lets sleep take hold.
  const JsonValue s = parse(tool("skill Lull --user hp=1,mhp=1 --enemy hp=9,mhp=9,ail1=0 --roll 0 --roll 99"));
  EXPECT_TRUE(s["targets"][0]["ailmentRolls"][0]["took"].boolean);
  // Sleep is 2, that is 1 << 1, in line with its resistance being ail1.
  EXPECT_EQ(s["targets"][0]["ailments"].number, 2);

  // Blast: the cost paid first (MP 10 - 4), then 2 x magic 7 = 14 at half under a guard of
  // 50, then the user falls.
  const JsonValue b = parse(
      tool("skill Blast --pay --user hp=20,mhp=20,mp=10,mmp=10,mgc=7 --enemy hp=50,mhp=50,guard=50 --roll 0"));
  // Attribute 12 must leave the damage alone: 14 x 50 / 100 = 7, and 50 - 7 = 43 HP remain.
  EXPECT_EQ(b["targets"][0]["parts"]["hp"].number, 7);
  EXPECT_EQ(b["targets"][0]["hp"].number, 43);
  EXPECT_TRUE(b["user"]["selfDestruct"].boolean);
  EXPECT_EQ(b["user"]["hp"].number, 0);
  EXPECT_EQ(b["user"]["mp"].number, 6);
}

TEST_F(OrvelBattleSkill, ItemsReportTheirEffect) {
  const JsonValue p = parse(tool("item Potion --target hp=30,mhp=60"));
  EXPECT_TRUE(p["effect"].boolean);
  EXPECT_EQ(p["parts"]["hp"].number, 50);
  EXPECT_EQ(popups(p["popups"]), std::vector<std::string>{"HitPointHeal 50"});
  // 30 + 50 = 80 is held at the maximum of 60, while the part and the popup keep the full 50.
  EXPECT_EQ(p["hp"].number, 60);
  // The potion does not revive, so a fallen target is no use for it and stays at 0.
  const JsonValue none = parse(tool("item Potion --target hp=0,mhp=60,status=32"));
  EXPECT_FALSE(none["effect"].boolean);
  EXPECT_FALSE(none["applicable"].boolean);
  EXPECT_EQ(none["hp"].number, 0);
  const JsonValue f = parse(tool("item Feather --target hp=0,mhp=60,status=32"));
  EXPECT_TRUE(f["effect"].boolean);
  EXPECT_TRUE(f["revived"].boolean);
  // The revival brings the target back with 1 HP and reports it as a heal.
  EXPECT_EQ(popups(f["popups"]), std::vector<std::string>{"HitPointHeal 1"});
  EXPECT_EQ(f["recoveries"].items.size(), 1u);
  EXPECT_EQ(f["hp"].number, 1);
  EXPECT_EQ(f["ailments"].number, 0);
}

TEST_F(OrvelBattleSkill, MistakesExitWithOneLine) {
  struct Case {
    const char* args;
    const char* says;
  };
  // Rolls run from 0 to 99, so 100 is the first value refused. Items draw nothing at random, which
  // makes --roll an unknown option there.
  const Case cases[] = {
      {"skill Nothing --user hp=1", "no skill 'Nothing' in the game"},
      {"skill Heal --friend hp=1", "skill needs --user STATS"},
      {"skill Drain --user hp=1 --enemy hp=1 --roll 100", "--rolls: "},
      {"item Sword --target hp=1", "is not a consumable of its own"},
      {"item Potion", "item needs one --target STATS"},
      {"item Potion --target hp=1 --roll 1", "unknown option '--roll'"},
  };
  for (const Case& c : cases) {
    const auto r = tool(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    // Nothing may reach standard output on an error, so a reader of the JSON cannot take a refused
    // run for a result.
    EXPECT_TRUE(r.out.empty()) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
