// orvel-battle run with skills and items on a CLASSIC fixture game: sure hits and fixed
// amounts, so every value below is worked out by hand and none depends on the seed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/battle_command.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

// Ann (200 HP, speed 1) knows every skill below; Bea (200 HP, speed 10, poison 10 %) guards
// (guards act first). The Post stands and does nothing; the Ogre has 120 HP; the Brute
// (speed 0, so it acts after Ann; sure hits) kills any hero with one blow.
class OrvelBattleSkillRun : public ::testing::Test {
 protected:
  // Builds every record first and writes the game to disk as the last step. The tool runs against
  // that written directory, so a field changed after the write would not reach any battle below.
  void SetUp() override {
    game.settings().battleType = Rom::GameSettings::BattleType::CLASSIC;
    auto& attack = command("Attack", Rom::BattleCommand::CommandType::ATTACK);
    auto& guard = command("Guard", Rom::BattleCommand::CommandType::GUARD);
    auto& skills = command("Skills", Rom::BattleCommand::CommandType::SKILLMENU);
    auto& items = command("Items", Rom::BattleCommand::CommandType::ITEMMENU);

    auto& heal = skill("Heal", Rom::TargetType::PARTY_ONE);
    heal.friendEffect->hitpoint = 50;
    auto& mend = skill("Mend", Rom::TargetType::PARTY_ONE);  // a heal that does not revive
    mend.option.onlyForDown = false;
    mend.friendEffect->hitpoint = 50;
    auto& raise = skill("Raise", Rom::TargetType::PARTY_ONE);
    raise.friendEffect->down = true;
    auto& drain = skill("Drain", Rom::TargetType::ENEMY_ONE);
    drain.option.drain = true;
    // Far above the Ogre's 120 HP on purpose: the drain test then shows that the amount dealt and
    // absorbed stops at what the target has left.
    drain.enemyEffect->hitpoint = 500;
    auto& boom = skill("Boom", Rom::TargetType::ENEMY_ONE);
    boom.option.selfDestruct = true;
    boom.enemyEffect->hitpoint = 10;
    auto& mist = skill("MistSpell", Rom::TargetType::PARTY_ALL);
    mist.friendEffect->hitpoint = 10;

    auto& potion = game.addRecord<Rom::Item>("Potion");
    potion.type = Rom::ItemType::EXPENDABLE;
    potion.expendable = std::make_unique<Rom::Item::Expendable>();
    potion.expendable->hitpoint = 50;
    potion.expendable->availableInBattle = true;
    auto& vial = game.addRecord<Rom::Item>("Mist");
    vial.type = Rom::ItemType::EXPENDABLE_WITH_SKILL;
    vial.expendableWithSkill = std::make_unique<Rom::Item::ExpendableWithSkill>();
    // The item borrows the whole-party skill by its id. MistSpell is left out of Ann's learned
    // skills, so the item is her way to cast it.
    vial.expendableWithSkill->skill = mist.guId;
    vial.expendableWithSkill->availableInBattle = true;

    auto& ann = game.addHero("Ann");
    ann.hp = 200;
    ann.speed = 1;
    ann.battleCommandList = {attack.guId, skills.guId, items.guId, guard.guId};
    // Learned at level 1. A skill added above for Ann to cast from a tape has to be listed here as
    // well.
    for (const Rom::Skill* s : {&heal, &mend, &raise, &drain, &boom}) ann.skillLearnLevelsList.push_back({s->guId, 1});
    auto& bea = game.addHero("Bea");
    bea.hp = 200;
    bea.speed = 10;
    bea.poisonDamegePercent = 10;
    bea.battleCommandList = {guard.guId, attack.guId};

    auto& post = game.addRecord<Rom::Monster>("Post");
    // High enough to outlast any one-turn test, so those battles stop at --max-turns and not by a
    // win.
    post.hitpoint = 999;
    auto& ogre = game.addRecord<Rom::Monster>("Ogre");
    ogre.hitpoint = 120;
    auto& brute = game.addRecord<Rom::Monster>("Brute");
    brute.hitpoint = 999;
    brute.speed = 0;
    brute.dexterity = 100;
    brute.attackFormula = "9999";
    // One default action is enough to make the Brute attack; the Post and the Ogre are given none.
    brute.actionList.emplace_back();
    game.addMap("Field", 4, 4);
    game.write(dir.path() / "game");
  }

