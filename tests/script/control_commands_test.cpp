// The control-flow commands on the headless harness: conditions and their attribute
// positions, the inline conditions, block skips, loops with break, labels and jumps, choice
// branches, calls of other events, pause and resume, and waits.
#include <gtest/gtest.h>

#include "battle_host_double.h"
#include "command_fixture.h"

namespace script_test {
namespace {

using Strings = std::vector<std::string>;

class ControlCommandsTest : public CommandTest {
 protected:
  struct BranchCase {
    const char* what;
    Command line;
    const char* branch;  // "then" or "else"
  };
  // IF line; then-branch marker at 1, else-branch marker at 3: which one ran.
  std::string branchOf(Command cond) {
    recorded.clear();
    play({std::move(cond), mark(1), cmd(Kind::ELSE), mark(1), cmd(Kind::ENDIF)});
    return recorded.size() == 1 ? (recorded[0] == "1"   ? "then"
                                   : recorded[0] == "3" ? "else"
                                                        : recorded[0])
                                : "lines " + std::to_string(recorded.size());
  }
};

TEST_F(ControlCommandsTest, IfReadsItsComparisonWhereItsSourceKindPutsIt) {
  begin();
  Common::GameData::Hero* member = hero("Ann");
  member->level = 7;
  member->statusAilments = Common::GameData::Hero::POISON;
  hero("Bob", false);
  const Common::Guid stranger = heroGuids[1];
  const Common::Rom::Item* potion = item("Potion");
  party().AddItem(potion->guId, 2);
  party().SetMoney(500);
  sys().SetVariable(3, 7, {});
  sys().SetVariable(9, 7, {});
  sys().SetSwitch(4, true, {});
  const Common::Guid ann = member->rom->guId;
  const BranchCase cases[] = {
      {"switch on, code 0", cmd(Kind::IF, 0, 4, 0), "then"},
      {"switch on, code 1", cmd(Kind::IF, 0, 4, 1), "else"},
      {"switch off, code 0", cmd(Kind::IF, 0, 5, 0), "else"},
      {"variable = constant, group at 2", cmd(Kind::IF, 1, 3, 0, 7, 0), "then"},
      {"variable > constant", cmd(Kind::IF, 1, 3, 0, 7, 4), "else"},
      {"variable = variable", cmd(Kind::IF, 1, 3, 1, 9, 0), "then"},
      {"money = 500, group at 1", cmd(Kind::IF, 2, 0, 500, 0), "then"},
      {"money > 499", cmd(Kind::IF, 2, 0, 499, 4), "then"},
      {"money <= 499", cmd(Kind::IF, 2, 0, 499, 3), "else"},
      {"item count 2, group at 2", cmd(Kind::IF, 3, potion->guId, 0, 2, 0), "then"},
      {"hero a member", cmd(Kind::IF, 4, ann, 0), "then"},
      {"hero not a member", cmd(Kind::IF, 4, stranger, 0), "else"},
      {"hero not a member, code 1", cmd(Kind::IF, 4, stranger, 1), "then"},
      {"hero level 7, group at 3", cmd(Kind::IF, 5, ann, 1, 0, 7, 0), "then"},
      {"hero level >= 8", cmd(Kind::IF, 5, ann, 1, 0, 8, 2), "else"},
      {"hero poisoned, yes/no at 4", cmd(Kind::IF, 5, ann, 0, 0, 0), "then"},
      {"hero down, yes/no at 4", cmd(Kind::IF, 5, ann, 0, 1, 0), "else"},
      {"non-member level reads 0", cmd(Kind::IF, 5, stranger, 1, 0, 0, 0), "then"},
      {"non-member poison reads 0", cmd(Kind::IF, 5, stranger, 0, 0, 0), "else"},
      {"operand kind 2, a = 7", cmd(Kind::IF, 1, 3, 2, 7, 0), "else"},
      {"operand kind 2, a = 0", cmd(Kind::IF, 1, 8, 2), "then"},
      {"condition code 6", cmd(Kind::IF, 1, 3, 0, 7, 6), "else"},
      {"unknown source, a = 0, group at 1", cmd(Kind::IF, 9, 0, 0, 0), "then"},
      {"no attributes: switch 0 tested on", cmd(Kind::IF), "else"},
  };
  for (const BranchCase& c : cases) EXPECT_EQ(branchOf(Command(c.line)), c.branch) << c.what;
}

TEST_F(ControlCommandsTest, InlineConditionsUseTheirOwnCodes) {
  begin();
  Common::GameData::Hero* member = hero("Ann");
  const Common::Rom::Item* sword = item("Sword");
  party().AddItem(sword->guId, 1);
  member->equipments[0] = sword;
  party().SetMoney(300);
  sys().SetVariable(3, 7, {});
  sys().SetSwitch(4, true, {});
  sys().StrVariables[2] = "abcdef";
  party().setHeroName(member->rom->guId, "Annie");
  party().inventoryMax = 5;  // one stack held: 4 free
  const Common::Guid ann = member->rom->guId;
  const BranchCase cases[] = {
      {"switch on", cmd(Kind::IFSWITCH, 4, 0), "then"},
      {"switch on, code 1", cmd(Kind::IFSWITCH, 4, 1), "else"},
      {"variable code 0 (=)", cmd(Kind::IFVARIABLE, 3, 7, 0), "then"},
      {"variable code 1 (>=) 7", cmd(Kind::IFVARIABLE, 3, 7, 1), "then"},
      {"variable code 1 (>=) 8", cmd(Kind::IFVARIABLE, 3, 8, 1), "else"},
      {"variable code 2 (<=) 6", cmd(Kind::IFVARIABLE, 3, 6, 2), "else"},
      {"variable code 3 (!=) 7", cmd(Kind::IFVARIABLE, 3, 7, 3), "else"},
      {"variable code 3 (!=) 8", cmd(Kind::IFVARIABLE, 3, 8, 3), "then"},
      {"variable code 4 (>) 6", cmd(Kind::IFVARIABLE, 3, 6, 4), "then"},
      {"variable code 5 (<) 7", cmd(Kind::IFVARIABLE, 3, 7, 5), "else"},
      {"variable code 6 holds", cmd(Kind::IFVARIABLE, 3, 100, 6), "then"},
      {"item, 3 attributes: equipped not counted", cmd(Kind::IFITEM, sword->guId, 2, 0), "else"},
      {"item, attribute 3 = 0: equipped counted", cmd(Kind::IFITEM, sword->guId, 2, 0, 0), "then"},
      {"item, attribute 3 = 1: not counted", cmd(Kind::IFITEM, sword->guId, 2, 0, 1), "else"},
      {"item code 1 (<)", cmd(Kind::IFITEM, sword->guId, 2, 1), "then"},
      {"item code 2 holds", cmd(Kind::IFITEM, sword->guId, 50, 2), "then"},
      {"money >= 300", cmd(Kind::IFMONEY, 300, 0), "then"},
      {"money < 300", cmd(Kind::IFMONEY, 300, 1), "else"},
      {"money code 2 holds", cmd(Kind::IFMONEY, 99999, 2), "then"},
      {"party member", cmd(Kind::IFPARTY, ann, 0), "then"},
      {"party not a member", cmd(Kind::IFPARTY, ann, 1), "else"},
      {"text equals", cmd(Kind::IF_STRING_VARIABLE, 2, "abcdef", 0), "then"},
      {"text starts with", cmd(Kind::IF_STRING_VARIABLE, 2, "abc", 1), "then"},
      {"text ends with", cmd(Kind::IF_STRING_VARIABLE, 2, "abc", 2), "else"},
      {"text contains", cmd(Kind::IF_STRING_VARIABLE, 2, "cde", 3), "then"},
      {"text code 4 holds", cmd(Kind::IF_STRING_VARIABLE, 2, "zzz", 4), "then"},
      {"hero name for a negative index", cmd(Kind::IF_STRING_VARIABLE, -1, "Annie", 0, ann), "then"},
      {"index 256 is the empty text", cmd(Kind::IF_STRING_VARIABLE, 256, "", 0), "then"},
      {"index 256 is not abc", cmd(Kind::IF_STRING_VARIABLE, 256, "abc", 3), "else"},
      {"string test without attributes passes", cmd(Kind::IF_STRING_VARIABLE), "then"},
      {"4 free slots >= 4", cmd(Kind::IF_INVENTORY_EMPTY, 4), "then"},
      {"4 free slots >= 5", cmd(Kind::IF_INVENTORY_EMPTY, 5), "else"},
      {"inventory test without attributes passes", cmd(Kind::IF_INVENTORY_EMPTY), "then"},
      {"in a battle: not on the field", cmd(Kind::BTL_IFBATTLE), "else"},
      {"a monster: never on the field", cmd(Kind::BTL_IFMONSTER, Common::Guid(), 0), "else"},
  };
  for (const BranchCase& c : cases) EXPECT_EQ(branchOf(Command(c.line)), c.branch) << c.what;
}

TEST_F(ControlCommandsTest, SkipsFindTheClosersAtTheirOwnIndent) {
  begin();
  // A false IF without ELSE or ENDIF at its indent skips to the end of the script.
  auto r = play({cmd(Kind::IF, 0, 1, 0), mark(1), mark(1)});
  EXPECT_TRUE(recorded.empty());
  EXPECT_TRUE(r->isFinished());
  EXPECT_EQ(scene().playerLocked(), 0);

  // A false outer condition skips the inner block's ELSE and ENDIF whole.
  recorded.clear();
  play({cmd(Kind::IF, 0, 1, 0), at(1, Kind::IF, 0, 1, 1), mark(2), at(1, Kind::ELSE), mark(2), at(1, Kind::ENDIF),
        cmd(Kind::ELSE), mark(1), cmd(Kind::ENDIF), mark()});
  EXPECT_EQ(recorded, (Strings{"7", "9"}));

  // A then-branch run to its end passes over the else-branch; FIELD, BLANK and ENDIF do nothing.
  recorded.clear();
  play({cmd(Kind::IF, 0, 1, 1), mark(1), at(1, Kind::FIELD), at(1, Kind::BLANK), cmd(Kind::ELSE), mark(1),
        cmd(Kind::ENDIF), mark()});
  EXPECT_EQ(recorded, (Strings{"1", "7"}));
}

TEST_F(ControlCommandsTest, AnEndlessLoopRunsOneBudgetPerStepWithOneStackEntry) {
  begin();
  auto r = runner(Trigger::AUTO, {cmd(Kind::LOOP), mark(1), cmd(Kind::ENDLOOP)}, character("Ev"));
  r->Run();
  step();
  // 301 lines a step: the LOOP line and 150 rounds of two lines.
  EXPECT_EQ(recorded.size(), 150u);
  EXPECT_EQ(r->stack, (std::vector<int>{0}));
  step();
  // 301 more, the first of them the marker after the ENDLOOP.
  EXPECT_EQ(recorded.size(), 301u);
  EXPECT_EQ(r->stack, (std::vector<int>{0}));
  EXPECT_EQ(r->state(), State::Running);
}

TEST_F(ControlCommandsTest, BreakLeavesOnlyTheInnermostLoop) {
  begin(true);
  auto r = play({cmd(Kind::LOOP), at(1, Kind::LOOP), at(2, Kind::BREAK), mark(2), at(1, Kind::ENDLOOP), mark(1),
                 at(1, Kind::BREAK), cmd(Kind::ENDLOOP), mark()});
  EXPECT_EQ(recorded, (Strings{"5[0]", "8[]"}));
  EXPECT_TRUE(r->isFinished());

  // Outside a loop, BREAK and ENDLOOP do nothing, also with stray ENDLOOP lines after them.
  recorded.clear();
  play({cmd(Kind::BREAK), cmd(Kind::ENDLOOP), cmd(Kind::ENDLOOP), mark()});
  EXPECT_EQ(recorded, (Strings{"3[]"}));
  // A BREAK whose loop has no ENDLOOP after it does nothing.
  recorded.clear();
  play({cmd(Kind::LOOP), at(1, Kind::BREAK), mark(1)});
  EXPECT_EQ(recorded, (Strings{"2[0]"}));
}

TEST_F(ControlCommandsTest, JumpsKeepTheLoopsOpenAtTheLabel) {
  begin(true);
  // Forward into a loop that begins after the jump: its ENDLOOP returns to its own LOOP.
  play({cmd(Kind::JUMP, 0, 1), mark(), cmd(Kind::LOOP), at(1, Kind::LABEL, 1), at(1, Kind::VARIABLE, 0, 1, 0, 1, 1),
        mark(1), at(1, Kind::IFVARIABLE, 1, 3, 1), at(2, Kind::BREAK), at(1, Kind::ENDIF), cmd(Kind::ENDLOOP), mark()});
  EXPECT_EQ(recorded, (Strings{"5[2]", "5[2]", "5[2]", "10[]"}));

  // Backward to a label inside a loop that was left: the loop is open again, so BREAK works.
  recorded.clear();
  sys().SetVariable(1, 0, {});
  play({cmd(Kind::LOOP), at(1, Kind::LABEL, 5), at(1, Kind::VARIABLE, 0, 1, 0, 1, 1), mark(1),
        at(1, Kind::IFVARIABLE, 1, 2, 1), at(2, Kind::BREAK), at(1, Kind::ENDIF), cmd(Kind::ENDLOOP),
        cmd(Kind::IFVARIABLE, 1, 4, 5), at(1, Kind::JUMP, 0, 5), cmd(Kind::ENDIF), mark()});
  EXPECT_EQ(recorded, (Strings{"3[0]", "3[0]", "3[0]", "3[0]", "11[]"}));
}

TEST_F(ControlCommandsTest, LabelsOfOneNumberAndJumpsThroughVariables) {
  begin();
  // The first LABEL 1 that runs keeps its registration: the jump goes back to line 0.
  auto r = play({cmd(Kind::LABEL, 1), cmd(Kind::VARIABLE, 0, 1, 0, 1, 1), mark(), cmd(Kind::IFVARIABLE, 1, 2, 1),
                 at(1, Kind::END), cmd(Kind::ENDIF), cmd(Kind::LABEL, 1), cmd(Kind::JUMP, 0, 1)});
  EXPECT_EQ(recorded, (Strings{"2", "2"}));
  EXPECT_TRUE(r->isFinished());

  // A forward scan registers every later label, the last of one number winning.
  recorded.clear();
  play({cmd(Kind::JUMP, 0, 1), cmd(Kind::LABEL, 1), mark(), cmd(Kind::LABEL, 1), mark()});
  EXPECT_EQ(recorded, (Strings{"4"}));

  // The flag takes the label number from the variable.
  recorded.clear();
  sys().SetVariable(7, 3, {});
  play({cmd(Kind::JUMP, 1, 7), cmd(Kind::LABEL, 7), mark(), cmd(Kind::LABEL, 3), mark()});
  EXPECT_EQ(recorded, (Strings{"4"}));
}

TEST_F(ControlCommandsTest, JumpsToNoLabelAndNumbersOutsideTheTableDoNothing) {
  begin();
  struct Case {
    const char* what;
    std::vector<Command> code;
    Strings ran;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"a label that exists nowhere", {cmd(Kind::JUMP, 0, 42), mark(), cmd(Kind::LABEL, 41), mark()}, {"1", "3"}});
  cases.push_back({"label 150", {cmd(Kind::LABEL, 150), mark(), cmd(Kind::JUMP, 0, 150), mark()}, {"1", "3"}});
  cases.push_back({"label -1", {cmd(Kind::JUMP, 0, -1), mark(), cmd(Kind::LABEL, -1), mark()}, {"1", "3"}});
  cases.push_back({"a JUMP of one attribute", {cmd(Kind::JUMP, 2), mark(), cmd(Kind::LABEL, 2), mark()}, {"1", "3"}});
  cases.push_back(
      {"a LABEL of two attributes", {cmd(Kind::JUMP, 0, 2), mark(), cmd(Kind::LABEL, 2, 0), mark()}, {"1", "3"}});
  for (Case& c : cases) {
    recorded.clear();
    auto r = play(std::move(c.code));
    EXPECT_EQ(recorded, c.ran) << c.what;
    EXPECT_TRUE(r->isFinished()) << c.what;
  }
}

TEST_F(ControlCommandsTest, TheChosenBranchRunsAndEndsAtItsBlock) {
  begin();
  // The choice command's waiter, standing in for the message family's: the chosen index.
  int chosen = 0;
  table.set(Kind::CHOICES, [&chosen](ScriptRunner& r, const Command&) {
    r.waiter = [&r, &chosen] {
      if (chosen > 0) r.SearchBranch(chosen);
      return false;
    };
  });
  const auto choice = [this] {
    return std::vector<Command>{cmd(Kind::CHOICES),     mark(1), at(0, Kind::BRANCH, 1), mark(1),
                                at(0, Kind::BRANCH, 2), mark(1), cmd(Kind::ENDIF),       mark()};
  };
  const std::pair<int, Strings> cases[] = {
      {0, {"1", "7"}}, {1, {"3", "7"}}, {2, {"5", "7"}}, {3, {"7"}}  // no BRANCH 3: on at the ENDIF
  };
  for (const auto& [index, ran] : cases) {
    recorded.clear();
    chosen = index;
    play(choice(), nullptr, 2);
    EXPECT_EQ(recorded, ran) << "choice " << index;
  }

  // A choice that ends the script: the search stops at the end.
  recorded.clear();
  chosen = 1;
  auto r = play({mark(), cmd(Kind::CHOICES)}, nullptr, 2);
  EXPECT_EQ(recorded, (Strings{"0"}));
  EXPECT_TRUE(r->isFinished());
  EXPECT_EQ(r->cur, 2);
}

TEST_F(ControlCommandsTest, ExecRunsAnotherEventsScriptAndWaitsWhileItRuns) {
  begin();
  auto sign = character("Sign");
  auto common = character("Common");
  common->isCommonEvent = true;
  // A common event that ends in the frame it starts.
  auto called = runner(Trigger::NONE, {mark()}, common);
  auto caller = runner(Trigger::AUTO, {cmd(Kind::EXEC, common->rom->guId, 1), mark()}, sign);
  caller->Run();
  frame();
  EXPECT_EQ(called->followChr, sign);
  EXPECT_EQ(called->state(), State::Stopped);
  EXPECT_EQ(recorded, (Strings{"0"}));
  EXPECT_TRUE(caller->waiting());
  frame();
  EXPECT_EQ(recorded, (Strings{"0", "1"}));
  EXPECT_TRUE(caller->isFinished());

  // A common event that waits: the caller waits while it is Running.
  recorded.clear();
  auto longer = runner(Trigger::NONE, {cmd(Kind::WAIT, 2, 0), mark()}, character("Common2"));
  longer->mapChr->isCommonEvent = true;
  auto waiting = runner(Trigger::AUTO, {cmd(Kind::EXEC, longer->mapChr->rom->guId, 1), mark()}, character("Ev"));
  waiting->Run();
  frame();
  frame();
  EXPECT_TRUE(recorded.empty());
  frame();  // the common event's wait ends; its marker runs, then the caller's next step
  EXPECT_EQ(recorded, (Strings{"1"}));
  frame();
  EXPECT_EQ(recorded, (Strings{"1", "1"}));
}

TEST_F(ControlCommandsTest, ExecOfARunningEventNeitherRestartsNorWaits) {
  begin();
  auto other = character("Other");
  auto running = runner(Trigger::PARALLEL, {cmd(Kind::WAIT, 100, 0)}, other);
  running->Run();
  frame();
  const int line = running->cur;
  auto caller = play({cmd(Kind::EXEC, other->rom->guId, 1), mark()});
  EXPECT_EQ(recorded, (Strings{"1"}));
  EXPECT_FALSE(caller->waiting());
  EXPECT_EQ(running->cur, line);
  EXPECT_TRUE(running->waiting());

  // Nobody under that GUID, or a line of one attribute: nothing.
  recorded.clear();
  play({cmd(Kind::EXEC, Common::Guid::NewGuid(), 1), cmd(Kind::EXEC, other->rom->guId), mark()});
  EXPECT_EQ(recorded, (Strings{"2"}));
}

TEST_F(ControlCommandsTest, PauseAndResumeOtherRunners) {
  begin();
  auto chr = character("Ev");
  auto other = character("Other");
  auto sibling = runner(Trigger::PARALLEL, {cmd(Kind::WAIT, 1000, 0)}, chr);
  auto far = runner(Trigger::PARALLEL, {cmd(Kind::WAIT, 1000, 0)}, other);
  sibling->Run();
  far->Run();
  // The empty GUID pauses the character's other runners, never the one that runs the line.
  auto self = play({cmd(Kind::PAUSE, Common::Guid()), mark(), cmd(Kind::WAIT, 5, 0)}, chr);
  EXPECT_EQ(sibling->state(), State::Paused);
  EXPECT_EQ(far->state(), State::Running);
  EXPECT_EQ(self->state(), State::Running);
  EXPECT_EQ(recorded, (Strings{"1"}));
  self->finalize();

  // By GUID: Running and DeepPaused become Paused, Paused becomes Running.
  far->Pause(true);
  play({cmd(Kind::PAUSE, other->rom->guId)});
  EXPECT_EQ(far->state(), State::Paused);
  play({cmd(Kind::RESUME, other->rom->guId)});
  EXPECT_EQ(far->state(), State::Running);
  play({cmd(Kind::RESUME, Common::Guid())}, chr);
  EXPECT_EQ(sibling->state(), State::Running);
  // A GUID of no runner, and a line without attributes: nothing.
  play({cmd(Kind::PAUSE, Common::Guid::NewGuid()), cmd(Kind::PAUSE)});
  EXPECT_EQ(far->state(), State::Running);
  EXPECT_EQ(sibling->state(), State::Running);
}

TEST_F(ControlCommandsTest, WaitsLastTheirFramesAndAtLeastOne) {
  begin();
  struct Case {
    int amount;
    int unit;
    int frameOfNextLine;
  };
  // The WAIT line runs in frame 1; a wait of n frames lets the next line run in frame n + 1.
  const Case cases[] = {{1000, 1, 61}, {0, 0, 2}, {0, 1, 2}, {3, 0, 4}, {50, 1, 4}, {-5, 0, 2}};
  for (const Case& c : cases) {
    recorded.clear();
    auto r = runner(Trigger::AUTO, {cmd(Kind::WAIT, c.amount, c.unit), mark()}, character("Ev"));
    r->Run();
    int frames = 0;
    while (recorded.empty() && frames < 200) {
      frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frameOfNextLine) << c.amount << " in unit " << c.unit;
  }
  // A WAIT of one attribute passes.
  recorded.clear();
  play({cmd(Kind::WAIT, 5), mark()});
  EXPECT_EQ(recorded, (Strings{"1"}));
}

TEST_F(ControlCommandsTest, InABattleConditionsAndCallsAskTheBattleHost) {
  begin();
  Common::GameData::Hero* ann = hero("Ann");
  hero("Bob", false);
  const Common::Guid annGuid = ann->rom->guId;
  const Common::Guid bob = heroGuids[1];
  const Common::Guid slime = Common::Guid::NewGuid();
  BattleHostDouble host(field_test::recordingMakers(journal));
  host.owner = game.get();
  host.members = {bob};
  host.enemies = {Common::Guid::NewGuid(), slime};
  const auto branch = [&](Command cond) {
    recorded.clear();
    std::vector<Command> code;
    code.push_back(std::move(cond));
    for (Command& c : std::vector<Command>{mark(1), cmd(Kind::ELSE), mark(1), cmd(Kind::ENDIF)})
      code.push_back(std::move(c));
    auto r = std::make_shared<ScriptRunner>(&host, nullptr, scriptOf(Trigger::BATTLE_START, std::move(code)), &table);
    r->Run();
    r->Update();
    return recorded == Strings{"1"} ? "then" : recorded == Strings{"3"} ? "else" : "?";
  };
  const BranchCase cases[] = {
      // The battler's value (the double gives 200 for HITPOINT) and its ailment query with
      // the ailment as option (DOWN: 1).
      {"battler hitpoint", cmd(Kind::IF, 5, annGuid, 2, 0, 200, 0), "then"},
      {"battler ailment", cmd(Kind::IF, 5, annGuid, 0, 1, 0), "then"},
      {"a non-member reads 0", cmd(Kind::IF, 5, bob, 2, 0, 0, 0), "then"},
      {"a battle member", cmd(Kind::IFPARTY, bob, 0), "then"},
      {"not a battle member", cmd(Kind::IFPARTY, annGuid, 0), "else"},
      {"in a battle", cmd(Kind::BTL_IFBATTLE), "then"},
      {"the monster at 1", cmd(Kind::BTL_IFMONSTER, slime, 1), "then"},
      {"not the monster at 0", cmd(Kind::BTL_IFMONSTER, slime, 0), "else"},
      {"no monster at 5", cmd(Kind::BTL_IFMONSTER, Common::Guid(), 5), "then"},
  };
  for (const BranchCase& c : cases) EXPECT_EQ(branch(Command(c.line)), std::string(c.branch)) << c.what;

  // A call started in a battle is handed to the host.
  auto common = character("Common");
  common->isCommonEvent = true;
  auto called = std::make_shared<ScriptRunner>(&host, common, scriptOf(Trigger::NONE, {cmd(Kind::WAIT, 5, 0)}), &table);
  host.runnerDic.Add(called->key, called);
  auto caller = std::make_shared<ScriptRunner>(
      &host, nullptr, scriptOf(Trigger::BATTLE_START, {cmd(Kind::EXEC, common->rom->guId, 0)}), &table);
  caller->Run();
  caller->Update();
  EXPECT_EQ(host.started, (std::vector<Common::Guid>{common->rom->guId}));
  EXPECT_EQ(called->state(), State::Running);
  EXPECT_FALSE(caller->waiting());  // no wait flag
}

TEST_F(ControlCommandsTest, EndStopsTheScriptInItsStep) {
  begin();
  auto r = play({mark(), cmd(Kind::END), mark()});
  EXPECT_EQ(recorded, (Strings{"0"}));
  EXPECT_TRUE(r->isFinished());
  EXPECT_EQ(scene().playerLocked(), 0);
}

}  // namespace
}  // namespace script_test
