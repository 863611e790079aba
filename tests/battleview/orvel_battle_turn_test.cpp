// orvel-battle through the first turn's command phase and the monsters' choices, stopped
// with turn 1's acting order built: commands, targets, the order and the draws, worked out
// by hand from the tape and the rolls.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/battle_command.h"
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
using Action = Rom::Monster::ActionType;

// Plays a battle up to the point where turn 1's acting order is built, then compares the commands,
// targets, order and random draws with hand-worked lists. SetUp writes heroes and monsters whose
// speed, MP and AI pattern each bring out one rule. run() stores a tape of the heroes' decisions
// and a list of rolls as files, starts the tool and returns its JSON; draws(), commands() and
// texts() turn parts of that into short strings. Rolls are used up in the order of the draws, so
// one extra or missing draw shifts the ones after it.
class OrvelBattleTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    auto& guard = game.addRecord<Rom::BattleCommand>("Guard");
    guard.type = Rom::BattleCommand::CommandType::GUARD;
    auto& a = game.addHero("Aria");
    a.battleCommandList = {attack.guId, guard.guId};
    auto& b = game.addHero("Bram");
    b.battleCommandList = {attack.guId, guard.guId};
    b.hp = 40;
    b.speed = 10;
    auto& bolt = game.addRecord<Rom::Skill>("Bolt");
    // One more than the 5 MP each monster has, so none of them can pay for Bolt.
    bolt.option.consumptionMagicpoint = 6;
    bolt.option.target = Rom::TargetType::ENEMY_ONE;
    auto monster = [this](const char* name, int speed, Rom::Monster::AIPattern ai,
                          std::vector<std::pair<Action, Guid>> actions) {
      auto& m = game.addRecord<Rom::Monster>(name);
      m.hitpoint = 20;
      m.magicpoint = 5;
      m.speed = speed;
      m.aiPattern = ai;
      for (const auto& [action, ref] : actions) {
        Rom::Monster::ActionPattern p;
        // With turn 0 a pattern is open on turn 1: both of Gob's are counted in its "pattern/2"
        // draw.
        p.turn = 0;
        p.action = action;
        p.refByAction = ref;
        m.actionList.push_back(p);
      }
    };
    using AI = Rom::Monster::AIPattern;
    monster("M1", 1, AI::NORMAL, {{Action::ESCAPE, {}}});
    monster("M2", 1, AI::NORMAL, {{Action::GUARD, {}}});
    // Faster than both heroes, so M3 shows where speed decides the order; the monsters of speed 1
    // show where it does not.
    monster("M3", 30, AI::NORMAL, {{Action::ATTACK, {}}});
    monster("Fox", 1, AI::TRICKY, {{Action::ATTACK, {}}});
    monster("Imp", 1, AI::CLEVER, {{Action::SKILL, bolt.guId}, {Action::ATTACK, {}}});
    // The same action list as Imp's with another AI pattern, so a difference between the two comes
    // from the AI alone.
    monster("Gob", 1, AI::NORMAL, {{Action::SKILL, bolt.guId}, {Action::ATTACK, {}}});
    game.addMap("Field", 4, 4);
    game.write(dir.path() / "game");
  }

  // Runs to turn 1's ReadyExecuteCommand with the tape and rolls given as text.
  JsonValue run(const std::string& args, const std::string& tape, const std::string& rolls) {
    // Each file is a temporary that closes at the end of its statement, so the text is on disk
    // before the tool starts. A second run in the same test overwrites both files.
    std::ofstream(dir.file("t.tape")) << tape;
    std::ofstream(dir.file("t.rolls")) << rolls;
    const auto r = testing_support::runTool("orvel-battle",
                                            "run --game " + (dir.path() / "game").string() + " " + args + " --tape " +
                                                dir.file("t.tape") + " --rolls " + dir.file("t.rolls") +
                                                " --fixed-dt 0.0166667 --until-state ReadyExecuteCommand@1",
                                            "SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = testing_support::JsonParser(r.out).parse();
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : JsonValue();
  }

  static std::vector<std::string> texts(const JsonValue& array) {
    std::vector<std::string> out;
    for (const JsonValue& v : array.items) out.push_back(v.text);
    return out;
  }
  // The draws as "purpose/bound=value for".
  static std::vector<std::string> draws(const JsonValue& turn) {
    std::vector<std::string> out;
    // The casts to int drop the decimals that to_string would give a double, so a draw reads
    // "target/2=1 m3".
    for (const JsonValue& d : turn["randomDraws"].items)
      out.push_back(d["purpose"].text + "/" + std::to_string(static_cast<int>(d["bound"].number)) + "=" +
                    std::to_string(static_cast<int>(d["value"].number)) + " " + d["for"].text);
    return out;
  }
  // "key command [targets]" per combatant.
  static std::vector<std::string> commands(const JsonValue& turn) {
    std::vector<std::string> out;
    for (const JsonValue& c : turn["commands"].items) {
      std::string line = c["key"].text + " " + c["command"].text;
      // A command without targets adds nothing here and reads simply "h0 Skip".
      for (const std::string& t : texts(c["targets"])) line += " " + t;
      out.push_back(line);
    }
    return out;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
};

TEST_F(OrvelBattleTurn, GuardsByIdThenSpeed) {
  // The first three rolls pick each monster's pattern, and a pick from one pattern still uses up a
  // roll. The fourth aims M3's attack: 1 of two heroes is h1.
  const JsonValue j = run("--hero Aria --hero Bram --monster M1 --monster M2 --monster M3",
                          "1 0 guard\n1 1 attack m3\n", "0 0 0 1\n");
  EXPECT_EQ(j["stopped"].text, "state") << j["frames"].number;
  EXPECT_EQ(j["state"]["stateName"].text, "ReadyExecuteCommand");
  ASSERT_EQ(j["turns"].items.size(), 1u);
  const JsonValue& turn = j["turns"][0];
  EXPECT_EQ(draws(turn),
            (std::vector<std::string>{"pattern/1=0 m1", "pattern/1=0 m2", "pattern/1=0 m3", "target/2=1 m3"}));
  // A guard is stored with the guarding combatant as its own target, while an escape has none.
  EXPECT_EQ(commands(turn), (std::vector<std::string>{"h0 Guard h0", "h1 Attack m3", "m1 MonsterEscape", "m2 Guard m2",
                                                      "m3 Attack h1"}));
  // The escaping and guarding combatants come first by id, m1, m2 and then h0, even though h0 is
  // faster. The attackers follow by speed: m3 with 30, h1 with 10.
  EXPECT_EQ(texts(turn["order"]), (std::vector<std::string>{"m1", "m2", "h0", "m3", "h1"}));
  EXPECT_TRUE(turn["recoveries"].items.empty()) << "the first turn has no recovery step";
}

TEST_F(OrvelBattleTurn, TrickyAimsAtTheWeakest) {
  // Two heroes tie for the lowest HP, 12, to show which one a tricky monster prefers: the earlier,
  // h1.
  const std::string party = "--hero Bram,hp=40 --hero Bram,hp=12 --hero Bram,hp=12 --monster Fox";
  // A tricky roll below 75 aims at the weakest, so 74 is the last value that does and no target is
  // drawn.
  const JsonValue weakest = run(party, "", "0 74\n");
  const JsonValue& t1 = weakest["turns"][0];
  // The heroes attack the fox by default: their menus draw nothing.
  EXPECT_EQ(draws(t1), (std::vector<std::string>{"pattern/1=0 m1", "tricky/100=74 m1"}));
  EXPECT_EQ(commands(t1).back(), "m1 Attack h1");
  // At 75 the aim is random again: a further draw among three heroes gives 2, which is h2.
  const JsonValue random = run(party, "", "0 75 2\n");
  const JsonValue& t2 = random["turns"][0];
  EXPECT_EQ(draws(t2), (std::vector<std::string>{"pattern/1=0 m1", "tricky/100=75 m1", "target/3=2 m1"}));
  EXPECT_EQ(commands(t2).back(), "m1 Attack h2");
}

TEST_F(OrvelBattleTurn, CleverMonstersDropASkillTheyCannotPayFor) {
  const JsonValue clever = run("--hero Aria --monster Imp", "", "0 0\n");
  // Bolt is dropped before the pattern is drawn, which leaves one choice, so roll 0 picks the
  // attack.
  EXPECT_EQ(draws(clever["turns"][0]), (std::vector<std::string>{"pattern/1=0 m1", "target/1=0 m1"}));
  EXPECT_EQ(commands(clever["turns"][0]).back(), "m1 Attack h0");
  const JsonValue normal = run("--hero Aria --monster Gob", "", "0 0\n");
  // Gob keeps both patterns, so the same roll 0 picks the first, Bolt, although its 5 MP do not
  // cover the 6.
  EXPECT_EQ(draws(normal["turns"][0]), (std::vector<std::string>{"pattern/2=0 m1", "target/1=0 m1"}));
  // Its skill aims at one foe: the pick on the cursor is stored.
  EXPECT_EQ(commands(normal["turns"][0]).back(), "m1 Skill h0");
  EXPECT_EQ(normal["turns"][0]["commands"][1]["skill"].text, "Bolt");
}

TEST_F(OrvelBattleTurn, AnEscapeSkipsEveryOtherHero) {
  // ailments=2 puts the first hero to sleep. The tape decides only for h1, and that is enough: h2,
  // awake and after it, is skipped as well.
  const JsonValue j = run("--hero Aria,ailments=2 --hero Bram --hero Aria --monster M3", "1 1 escape\n", "0 0\n");
  const JsonValue& turn = j["turns"][0];
  EXPECT_EQ(commands(turn), (std::vector<std::string>{"h0 Skip", "h1 PlayerEscape", "h2 Skip", "m1 Attack h0"}));
  // Stops here if the order is empty, since the next line reads its first entry.
  ASSERT_FALSE(turn["order"].items.empty());
  EXPECT_EQ(turn["order"][0].text, "h1");
  // The escape goes ahead of the faster m1; the skipped heroes still have their places at the end.
  EXPECT_EQ(texts(turn["order"]), (std::vector<std::string>{"h1", "m1", "h0", "h2"}));
}

TEST_F(OrvelBattleTurn, ARefusedDecisionStopsTheRun) {
  // The line is well formed, but it aims a hero's attack at a fellow hero, so it is refused only
  // when the menu's targets are known.
  std::ofstream(dir.file("r.tape")) << "1 0 attack h1\n";
  // Calls the tool directly because run() expects an exit code of 0.
  const auto r = testing_support::runTool("orvel-battle",
                                          "run --game " + (dir.path() / "game").string() +
                                              " --hero Aria --hero Bram --monster M1 --fixed-dt 0.0166667 --tape " +
                                              dir.file("r.tape"),
                                          "SDL_AUDIODRIVER=dummy ");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "orvel-battle: --tape " + dir.file("r.tape") + ": line 1: h1 is not a target the menu offers\n");
}

}  // namespace