  // Returns a reference into the game's own record. SetUp keeps several of these while it adds
  // more records, so it relies on earlier references staying valid.
  Rom::BattleCommand& command(const std::string& name, Rom::BattleCommand::CommandType type) {
    auto& c = game.addRecord<Rom::BattleCommand>(name);
    c.type = type;
    return c;
  }
  // Creates just the effect blocks that the target type calls for. Callers dereference
  // friendEffect or enemyEffect directly, so the block they fill in must match the target they
  // pass: PARTY_ONE for a friend effect, ENEMY_ONE for an enemy effect.
  Rom::Skill& skill(const std::string& name, Rom::TargetType target) {
    auto& s = game.addRecord<Rom::Skill>(name);
    s.option.target = target;
    s.option.availableInBattle = true;
    if (Rom::Skill::hasFriendEffect(target)) s.friendEffect = std::make_unique<Rom::Skill::SkillEffect>();
    if (Rom::Skill::hasEnemyEffect(target)) s.enemyEffect = std::make_unique<Rom::Skill::SkillEffect>();
    return s;
  }

  // Runs one whole battle in the tool and returns its parsed JSON report. A bad exit code or
  // unreadable output is recorded as a failure without stopping the test, since gtest's ASSERT
  // macros cannot be used in a function that returns a value; an unreadable report comes back as
  // an empty value.
  JsonValue run(const std::string& args, const std::string& tape) {
    const std::string tapeFile = dir.file("tape");
    // The temporary stream is closed at the end of this statement, so the tape is complete before
    // the tool starts. A second run in the same test overwrites it.
    std::ofstream(tapeFile) << tape;
    const auto r = testing_support::runTool("orvel-battle",
                                            "run --game " + (dir.path() / "game").string() +
                                                " --fixed-dt 0.0166667 --seed 3 --tape " + tapeFile + " " + args,
                                            "SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = testing_support::JsonParser(r.out).parse();
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : JsonValue{};
  }

  // The first action of the turn by that actor.
  static const JsonValue& action(const JsonValue& j, int turn, const std::string& actor) {
    // Static, so the reference handed back when nothing matches stays valid after the return. A
    // match refers into j itself, so callers keep the report in a named variable.
    static const JsonValue none;
    if (static_cast<std::size_t>(turn) >= j["turns"].items.size()) return none;
    // Entries of the actor that carry no command are passed over, so the result is an action that
    // was really ordered.
    for (const JsonValue& a : j["turns"][turn]["actions"].items)
      if (a["actor"].text == actor && !a["command"].isNull()) return a;
    return none;
  }
  // Finds a battler by its report key. Heroes are numbered from 0 in the order of the --hero
  // arguments and monsters from 1, so the second hero is h1 and the first monster m1.
  static const JsonValue& battler(const JsonValue& list, const std::string& key) {
    static const JsonValue none;
    for (const JsonValue& b : list.items)
      if (b["key"].text == key) return b;
    return none;
  }
  // Flattens each popup to "target type text", for example "h1 HitPointHeal 50", so one comparison
  // checks the number of popups, their order and their contents.
  static std::vector<std::string> popups(const JsonValue& a) {
    std::vector<std::string> out;
    for (const JsonValue& p : a["popups"].items)
      out.push_back(p["target"].text + " " + p["type"].text + " " + p["text"].text);
    return out;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
};

TEST_F(OrvelBattleSkillRun, HealRaiseAndDrain) {
  const JsonValue h = run("--hero Ann --hero Bea,hp=180 --monster Post --max-turns 1",
                          "1 0 skill Heal h1\n1 1 guard\n");
  const JsonValue& heal = action(h, 0, "h0");
  EXPECT_EQ(heal["command"].text, "Skill");
  // The popup shows the full 50 although Bea lacks only 20: 180 + 50 would be 230, and her HP
  // stops at her maximum of 200.
  EXPECT_EQ(popups(heal), std::vector<std::string>{"h1 HitPointHeal 50"});
  EXPECT_EQ(battler(h["turns"][0]["end"], "h1")["hp"].number, 200);

  // Bea starts fallen (ailments 32), so the tape holds an order for Ann alone.
  const JsonValue r = run("--hero Ann --hero Bea,hp=0,ailments=32 --monster Post --max-turns 1",
                          "1 0 skill Raise h1\n");
  const JsonValue& raise = action(r, 0, "h0");
  ASSERT_EQ(raise["recoveries"].items.size(), 1u);
  EXPECT_EQ(raise["recoveries"][0]["key"].text, "h1");
  EXPECT_EQ(raise["recoveries"][0]["ailment"].text, "DOWN");
  const JsonValue& risen = battler(r["turns"][0]["end"], "h1");
  // Raise sets no hitpoint amount, so lifting the knock-out by itself leaves her with 1 HP.
  EXPECT_EQ(risen["hp"].number, 1);
  EXPECT_EQ(risen["ailments"].number, 0);

  const JsonValue d = run("--hero Ann,hp=30 --monster Ogre", "1 0 skill Drain m1\n");
  const JsonValue& drain = action(d, 0, "h0");
  EXPECT_EQ(popups(drain), (std::vector<std::string>{"m1 HitPointDamage 120", "h0 HitPointHeal 120"}));
  EXPECT_EQ(d["outcome"].text, "Win");
  // 30 + 120 = 150: Ann gains what the Ogre lost, not the skill's 500.
  EXPECT_EQ(battler(d["turns"][0]["end"], "h0")["hp"].number, 150);
}

TEST_F(OrvelBattleSkillRun, ItemsUseUpOneUnitPerEffect) {
  // Bea guards first and falls to her poison (10 % of 200 from 1 HP); Ann's potion, aimed at
  // her, goes to Ann, the only one standing.
  const JsonValue p = run(
      "--hero Ann,hp=100 --hero Bea,hp=1,ailments=1 --monster Post --item Potion,num=3 --max-turns 1",
      "1 0 item Potion h1\n1 1 guard\n");
  const JsonValue& potion = action(p, 0, "h0");
  EXPECT_EQ(potion["targets"][0].text, "h0");
  EXPECT_EQ(popups(potion), std::vector<std::string>{"h0 HitPointHeal 50"});
  EXPECT_EQ(potion["itemCount"]["before"].number, 3);
  EXPECT_EQ(potion["itemCount"]["after"].number, 2);
  EXPECT_EQ(battler(p["turns"][0]["end"], "h0")["hp"].number, 150);
  // She entered with poison (1); the knock-out leaves 32 alone and not 33, so falling clears the
  // poison.
  EXPECT_EQ(battler(p["turns"][0]["end"], "h1")["ailments"].number, 32);

  // No target on the tape line, as the skill behind the item reaches the whole party.
  const JsonValue m = run("--hero Ann,hp=100 --hero Bea,hp=100 --monster Post --item Mist,num=3 --max-turns 1",
                          "1 0 item Mist\n1 1 guard\n");
  const JsonValue& mist = action(m, 0, "h0");
  EXPECT_EQ(popups(mist), (std::vector<std::string>{"h0 HitPointHeal 10", "h1 HitPointHeal 10"}));
  EXPECT_EQ(mist["itemCount"]["before"].number, 3);
  EXPECT_EQ(mist["itemCount"]["after"].number, 2) << "one unit for the whole party";
}

TEST_F(OrvelBattleSkillRun, SelfDestructKnocksTheUserOut) {
  const JsonValue j = run("--hero Ann --hero Bea --monster Post --max-turns 1", "1 0 skill Boom m1\n1 1 guard\n");
  const JsonValue& boom = action(j, 0, "h0");
  // Only the Post gets a popup. Ann's own knock-out shows in her HP and ailments at the end of the
  // turn, not as damage.
  EXPECT_EQ(popups(boom), std::vector<std::string>{"m1 HitPointDamage 10"});
  const JsonValue& ann = battler(j["turns"][0]["end"], "h0");
  EXPECT_EQ(ann["hp"].number, 0);
  EXPECT_EQ(ann["ailments"].number, 32);
  // 999 - 10.
  EXPECT_EQ(battler(j["turns"][0]["end"], "m1")["hp"].number, 989);
}

TEST_F(OrvelBattleSkillRun, AHealOnAFallenHeroNoLongerStallsTheBattle) {
  // Bea is fallen. Ann casts Mend on her, then the Brute's blow (its only target is Ann)
  // knocks Ann out. A Bea raised to 50 HP but still fallen would count as standing while
  // never acting again, and the turns would go on for ever.
  const JsonValue j = run("--hero Ann --hero Bea,hp=0,ailments=32 --monster Brute --max-turns 3",
                          "1 0 skill Mend h1\n");
  // Ann's speed of 1 beats the Brute's 0, so Mend is carried out before the blow lands.
  const JsonValue& mend = action(j, 0, "h0");
  EXPECT_EQ(mend["command"].text, "Skill");
  EXPECT_TRUE(mend["popups"].items.empty()) << "no heal on a fallen hero that is not revived";
  // The limit of 3 turns keeps a battle that fails to end from running on, and leaves room for
  // this count to tell the two cases apart.
  EXPECT_EQ(j["turns"].items.size(), 1u) << "the battle ends in the turn Ann falls";
  // rfind with position 0 is a prefix test, so either losing outcome, Lose_GameOver or
  // Lose_Continue, passes.
  EXPECT_EQ(j["outcome"].text.rfind("Lose", 0), 0u) << j["outcome"].text;
  const JsonValue& bea = battler(j["turns"][0]["end"], "h1");
  // Both values are the ones she entered with: Mend changed neither her HP nor her fallen state.
  EXPECT_EQ(bea["hp"].number, 0);
  EXPECT_EQ(bea["ailments"].number, 32);
}

}  // namespace
