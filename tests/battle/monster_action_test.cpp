// State 13 on the null backend: the monsters' choice of action (candidates by turn and HP,
// the pruning of the clever ones, the translation, the target pick), their turn counters,
// the acting order, and the confirmation targets of GetTargetCharacters.
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "data/skill.h"

namespace battle_test {
namespace {

using Battle::BattleCommandType;
using Battle::BattleState;
using Battle::RandomPurpose;
using Monster = Common::Rom::Monster;
using Action = Monster::ActionType;
using S = Common::GameData::Hero::StatusAilments;

// Builds one entry of a monster's action list. With the defaults it belongs to turn 0, the group
// used when no entry matches the current turn, and covers 0 to 100 percent of hit points, so it is
// a candidate at any health. option becomes the power of commands such as a guard.
Monster::ActionPattern pattern(Action action, int turn = 0, int minHp = 0, int maxHp = 100, Guid ref = {},
                               int option = 50) {
  Monster::ActionPattern p;
  p.action = action;
  p.turn = turn;
  p.minHPPercent = minHp;
  p.maxHPPercent = maxHp;
  p.refByAction = ref;
  p.option = option;
  return p;
}

// Runs the monsters' choice by itself and makes its chance predictable: a test forces rolls, calls
// chooseOnce and compares the recorded draws with the expected ones. Each draw shows its purpose
// and its bound, and the bound tells how many candidates were left. Rolls must be forced before
// the call, in the order in which they will be drawn.
class MonsterActionTest : public BattleTest {
 protected:
  // Runs state 13 once, with the heroes' commands as they stand.
  void chooseOnce() {
    // The state is set directly, so no earlier state runs and the heroes need no input.
    driver->battleState = BattleState::SetEnemyBattleCommand;
    driver->Update();
  }
  void newTurn() {
    // Needed between turns: a command that is already set counts as fixed and is kept, so without
    // this the second turn would repeat the first.
    for (auto* c : driver->createBattleCharacterList()) c->selectedBattleCommandType = BattleCommandType::Undecided;
  }
  // Monsters appear as m1, m2 and so on, heroes as h0, h1 and so on. The order of the list is
  // kept.
  std::vector<std::string> keys(const std::vector<Battle::BattleCharacterBase*>& list) const {
    std::vector<std::string> out;
    for (auto* c : list) out.push_back(driver->keyOf(c));
    return out;
  }
  // The draws as "purpose/bound=value".
  std::vector<std::string> draws() const {
    std::vector<std::string> out;
    // The value is cut to a whole number for the text, so a fractional roll would lose its
    // fraction here.
    for (const auto& d : watcher.draws)
      out.push_back(std::string(Battle::randomPurposeName(d.purpose)) + "/" + std::to_string(d.bound) + "=" +
                    std::to_string(static_cast<int>(d.value)));
    return out;
  }
  Common::Rom::Skill& skill(const std::string& name, int mp, Common::Rom::TargetType target) {
    auto& s = add<Common::Rom::Skill>(name);
    s.option.consumptionMagicpoint = mp;
    s.option.target = target;
    return s;
  }
};

TEST_F(MonsterActionTest, HitPointsChooseBetweenTurnZeroPatterns) {
  addMember(addHeroRecord("A"));
  auto& heal = skill("Heal", 0, Common::Rom::TargetType::PARTY_ONE);
  auto& m = addMonster("Slime", 100);
  // The ranges meet without overlap, 0 to 50 and 51 to 100, so exactly one pattern fits at each
  // whole percentage.
  m.actionList = {pattern(Action::SKILL, 0, 0, 50, heal.guId), pattern(Action::ATTACK, 0, 51, 100)};
  makeDriver();
  // With 100 maximum hit points the value is also the percentage. 50 and 51 lie on either side of
  // the border.
  for (const auto& [hp, expected] :
       {std::pair{30, BattleCommandType::Skill}, {51, BattleCommandType::Attack}, {50, BattleCommandType::Skill}}) {
    start({m.guId, m.guId});
    driver->enemyMonsterData[0]->HitPoint = hp;
    // The second slime is down, to show that it gets no action of its own yet can still be the
    // target of a PARTY_ONE skill.
    driver->enemyMonsterData[1]->HitPoint = 0;
    driver->enemyMonsterData[1]->Status = S::DOWN;
    watcher.draws.clear();
    // One roll for the pattern and one for the target, both taking the first candidate.
    driver->battleRandom.force(0);
    driver->battleRandom.force(0);
    chooseOnce();
    auto* slime = driver->enemyMonsterData[0];
    EXPECT_EQ(slime->selectedBattleCommandType, expected) << hp;
    if (expected == BattleCommandType::Skill) {
      EXPECT_EQ(slime->selectedSkill, &heal);
      // A PARTY_ONE skill offers every monster, the fallen one too.
      EXPECT_EQ(keys(slime->commandTargetList), (std::vector<std::string>{"m1", "m2"}));
      EXPECT_EQ(draws(), (std::vector<std::string>{"pattern/1=0", "target/2=0"}));
    } else {
      // An attack offers the other side, which here is the single hero.
      EXPECT_EQ(keys(slime->commandTargetList), (std::vector<std::string>{"h0"}));
      EXPECT_EQ(keys(slime->targetCharacter), (std::vector<std::string>{"h0"}));
    }
    EXPECT_EQ(driver->enemyMonsterData[1]->selectedBattleCommandType, BattleCommandType::Nothing_Down);
    EXPECT_EQ(driver->battleState, BattleState::ReadyExecuteCommand);
  }
}

TEST_F(MonsterActionTest, TurnPatternsCycleAndFallBackToTurnZero) {
  addMember(addHeroRecord("A"));
  auto& fire = skill("Fire", 0, Common::Rom::TargetType::ENEMY_ONE);
  auto& m = addMonster("Slime", 100);
  // Turns 1 to 3 have an entry each, and the charge at turn 0 is the fallback. The skill also asks
  // for at least 50 percent.
  m.actionList = {pattern(Action::ATTACK, 1), pattern(Action::SKILL, 2, 50, 100, fire.guId),
                  pattern(Action::GUARD, 3, 0, 100, {}, 40), pattern(Action::CHARGE, 0)};
  makeDriver();
  start({m.guId});
  auto* slime = driver->enemyMonsterData[0];
  std::vector<BattleCommandType> seen;
  std::vector<int> counters;
  for (int turn = 0; turn < 5; ++turn) {
    // The fifth turn (counter 2) at 20 % matches no turn-2 pattern: the turn-0 charge.
    if (turn == 4) slime->HitPoint = 20;
    newTurn();
    chooseOnce();
    seen.push_back(slime->selectedBattleCommandType);
    // Read after the choice, so it already holds the counter for the next turn: it starts at 1 and
    // shows 2 after the first.
    counters.push_back(slime->ExecuteCommandTurnCount);
    if (turn == 2) {
      ASSERT_NE(slime->selectedBattleCommand, nullptr);
      // The 40 given as the pattern's option arrives as the power of the command.
      EXPECT_EQ(slime->selectedBattleCommand->power, 40);
      EXPECT_EQ(keys(slime->targetCharacter), (std::vector<std::string>{"m1"})) << "a guard targets itself";
    }
  }
  EXPECT_EQ(seen, (std::vector<BattleCommandType>{BattleCommandType::Attack, BattleCommandType::Skill,
                                                  BattleCommandType::Guard, BattleCommandType::Attack,
                                                  BattleCommandType::Charge}));
  // After 3, the highest turn in the list, the counter returns to 1. On the last turn it still
  // moves from 2 to 3, although the fallback was used.
  EXPECT_EQ(counters, (std::vector<int>{2, 3, 1, 2, 3}));
}

TEST_F(MonsterActionTest, CleverMonstersDropSkillsTheyCannotPayFor) {
  addMember(addHeroRecord("A"));
  auto& bolt = skill("Bolt", 6, Common::Rom::TargetType::ENEMY_ONE);
  const Guid missing = Guid::NewGuid();
  // The bound in the first draw shows the pruning: pattern/1 means the skill was dropped before
  // the roll, pattern/2 that it was still offered.
  const struct {
    Monster::AIPattern ai;
    Guid skill;
    std::vector<std::string> draws;
    BattleCommandType chosen;
  } cases[] = {
      {Monster::AIPattern::CLEVER, bolt.guId, {"pattern/1=0", "target/1=0"}, BattleCommandType::Attack},
      {Monster::AIPattern::NORMAL, bolt.guId, {"pattern/2=0", "target/1=0"}, BattleCommandType::Skill},
      // A skill pattern whose record is missing: pruned by the clever; the normal does nothing.
      {Monster::AIPattern::CLEVER, missing, {"pattern/1=0", "target/1=0"}, BattleCommandType::Attack},
      {Monster::AIPattern::NORMAL, missing, {"pattern/2=0"}, BattleCommandType::Nothing},
  };
  for (const auto& c : cases) {
    // The record is made anew for each case, and the driver with it, because intelligence and
    // skill differ.
    auto& m = addMonster("Imp", 50);
    // One point short of the 6 that Bolt costs. The normal monster chooses it regardless, since
    // only the clever one looks at the cost here.
    m.magicpoint = 5;
    m.aiPattern = c.ai;
    m.actionList = {pattern(Action::SKILL, 0, 0, 100, c.skill), pattern(Action::ATTACK)};
    makeDriver();
    start({m.guId});
    watcher.draws.clear();
    // The skill is the first candidate: a roll of 0 takes it when it is offered.
    driver->battleRandom.force(0);
    chooseOnce();
    EXPECT_EQ(draws(), c.draws);
    // With the missing skill the normal monster has used its pattern roll and ends with Nothing,
    // so no target is drawn.
    EXPECT_EQ(driver->enemyMonsterData[0]->selectedBattleCommandType, c.chosen);
  }
}

TEST_F(MonsterActionTest, TrickyMonstersAimAtTheWeakestThreeTimesInFour) {
  for (const char* name : {"A", "B", "C"}) addMember(addHeroRecord(name));
  auto& m = addMonster("Fox", 50);
  m.aiPattern = Monster::AIPattern::TRICKY;
  m.actionList = {pattern(Action::ATTACK)};
  makeDriver();
  // The tricky roll is out of 100: 74 still aims at the weakest, 75 falls through to an ordinary
  // draw among the three heroes.
  const struct {
    std::vector<double> rolls;
    std::vector<std::string> draws;
    std::string target;
  } cases[] = {
      {{0, 74}, {"pattern/1=0", "tricky/100=74"}, "h1"},
      {{0, 75, 2}, {"pattern/1=0", "tricky/100=75", "target/3=2"}, "h2"},
  };
  for (const auto& c : cases) {
    start({m.guId});
    // B and C tie for the weakest at 12, and the first of them, h1, is taken. That keeps it apart
    // from h2, which the ordinary draw picks in the second case.
    const int hp[] = {40, 12, 12};
    for (int i = 0; i < 3; ++i) driver->playerData[i]->HitPoint = hp[i];
    watcher.draws.clear();
    // Forced rolls are used up in this order: pattern, tricky and, in the second case only,
    // target.
    for (double v : c.rolls) driver->battleRandom.force(v);
    chooseOnce();
    EXPECT_EQ(draws(), c.draws);
    EXPECT_EQ(keys(driver->enemyMonsterData[0]->targetCharacter), (std::vector<std::string>{c.target}));
  }
}

TEST_F(MonsterActionTest, NoPatternNoMaximumAndFixedCommands) {
  addMember(addHeroRecord("A"));
  auto& idle = addMonster("Rock", 10);
  auto& odd = addMonster("Odd", 10);
  // The attack fits at exactly 0 percent and the guard from 1 percent up, so the chosen action
  // reveals the computed rate.
  odd.actionList = {pattern(Action::ATTACK, 0, 0, 0), pattern(Action::GUARD, 0, 1, 100)};
  auto& fixed = addMonster("Puppet", 10);
  // Entries up to turn 2 give the counter room to advance, so a counter still at 1 afterwards
  // means something.
  fixed.actionList = {pattern(Action::ATTACK, 1), pattern(Action::ATTACK, 2)};
  makeDriver();
  start({idle.guId, odd.guId, fixed.guId});
  auto* rock = driver->enemyMonsterData[0];
  auto* oddOne = driver->enemyMonsterData[1];
  auto* puppet = driver->enemyMonsterData[2];
  // A maximum of 0 gives a rate of 0, not an undefined conversion.
  oddOne->MaxHitPointBase = 0;
  // Hit points stay above zero, so the rate of 0 comes from the maximum and not from a fallen
  // monster.
  oddOne->HitPoint = 5;
  // A battle event fixed the puppet's command: kept, and its counter does not advance.
  puppet->selectedBattleCommandType = BattleCommandType::Guard;
  chooseOnce();
  EXPECT_EQ(rock->selectedBattleCommandType, BattleCommandType::Nothing);
  // Without patterns there is no higher turn to go to, and the counter is back at 1 after the
  // choice.
  EXPECT_EQ(rock->ExecuteCommandTurnCount, 1);
  EXPECT_EQ(oddOne->selectedBattleCommandType, BattleCommandType::Attack);
  EXPECT_EQ(puppet->selectedBattleCommandType, BattleCommandType::Guard);
  EXPECT_EQ(puppet->ExecuteCommandTurnCount, 1);
}

TEST_F(MonsterActionTest, ActingOrderEscapesGuardsByIdThenSpeed) {
  auto& a = addHeroRecord("A");
  auto& b = addHeroRecord("B");
  auto& c = addHeroRecord("C");
  auto& d = addHeroRecord("D");
  for (auto* r : {&a, &b, &c, &d}) addMember(*r);
  auto& m1 = addMonster("M1", 10);
  m1.actionList = {pattern(Action::ESCAPE)};
  auto& m2 = addMonster("M2", 10);
  m2.actionList = {pattern(Action::GUARD)};
  auto& m3 = addMonster("M3", 10);
  m3.speed = 30;
  m3.actionList = {pattern(Action::ATTACK)};
  auto& m4 = addMonster("M4", 10);
  m4.speed = 10;
  makeDriver();
  start({m1.guId, m2.guId, m3.guId, m4.guId});
  auto& h = driver->playerData;
  // The heroes' commands are set by hand, while those of the monsters are chosen in the same step
  // that then sorts everyone.
  h[0]->selectedBattleCommandType = BattleCommandType::Guard;
  h[1]->selectedBattleCommandType = BattleCommandType::Attack;
  // Nothing_Down takes a battler out of the order, whereas Nothing, given to h3, keeps its place
  // by speed.
  h[2]->selectedBattleCommandType = BattleCommandType::Nothing_Down;
  h[3]->selectedBattleCommandType = BattleCommandType::Nothing;
  h[3]->SpeedBase = 10;
  chooseOnce();
  // m4 (speed 10, no patterns: Nothing) follows the heroes of speed 10; the knocked-out h2
  // has no place.
  EXPECT_EQ(keys(driver->battleEntryCharacters), (std::vector<std::string>{"m1", "m2", "h0", "m3", "h1", "h3", "m4"}));
  // Execution begins at the front of the new order.
  EXPECT_EQ(driver->commandExecuteMemberCount, 0);
}

TEST_F(MonsterActionTest, ConfirmedTargetsOfFascinatedAndConfusedAttackers) {
  for (const char* name : {"A", "B", "C"}) addMember(addHeroRecord(name));
  const Guid slime = addMonster("Slime", 10).guId;
  makeDriver();
  start({slime, slime});
  auto* hero = driver->playerData[0];
  // With h1 down the hero's side has two candidates, h0 and h2, which is why the bound is 2 and a
  // roll of 1 gives h2.
  driver->playerData[1]->Status = S::DOWN;
  hero->selectedBattleCommandType = BattleCommandType::Attack;
  const struct {
    std::int32_t status;
    double roll;
    std::vector<std::string> draws;
    std::vector<std::string> targets;
  } cases[] = {
      {S::FASCINATION, 1, {"confirmTarget/2=1"}, {"m2"}},
      // Its own side, itself included, without the fallen h1.
      {S::CONFUSION, 0, {"confirmTarget/2=0"}, {"h0"}},
      {S::CONFUSION, 1, {"confirmTarget/2=1"}, {"h2"}},
      // Not exactly confused: the cursor's choice, no draw; with nothing on the cursor an
      // empty entry, which the check before the action re-targets.
      {S::CONFUSION | S::POISON, 0, {}, {""}},
  };
  for (const auto& c : cases) {
    hero->Status = c.status;
    watcher.draws.clear();
    // The last case draws nothing and leaves this roll waiting. The loop at the end of the body
    // uses up such leftovers, which would otherwise answer a later draw.
    driver->battleRandom.force(c.roll);
    // An empty key stands for an entry without a battler, so {""} is a list of one such entry and
    // not an empty list.
    EXPECT_EQ(keys(driver->GetTargetCharacters(hero)), c.targets) << c.status;
    EXPECT_EQ(draws(), c.draws) << c.status;
    while (driver->battleRandom.forcedLeft() > 0) driver->Next(1, RandomPurpose::target);
  }
  // Every foe fallen: no draw and no target.
  for (auto* m : driver->enemyMonsterData) m->Status = S::DOWN;
  hero->Status = S::FASCINATION;
  watcher.draws.clear();
  // An empty candidate list must be caught before the draw, as there is nothing to choose from.
  EXPECT_TRUE(driver->GetTargetCharacters(hero).empty());
  EXPECT_TRUE(watcher.draws.empty());
  hero->selectedBattleCommandType = BattleCommandType::Charge;
  // A charge is aimed at the hero itself, even with the fascination still set.
  EXPECT_EQ(keys(driver->GetTargetCharacters(hero)), (std::vector<std::string>{"h0"}));
  hero->selectedBattleCommandType = BattleCommandType::Skill;
  // The hero has chosen no targets for a skill, so the result has no entry at all, unlike the
  // empty entry an attack gives.
  EXPECT_TRUE(driver->GetTargetCharacters(hero).empty());
}

}  // namespace
}  // namespace battle_test
