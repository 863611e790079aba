// orvel-battle run with battle events on a CLASSIC fixture game: the real event host runs
// the events' scripts, and the report shows the triggers, the runners, the busy answer, each
// script service call and both lock words. Fixed amounts, so the values are worked out by
// hand; the seed and the tape are fixed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/battle_command.h"
#include "data/event.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/script_builder.h"
#include "data/skill.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;
using Trigger = Rom::Script::Trigger;

// The ailment value the report shows for a fallen battler; a standing one without ailments shows
// 0.
constexpr int DOWN = 32;

// Ann (50 HP) and Bea (200 HP) attack; the Slime has 20 HP and the Post 999 and does nothing.
class OrvelBattleEvents : public ::testing::Test {
 protected:
  // Sets up records in memory only. Nothing reaches the tool until run() writes the game, so a
  // test can still add skills and events to these heroes.
  void SetUp() override {
    game.settings().battleType = Rom::GameSettings::BattleType::CLASSIC;
    attack = &game.addRecord<Rom::BattleCommand>("Attack");
    attack->type = Rom::BattleCommand::CommandType::ATTACK;
    skills = &game.addRecord<Rom::BattleCommand>("Skills");
    skills->type = Rom::BattleCommand::CommandType::SKILLMENU;
    ann = &game.addHero("Ann");
    ann->hp = 50;
    // Ann also has the skill menu, which the Flash test needs; Bea can just attack.
    ann->battleCommandList = {attack->guId, skills->guId};
    bea = &game.addHero("Bea");
    bea->hp = 200;
    bea->battleCommandList = {attack->guId};
    // The two monsters mark the extremes: 20 HP fall to a single strike of 30, while 999 HP
    // outlast the one turn that the tests with the Post run.
    game.addRecord<Rom::Monster>("Slime").hitpoint = 20;
    game.addRecord<Rom::Monster>("Post").hitpoint = 999;
    game.addMap("Field", 4, 4);
  }

  // A battle event of one page running script (optionally only in that battle phase).
  Rom::Event& battleEvent(const std::string& name, ScriptBuilder& script, std::optional<int> phase = {}) {
    // Stores the script, hangs it on a new page and registers the event, in that order, because
    // the page needs the id of the stored script. Call it before run(), which writes the game out.
    auto entry = game.addEvent(name);
    Rom::Event::Sheet& page = entry.page(game.addScript(script));
    // Without a phase the page has no condition at all, so nothing but its trigger decides when it
    // runs.
    if (phase) {
      Rom::Event::Condition c;
      c.type = Rom::Event::Condition::Type::COND_TYPE_BATTLE;
      c.option = *phase;
      page.condList.push_back(c);
    }
    // Being listed here is what makes it a battle event; the common event of the Flash test goes
    // into commonEvents instead.
    game.settings().battleEvents.push_back(entry.record().guId);
    return entry.record();
  }

  // Writes the game and the tape, runs the tool on them and returns its report. The time step and
  // the seed are fixed, so the frames and amounts in the report repeat from run to run.
  JsonValue run(const std::string& args, const std::string& tape = "") {
    game.write(dir.path() / "game");
    const std::string tapeFile = dir.file("tape");
    // The stream is a temporary that closes at the end of this statement, so the tape is complete
    // on disk before the tool starts. An empty tape is written as well, because the option always
    // names the file.
    std::ofstream(tapeFile) << tape;
    const auto r = testing_support::runTool("orvel-battle",
                                            "run --game " + (dir.path() / "game").string() +
                                                " --fixed-dt 0.0166667 --seed 5 --tape " + tapeFile + " " + args,
                                            "SDL_AUDIODRIVER=dummy ");
    // These checks do not stop the function, since a fatal gtest check cannot be used in one that
    // returns a value. If the parse fails, the caller gets an empty value and fails on its own
    // checks.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = testing_support::JsonParser(r.out).parse();
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : JsonValue{};
  }

  // Pulls one field out of every object in a list, so that a whole sequence can be compared in
  // order.
  static std::vector<std::string> texts(const JsonValue& list, const char* key) {
    std::vector<std::string> out;
    for (const JsonValue& v : list.items) out.push_back(v[key].text);
    return out;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  // These point into the records that game owns; SetUp fills them for each test.
  Rom::BattleCommand* attack = nullptr;
  Rom::BattleCommand* skills = nullptr;
  Rom::Hero* ann = nullptr;
  Rom::Hero* bea = nullptr;
};

// The event kills the Slime before anybody is asked for a command, so the battle must be won from
// the Wait state with a turn that has neither commands nor actions.
TEST_F(OrvelBattleEvents, AHealOfMinusThirtyOnTheTurnWinsInWaitWithoutACommandPhase) {
  ScriptBuilder turn(Trigger::BATTLE_TURN);
  // Monster 1, HP, 30, subtracted; full form: a monster, a constant, with its popup.
  turn.add("BTL_HEAL", 1, false, 30, 1, 2, false, true);
  battleEvent("Strike", turn);
  const JsonValue j = run("--hero Ann --monster Slime");
  const JsonValue& events = j["events"];
  EXPECT_EQ(events["host"].text, "battle");
  // The exact list, in order: each trigger is reported once, and the end trigger comes even though
  // no hero has acted.
  EXPECT_EQ(texts(events["triggers"], "trigger"),
            (std::vector<std::string>{"BATTLE_START", "BATTLE_PARALLEL", "BATTLE_TURN", "BATTLE_END"}));
  ASSERT_EQ(events["services"].items.size(), 1u);
  const JsonValue& heal = events["services"][0];
  EXPECT_EQ(heal["op"].text, "healBattleCharacter");
  EXPECT_EQ(heal["battler"].text, "m1");
  EXPECT_EQ(heal["state"].text, "Wait");
  EXPECT_EQ(heal["before"]["hp"].number, 20);
  // 20 - 30 is held at 0, and reaching 0 also sets the down ailment.
  EXPECT_EQ(heal["after"]["hp"].number, 0);
  EXPECT_EQ(heal["after"]["ailments"].number, DOWN);
  EXPECT_EQ(heal["popup"]["type"].text, "HitPointDamage");
  // The popup shows the full 30 of the script line, not the 20 HP the Slime could lose.
  EXPECT_EQ(heal["popup"]["text"].text, "30");
  EXPECT_EQ(j["outcome"].text, "Win");
  ASSERT_EQ(j["turns"].items.size(), 1u);
  EXPECT_TRUE(j["turns"][0]["commands"].items.empty()) << "no command phase";
  EXPECT_TRUE(j["turns"][0]["actions"].items.empty());
  // The runner started with the turn and ended before the finish.
  ASSERT_GE(events["runners"].items.size(), 2u);
  EXPECT_EQ(events["runners"][0]["what"].text, "started");
  EXPECT_EQ(events["runners"][0]["event"].text, "Strike");
  EXPECT_EQ(events["runners"][0]["owner"].text, "battle");
  EXPECT_EQ(events["runners"][1]["what"].text, "ended");
  // Both lock counts must be back at zero, or a runner has ended without giving back its lock.
  EXPECT_EQ(events["locks"]["field"].number, 0);
  EXPECT_EQ(events["locks"]["battle"].number, 0);
}

// Both orders are for the same hero and come before the first Wait, so the second replaces the
// first and a single service call is left.
TEST_F(OrvelBattleEvents, GuardThenAttackQueuedAtTheStartLeavesOnlyTheAttackAndTheMenuSkipsTheHero) {
  ScriptBuilder start(Trigger::BATTLE_START);
  start.add("BTL_ACTION", 1, 1, 1, 50);  // hero 1 guards
  start.add("BTL_ACTION", 1, 1, 0);      // then attacks instead
  battleEvent("Orders", start);
  // The tape decides nothing for Ann: a menu that asked her would refuse the run.
  const JsonValue j = run("--hero Ann --monster Post --max-turns 1");
  const JsonValue& services = j["events"]["services"];
  ASSERT_EQ(services.items.size(), 1u) << "the guard was replaced before the first Wait";
  EXPECT_EQ(services[0]["op"].text, "procSetAction");
  EXPECT_EQ(services[0]["battler"].text, "h0");
  EXPECT_EQ(services[0]["state"].text, "Wait");
  ASSERT_GE(j["turns"].items.size(), 1u);
  const JsonValue& commands = j["turns"][0]["commands"];
  // The queued attack is listed among the commands as if Ann had chosen it, while the menu list of
  // the same turn stays empty.
  ASSERT_GE(commands.items.size(), 1u);
  EXPECT_EQ(commands[0]["key"].text, "h0");
  EXPECT_EQ(commands[0]["command"].text, "Attack");
  EXPECT_TRUE(j["turns"][0]["menus"].items.empty());
}

// Follows Ann through three script lines: 50 HP to 0 with the down ailment, then up again with 1
// HP and no ailment, and last a maximum of 50 - 100 that is held at 1.
TEST_F(OrvelBattleEvents, TheFieldAilmentLineFellsAndRaisesAndAStatusLineHoldsTheBaseMaximumAtOne) {
  ScriptBuilder start(Trigger::BATTLE_START);
  start.add("CHG_STTAILM", ann->guId, 1, 0);  // down
  start.add("CHG_STTAILM", ann->guId, 1, 1);  // up again
  start.add("STATUS", ann->guId, 0, 100, 1);  // maximum HP - 100
  battleEvent("Ailments", start);
  // Bea keeps the party standing while Ann is at 0 HP. The tape gives both an attack, because both
  // are able to act when the commands are chosen.
  const JsonValue j = run("--hero Ann --hero Bea --monster Post --max-turns 1", "1 1 attack m1\n1 0 attack m1\n");
  const JsonValue& services = j["events"]["services"];
  ASSERT_EQ(services.items.size(), 3u);
  EXPECT_EQ(services[0]["op"].text, "setBattleStatus");
  EXPECT_EQ(services[0]["before"]["hp"].number, 50);
  EXPECT_EQ(services[0]["after"]["hp"].number, 0);
  EXPECT_EQ(services[0]["after"]["ailments"].number, DOWN);
  EXPECT_EQ(services[1]["after"]["hp"].number, 1);
  EXPECT_EQ(services[1]["after"]["ailments"].number, 0);
  EXPECT_EQ(services[2]["op"].text, "addStatus");
  EXPECT_EQ(services[2]["before"]["maxHp"].number, 50);
  EXPECT_EQ(services[2]["after"]["maxHp"].number, 1);
  // Checked along with the maximum: HP and maximum are both 1 at the end, so HP does not exceed
  // the lowered maximum.
  EXPECT_EQ(services[2]["after"]["hp"].number, 1);
}

// The first event wins the battle and so brings on the end; the second has the phase condition and
// must start in the very frame in which the end trigger is reported.
TEST_F(OrvelBattleEvents, APhaseTwoPageRunsItsEndScriptFromTheFrameTheEndEventsBegin) {
  ScriptBuilder turn(Trigger::BATTLE_TURN);
  turn.add("BTL_HEAL", 1, false, 30, 1, 2, false, false);
  battleEvent("Strike", turn);
  ScriptBuilder end(Trigger::BATTLE_END);
  end.add("BTL_HEAL", 1, false, 5, 0, 1, false, false);  // hero 1 gains 5
  battleEvent("Farewell", end, 2);
  const JsonValue j = run("--hero Ann,hp=20 --monster Slime");
  const JsonValue& events = j["events"];
  // Stays -1 if the trigger is missing, which the check after the loop catches before the frame is
  // compared.
  int endFrame = -1;
  for (const JsonValue& t : events["triggers"].items)
    if (t["trigger"].text == "BATTLE_END") endFrame = static_cast<int>(t["frame"].number);
  ASSERT_GE(endFrame, 0);
  // Points into the parsed report j, which lives until the end of the test.
  const JsonValue* farewell = nullptr;
  for (const JsonValue& r : events["runners"].items)
    if (r["event"].text == "Farewell" && r["what"].text == "started") farewell = &r;
  ASSERT_NE(farewell, nullptr);
  EXPECT_EQ((*farewell)["frame"].number, endFrame);
  EXPECT_EQ((*farewell)["trigger"].text, "BATTLE_END");
  ASSERT_EQ(events["services"].items.size(), 2u);
  EXPECT_EQ(events["services"][1]["battler"].text, "h0");
  // 20 HP from the command line and 5 from the script give 25, well below Ann's maximum of 50. The
  // strike is the first of the two calls, so this one is at index 1.
  EXPECT_EQ(events["services"][1]["after"]["hp"].number, 25);
  EXPECT_EQ(j["outcome"].text, "Win");
}

// The skill starts a common event with a message, and the battle has to wait for it. The tape
// leaves the message open for a long time, so that the wait can be told from a short pause.
TEST_F(OrvelBattleEvents, ASkillsCommonEventMessageHoldsTheBattleUntilATapeKeyClosesIt) {
  ScriptBuilder talk(Trigger::TALK);
  talk.add("MESSAGE", "A spark!", 0);
  auto common = game.addEvent("Spark");
  common.page(game.addScript(talk));
  // Registered as a common event of the game, not as a battle event, which is why its runner is
  // reported with the owner "field".
  game.settings().commonEvents.push_back(common.record().guId);
  auto& flash = game.addRecord<Rom::Skill>("Flash");
  // Aimed at the user, so the tape line needs no target after the skill's name.
  flash.option.target = Rom::TargetType::SELF;
  flash.option.availableInBattle = true;
  flash.option.commonExec = common.record().guId;
  flash.friendEffect = std::make_unique<Rom::Skill::SkillEffect>();
  ann->skillLearnLevelsList.push_back({flash.guId, 1});
  // The tape mixes a menu choice with key events tied to frames: Return goes down at frame 600 and
  // up again at 602.
  const JsonValue j = run("--hero Ann --monster Post --max-turns 1",
                          "1 0 skill Flash\nframe 600 key down Return\nframe 602 key up Return\n");
  const JsonValue& events = j["events"];
  const JsonValue* lent = nullptr;
  for (const JsonValue& r : events["runners"].items)
    if (r["event"].text == "Spark" && r["what"].text == "started") lent = &r;
  ASSERT_NE(lent, nullptr) << "the field's common event runs in the battle";
  EXPECT_EQ((*lent)["owner"].text, "field");
  // The first busy frame from the start of the event on, and the first free frame after that.
  // Earlier busy frames do not count, because the battle can be busy for other reasons.
  int heldFrom = -1, freedAt = -1;
  for (const JsonValue& b : events["busy"].items) {
    const int frame = static_cast<int>(b["frame"].number);
    if (b["busy"].boolean && frame >= (*lent)["frame"].number && heldFrom < 0) heldFrom = frame;
    if (!b["busy"].boolean && heldFrom >= 0 && freedAt < 0) freedAt = frame;
  }
  // The key goes down at host frame 600; the report counts from the run's first frame, a
  // couple of host frames later.
  ASSERT_GE(heldFrom, 0);
  // The wait must begin long before the key at 600, or the free frame near 600 would prove
  // nothing.
  EXPECT_LT(heldFrom, 200);
  EXPECT_GE(freedAt, 590) << "busy until the key";
  // The range of 590 to 609 leaves room for the few frames between the two counts and for closing
  // the message.
  EXPECT_LT(freedAt, 610);
  EXPECT_EQ(events["locks"]["field"].number, 0);
  EXPECT_EQ(events["locks"]["battle"].number, 0);
}

}  // namespace
