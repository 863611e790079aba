// The turn's actions and the battle's end on the null backend: hit tests, criticals, waking,
// guard and charge, the confused pick, items over a UseItem double, poison, knock-outs, the
// escapes, the rewards, the write-back and the whole path of a won battle to its closing fade.
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "data/skill.h"
#include "services/input.h"

namespace battle_test {
namespace {

using Battle::BattleCharacterBase;
using Battle::BattleCommandType;
using Battle::BattleResultState;
using Battle::BattleState;
using Battle::RandomPurpose;
using Common::Rom::Script;
using S = Common::GameData::Hero::StatusAilments;

// Plays the event side of a battle without running scripts: it records what the driver reports,
// and the tests set its flags between updates to hold the driver back or to force an outcome.
struct HostDouble : Battle::BattleEventHost {
  // Kept as a list, not as the last value, so that a test can also check that a result was
  // reported exactly once.
  std::vector<BattleResultState> results;
  // While this is set, the driver stays in PlayerEscapeSuccess however many updates run.
  bool busy = false;
  // Keeps the result screen open even when DECIDE is pressed.
  bool locked = false;
  // NonFinish means that nothing is reserved; another value replaces the outcome which the hit
  // points alone would give.
  BattleResultState reserved = BattleResultState::NonFinish;
  std::vector<Script::Trigger> starts;
  void start(Script::Trigger t) override { starts.push_back(t); }
  bool isBusy() override { return busy; }
  bool isLocked() const override { return locked; }
  void setBattleResult(BattleResultState r) override { results.push_back(r); }
  BattleResultState reservedResult() const override { return reserved; }
};

// No toast is ever visible here, and the parallel script is counted instead of run.
struct FieldDouble : Battle::BattleField {
  int parallel = 0;
  bool isToastVisible() const override { return false; }
  void ProcParallelScript() override { ++parallel; }
};

// Records numbers that can't be read back from the battle state afterwards: the computed escape
// chance, and the poison damage before hit points are clamped to their range.
struct EscapeWatcher : Watcher {
  std::vector<int> chances;
  std::vector<int> poison;
  void onEscape(BattleSequenceManager&, BattleCharacterBase*, int chance, int, bool) override {
    chances.push_back(chance);
  }
  void onPoison(BattleSequenceManager&, BattleCharacterBase*, int damage) override { poison.push_back(damage); }
};

// The driver with a UseItem double (works while `works` says so, emptying the stock after
// `emptyAfter` uses when set) and skills that reach every listed friendly target.
class DriverDouble : public BattleSequenceManager {
 public:
  using BattleSequenceManager::BattleSequenceManager;
  // Counts the calls of UseItem only; an item that carries a skill goes through EffectSkill and
  // leaves this at 0.
  int uses = 0;
  // The count is raised before it is compared, so it is at least 1 and the default of -1 never
  // matches.
  int emptyAfter = -1;
  // Returns true on each call, also on the one that empties the stock, so the driver sees a
  // successful use either way.
  bool UseItem(const Common::Rom::Item* item, BattleCharacterBase*, std::vector<Battle::BattleDamageTextInfo>&,
               std::vector<Battle::RecoveryStatusInfo>&) override {
    ++uses;
    // The stock goes to zero inside the use, before the driver takes its own unit, which lets a
    // test see that the count stays at 0 and that the remaining targets are skipped.
    if (uses == emptyAfter) party->SetItemNum(item->guId, 0);
    return true;
  }
  // Hands back the target list that act() stored on the user, so the range set in the skill record
  // has no influence on who is reached.
  void GetSkillTarget(BattleCharacterBase* user, const Common::Rom::Skill*, std::vector<BattleCharacterBase*>& f,
                      std::vector<BattleCharacterBase*>& e) override {
    f = user->targetCharacter;
    e.clear();
  }
  // Reports the friendly targets as hit and changes nothing on them; the item test needs only the
  // fact that the skill ran.
  void EffectSkill(BattleCharacterBase*, const Common::Rom::Skill*, const std::vector<BattleCharacterBase*>& f,
                   const std::vector<BattleCharacterBase*>&, std::vector<Battle::BattleDamageTextInfo>&,
                   std::vector<Battle::RecoveryStatusInfo>&, std::vector<BattleCharacterBase*>& fHit,
                   std::vector<BattleCharacterBase*>& eHit) override {
    fHit = f;
    eHit.clear();
  }
};

// Gives each test a driver built on the doubles above. The usual order is battle(), then changes
// to the combatants, then forced rolls, then act() or a state change; forced rolls are consumed in
// the order they were queued.
class CommandExecTest : public BattleTest {
 protected:
  // The input state is global, so a DECIDE left pressed would reach the next test. Tests that loop
  // over cases also call this directly, followed by SetUp(), to start each case from a fresh
  // catalog and party.
  void TearDown() override {
    Engine::Input::reset();
    BattleTest::TearDown();
  }

  // Builds the driver but starts no battle. The host and field pointers are filled when the makers
  // run, so they must not be used before this call.
  BattleSequenceManager& make() {
    BattleSequenceManager::Makers makers;
    // A fixed seed keeps the draws that a test doesn't force the same on every run.
    makers.seed = 1;
    makers.events = [this](BattleSequenceManager&) {
      auto h = std::make_unique<HostDouble>();
      // The plain pointer is taken before ownership passes to the driver, and it is valid only as
      // long as that driver lives.
      host = h.get();
      return h;
    };
    makers.field = [this](Engine::GameMain*) {
      auto f = std::make_unique<FieldDouble>();
      field = f.get();
      return f;
    };
    makers.tape = std::make_shared<Battle::BattleTape>();
    // A TearDown() and SetUp() inside a loop keep this same fixture object, so without the
    // clearing the draws of the previous case would be counted again.
    events.draws.clear();
    events.sounds.clear();
    events.messages.clear();
    events.chances.clear();
    events.poison.clear();
    auto d = std::make_unique<DriverDouble>(nullptr, catalog.get(), std::move(makers));
    // Keeps the derived type at hand, since the test needs the counters that the base class
    // doesn't have.
    dbl = d.get();
    driver = std::move(d);
    driver->setObserver(&events);
    return *driver;
  }

  // A battle of the given heroes (names) against monsters (name, hp).
  void battle(const std::vector<std::string>& heroes, const std::vector<std::pair<std::string, int>>& monsters) {
    // Party and monster records have to exist before start(), which builds the combatants from
    // them.
    for (const auto& h : heroes) addMember(addHeroRecord(h));
    std::vector<Guid> guids;
    // Each pair becomes a record of its own, so monsters in one battle can differ in hit points.
    for (const auto& [name, hp] : monsters) guids.push_back(addMonster(name, hp).guId);
    make();
    start(guids);
  }

  // Valid once battle() has run. The index follows the order of the names given there and is not
  // checked.
  Battle::BattlePlayerData* hero(int i) { return driver->playerData[static_cast<std::size_t>(i)]; }
  // The index is a position in the current list, so it shifts when a monster leaves the battle.
  Battle::BattleEnemyData* monster(int i) { return driver->enemyMonsterData[static_cast<std::size_t>(i)]; }

  // Carries out one command of actor on targets in state 15.
  void act(BattleCharacterBase* actor, BattleCommandType type, std::vector<BattleCharacterBase*> targets) {
    // Goes straight to the execution step. ReadyExecuteCommand is skipped, so no critical roll is
    // drawn and no ailment changes the command; the first forced value therefore goes to the hit
    // test or, for a confused or fascinated attacker, to the target pick.
    driver->activeCharacter = actor;
    actor->selectedBattleCommandType = type;
    actor->targetCharacter = std::move(targets);
    driver->battleState = BattleState::ExecuteBattleCommand;
    driver->ExecuteBattleCommand();
  }

  // Returns the number of updates it took. The state is compared after each update, so at least
  // one runs even if the driver is already in the wanted state. On a timeout it records a failure
  // and returns -1, but the test itself goes on.
  int runUntil(BattleState state, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      driver->Update();
      if (driver->battleState == state) return i;
    }
    ADD_FAILURE() << "state " << static_cast<int>(state) << " not reached; at "
                  << static_cast<int>(driver->battleState);
    return -1;
  }

  // Counts since the last make() or explicit clear; each comparison adds 0 or 1.
  int draws(RandomPurpose purpose) const {
    int n = 0;
    for (const auto& d : events.draws) n += d.purpose == purpose;
    return n;
  }

  // This and the next two pointers are owned by the driver and are replaced by each make().
  HostDouble* host = nullptr;
  FieldDouble* field = nullptr;
  DriverDouble* dbl = nullptr;
  EscapeWatcher events;
};

// The roll hits when it is below dexterity times (100 - evasion), out of 10000. With 50 and 20
// that is 50 * 80 = 4000, so 3999 hits and 4000 misses. Full dexterity against no evasion gives
// 10000, which even 9999 stays under; an evasion of 100 gives 0, and a roll of 0 misses.
TEST_F(CommandExecTest, HitTestCompareRollWithEvasionAndDexterity) {
  struct Case {
    int dexterity, evasion, roll;
    bool hits;
  } cases[] = {{50, 20, 3999, true}, {50, 20, 4000, false}, {100, 0, 9999, true}, {100, 100, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    TearDown();
    SetUp();
    battle({"A"}, {{"Slime", 50}});
    hero(0)->DexterityBase = c.dexterity;
    hero(0)->AttackBase = 100;
    monster(0)->EvationBase = c.evasion;
    driver->battleRandom.force(c.roll);
    // Meant for the damage spread. After a miss it is never drawn, and it disappears with the
    // driver when the next case builds a new one.
    driver->battleRandom.force(0);
    act(hero(0), BattleCommandType::Attack, {monster(0)});
    ASSERT_EQ(driver->lastHits().size(), 1u);
    EXPECT_EQ(driver->lastHits()[0].missed, !c.hits);
    EXPECT_EQ(draws(RandomPurpose::hit), 1);
    EXPECT_EQ(draws(RandomPurpose::spread), c.hits ? 1 : 0);
    EXPECT_EQ(monster(0)->CommandReactionType, c.hits ? Battle::ReactionType::Damage : Battle::ReactionType::None);
    if (!c.hits) {
      ASSERT_EQ(driver->battleViewer->damageTextList.size(), 1u);
      EXPECT_EQ(driver->battleViewer->damageTextList[0].text, "Miss");
    }
    // A miss takes the same way on as a hit, so the turn never stalls on it.
    EXPECT_EQ(driver->battleState, BattleState::SetCommandEffect);
  }
}

TEST_F(CommandExecTest, CriticalRollAndTheAilmentOverrides) {
  // Critical 30: a roll of 29 makes the attack a critical (no hit test), 30 does not; a
  // sleeping attacker does nothing and draws no critical roll.
  struct Case {
    // The last two rows start from a critical of 100. Sleep turns the attack into Nothing before a
    // roll is made, while confusion overrides the chosen Guard with an attack, which the roll of 0
    // then raises to a critical.
    int critical, roll;
    std::int32_t status;
    BattleCommandType chosen, carried;
  } cases[] = {
      {30, 29, S::NONE, BattleCommandType::Attack, BattleCommandType::Critical},
      {30, 30, S::NONE, BattleCommandType::Attack, BattleCommandType::Attack},
      {0, 0, S::NONE, BattleCommandType::Attack, BattleCommandType::Attack},
      {100, 0, S::SLEEP, BattleCommandType::Attack, BattleCommandType::Nothing},
      {100, 0, S::CONFUSION, BattleCommandType::Guard, BattleCommandType::Critical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.carried));
    TearDown();
    SetUp();
    battle({"A"}, {{"Slime", 50}});
    hero(0)->Critical = c.critical;
    hero(0)->Status = c.status;
    hero(0)->selectedBattleCommandType = c.chosen;
    hero(0)->targetCharacter = {monster(0)};
    // With one entry and a count of 0, the driver takes this hero as the next to act.
    driver->battleEntryCharacters = {hero(0)};
    driver->commandExecuteMemberCount = 0;
    // A sleeper draws nothing, so a value forced for it would stay in the queue.
    if (c.status != S::SLEEP) driver->battleRandom.force(c.roll);
    driver->ChangeBattleState(BattleState::ReadyExecuteCommand);
    // Runs a single step, so the changed command can be read before a later state acts on it.
    driver->UpdateBattleState();
    EXPECT_EQ(hero(0)->selectedBattleCommandType, c.carried);
    EXPECT_EQ(draws(RandomPurpose::critical), c.status == S::SLEEP ? 0 : 1);
    EXPECT_EQ(driver->battleState, BattleState::SetStatusMessageText);
  }
}

// Both passes use the same battle, so the second also shows that the recovery messages are started
// anew for each command: one entry after the first pass, none after the second.
TEST_F(CommandExecTest, HitWakesTheTargetAndTakesItsActionUnlessKnockedOut) {
  battle({"A", "B"}, {{"Slime", 50}});
  hero(0)->AttackBase = 100;
  hero(0)->DexterityBase = 100;
  // 100 hit points survive the blow and 1 does not; the wake-up and the lost action are the same
  // in both cases, only the message differs.
  for (int hp : {100, 1}) {
    SCOPED_TRACE(hp);
    hero(1)->HitPoint = hp;
    hero(1)->MaxHitPointBase = 100;
    // Two ailments at once show that the hit takes away only the sleep. Even at no hit points the
    // status is still just POISON afterwards, so DOWN is not set by the command itself but by a
    // later knock-out check.
    hero(1)->Status = S::SLEEP | S::POISON;
    hero(1)->selectedBattleCommandType = BattleCommandType::Attack;
    // Hit roll first, then spread.
    driver->battleRandom.force(0);
    driver->battleRandom.force(0);
    act(hero(0), BattleCommandType::Attack, {hero(1)});
    EXPECT_EQ(hero(1)->selectedBattleCommandType, BattleCommandType::Cancel);
    EXPECT_EQ(hero(1)->Status, S::POISON);
    // A target knocked out by the hit wakes silently.
    EXPECT_EQ(driver->recoveryStatusInfo.size(), hp == 100 ? 1u : 0u);
  }
}

TEST_F(CommandExecTest, GuardAndChargeAddTurnEffectsOfTheCommandsPower) {
  battle({"A"}, {{"Slime", 50}});
  Common::Rom::BattleCommand guard, charge;
  guard.power = 40;
  charge.power = 70;
  // The power is read through this pointer. act() sets only the command type and the targets, so
  // it has to be set beforehand.
  hero(0)->selectedBattleCommand = &guard;
  act(hero(0), BattleCommandType::Guard, {hero(0)});
  hero(0)->selectedBattleCommand = &charge;
  act(hero(0), BattleCommandType::Charge, {hero(0)});
  ASSERT_EQ(hero(0)->guardEnhanceEffects.size(), 1u);
  ASSERT_EQ(hero(0)->attackEnhanceEffects.size(), 1u);
  // The power arrives unscaled, 40 and 70, and each command adds to its own list without touching
  // the other.
  EXPECT_EQ(hero(0)->guardEnhanceEffects[0].enhanceEffect, 40);
  EXPECT_EQ(hero(0)->guardEnhanceEffects[0].durationTurn, 1);
  EXPECT_EQ(hero(0)->attackEnhanceEffects[0].enhanceEffect, 70);
  EXPECT_EQ(hero(0)->attackEnhanceEffects[0].durationTurn, 2);
  EXPECT_EQ(hero(0)->attackEnhanceEffects[0].diff, 1.0f);
}

// Whatever target was chosen is dropped: both acts below name the Slime, and neither of them hits
// it.
TEST_F(CommandExecTest, ConfusedAndFascinatedAttackersPickAmongTheLiving) {
  battle({"A", "B"}, {{"Slime", 50}, {"Bat", 50}});
  hero(0)->AttackBase = 1;
  hero(0)->DexterityBase = 100;
  hero(1)->HitPoint = 0;  // not a candidate
  // Confused: A, then the monsters (B has no HP): index 2 is the Bat.
  hero(0)->Status = S::CONFUSION;
  // The pick of the target comes before the hit test and the spread, so its value must be queued
  // first.
  driver->battleRandom.force(2);
  driver->battleRandom.force(0);
  driver->battleRandom.force(0);
  act(hero(0), BattleCommandType::Attack, {monster(0)});
  ASSERT_EQ(driver->lastHits().size(), 1u);
  EXPECT_EQ(driver->lastHits()[0].target, monster(1));
  ASSERT_EQ(events.draws.size(), 3u);
  EXPECT_EQ(events.draws[0].purpose, RandomPurpose::confusedTarget);
  // Three candidates: A, the Slime and the Bat. A confused attacker counts itself among them.
  EXPECT_EQ(events.draws[0].bound, 3);
  // Fascinated: its own living side only (itself).
  hero(0)->Status = S::FASCINATION;
  driver->battleRandom.force(0);
  driver->battleRandom.force(0);
  driver->battleRandom.force(0);
  act(hero(0), BattleCommandType::Attack, {monster(0)});
  EXPECT_EQ(driver->lastHits()[0].target, hero(0));
  // The list was not cleared and the first act drew three times, so index 3 is the pick of this
  // second act. It is drawn even with a single candidate.
  EXPECT_EQ(events.draws[3].bound, 1);
  // Nobody standing: no target and no draw (the hit on itself woke it).
  hero(0)->Status = S::FASCINATION;
  hero(0)->HitPoint = 0;
  events.draws.clear();
  act(hero(0), BattleCommandType::Attack, {monster(0)});
  EXPECT_TRUE(driver->lastHits().empty());
  EXPECT_TRUE(events.draws.empty());
}

TEST_F(CommandExecTest, ItemsAreConsumedPerTargetWhileTheStockLasts) {
  using Common::Rom::ItemType;
  // uses counts the calls of UseItem and left is what the party holds afterwards. With 5 in stock
  // and three heroes, three calls leave 2; the skill item takes one unit for the whole party and
  // leaves 4.
  struct Case {
    ItemType type;
    int stock, emptyAfter, uses, left;
  } cases[] = {
      {ItemType::EXPENDABLE, 5, -1, 3, 2},             // three heroes, three units
      {ItemType::EXPENDABLE, 2, -1, 2, 0},             // the third finds none left
      {ItemType::EXPENDABLE, 5, 1, 1, 0},              // the stock emptied during the first use
      {ItemType::EXPENDABLE_WITH_SKILL, 5, -1, 0, 4},  // one unit for the whole use
      {ItemType::EXPENDABLE_WITH_SKILL, 0, -1, 0, 0},  // none held: it does not run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.stock);
    // Starts over for each case, so the stock of one row can't add to that of the next.
    TearDown();
    SetUp();
    auto& skill = add<Common::Rom::Skill>("Heal all");
    skill.option.target = Common::Rom::TargetType::PARTY_ALL;
    auto& item = add<Common::Rom::Item>("Thing");
    item.type = c.type;
    if (c.type == ItemType::EXPENDABLE) {
      item.expendable = std::make_unique<Common::Rom::Item::Expendable>();
    } else {
      item.expendableWithSkill = std::make_unique<Common::Rom::Item::ExpendableWithSkill>();
      item.expendableWithSkill->skill = skill.guId;
    }
    battle({"A", "B", "C"}, {{"Slime", 50}});
    // Skipped for a stock of 0, so that the party doesn't hold the item at all.
    if (c.stock) party->AddItem(item.guId, c.stock);
    dbl->emptyAfter = c.emptyAfter;
    hero(0)->selectedItem = {&item, c.stock};
    act(hero(0), BattleCommandType::Item, {hero(0), hero(1), hero(2)});
    EXPECT_EQ(dbl->uses, c.uses);
    EXPECT_EQ(party->GetItemNum(item.guId, false), c.left);
    const bool skillRan = c.type == ItemType::EXPENDABLE_WITH_SKILL && c.stock > 0;
    if (c.type == ItemType::EXPENDABLE_WITH_SKILL) {
      // When the skill item is not held, the driver also empties the target list, so nothing later
      // in the turn can act on the three heroes.
      EXPECT_EQ(hero(0)->targetCharacter.size(), skillRan ? 3u : 0u);
    }
  }
}

// The percentage is cut toward zero: 10 percent of 55 is 5.5 and gives 5, and 1 percent of 50 is
// 0.5, cut to 0 and raised to 1. A negative percentage heals: -10 gives -5 without being raised to
// 1, and 53 + 5 = 58 stops at the maximum of 55. The reported damage is not cut to the hit points
// left, so 3 against 5 ends at 0 but reports 5.
TEST_F(CommandExecTest, PoisonDamageIsAPercentageOfTheMaximumAtLeastOne) {
  struct Case {
    int percent, maxHp, hp, damage, hpAfter;
  } cases[] = {{1, 50, 50, 1, 49}, {10, 55, 55, 5, 50}, {10, 55, 3, 5, 0}, {-10, 55, 53, -5, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent * 1000 + c.hp);
    TearDown();
    SetUp();
    battle({"A"}, {{"Slime", 50}});
    hero(0)->MaxHitPointBase = c.maxHp;
    hero(0)->HitPoint = c.hp;
    hero(0)->Status = S::POISON;
    hero(0)->PoisonDamegePercent = c.percent;
    // Poison acts on the active character, not on the whole party.
    driver->activeCharacter = hero(0);
    driver->ChangeBattleState(BattleState::ProcessPoisonStatus);
    driver->UpdateBattleState();
    EXPECT_EQ(driver->battleState, BattleState::DisplayStatusDamage);
    ASSERT_EQ(events.poison.size(), 1u);
    EXPECT_EQ(events.poison[0], c.damage);
    EXPECT_EQ(hero(0)->HitPoint, c.hpAfter);
  }
}

TEST_F(CommandExecTest, PoisonPassesOverAnEscapedMonster) {
  battle({"A"}, {{"Slime", 50}, {"Bat", 50}});
  // The pointer stays readable after the Bat has left enemyMonsterData, which the picture check
  // below relies on.
  Battle::BattleEnemyData* bat = monster(1);
  bat->Status = S::POISON;
  bat->PoisonDamegePercent = 10;
  driver->activeCharacter = bat;
  bat->selectedBattleCommandType = BattleCommandType::MonsterEscape;
  driver->ChangeBattleState(BattleState::MonsterEscape);
  runUntil(BattleState::BattleFinishCheck1);
  EXPECT_EQ(driver->enemyMonsterData.size(), 1u);
  // The heroes keep their own lists of opponents, and the escaped monster has to leave those as
  // well or it could still be picked as a target.
  for (auto* h : driver->playerData) EXPECT_EQ(h->enemyPartyMember.size(), 1u);
  EXPECT_EQ(bat->imageId, -1);
  // Runs the turn on past the escape, up to the second knock-out check, so that poison on the Bat
  // would have been reported by then.
  runUntil(BattleState::CheckBattleCharacterDown2);
  EXPECT_TRUE(events.poison.empty());
}

// Two earlier failures lift 50 to 80 at speeds of 20 against 39, but against a speed of 100 one
// failure still leaves 0. A base of 100 outweighs even 1 against 999, and two speeds of 0 give 100
// instead of a division by zero.
TEST_F(CommandExecTest, EscapeChanceFromSpeedsAndFailures) {
  struct Case {
    int base, heroSpeed, monsterSpeed, failures, chance;
  } cases[] = {{0, 20, 39, 0, 50},    {0, 20, 39, 2, 80}, {0, 20, 100, 0, 0}, {0, 20, 100, 1, 0},
               {100, 1, 999, 0, 100}, {0, 0, 0, 0, 100},  {0, 20, 60, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monsterSpeed * 100 + c.failures);
    TearDown();
    SetUp();
    battle({"A"}, {{"Slime", 50}});
    hero(0)->SpeedBase = c.heroSpeed;
    hero(0)->EscapeSuccessBaseParcent = c.base;
    monster(0)->SpeedBase = c.monsterSpeed;
    driver->playerEscapeFailedCount = c.failures;
    driver->activeCharacter = hero(0);
    driver->battleRandom.force(0);
    driver->ChangeBattleState(BattleState::PlayerChallengeEscape);
    driver->UpdateBattleState();
    ASSERT_EQ(events.chances.size(), 1u);
    EXPECT_EQ(events.chances[0], c.chance);
    // A roll of 0 escapes even at a chance of 0.
    EXPECT_EQ(driver->battleState, BattleState::PlayerEscapeSuccess);
  }
}

TEST_F(CommandExecTest, FailedEscapeCountsAndGoesOnWithTheTurn) {
  battle({"A"}, {{"Slime", 50}});
  hero(0)->SpeedBase = 20;
  monster(0)->SpeedBase = 39;
  driver->activeCharacter = hero(0);
  // The chance is 50 for speeds of 20 against 39, as in the table above. A roll equal to the
  // chance still escapes, so 51 is the lowest roll that fails.
  driver->battleRandom.force(51);
  driver->ChangeBattleState(BattleState::PlayerChallengeEscape);
  driver->UpdateBattleState();
  EXPECT_EQ(driver->battleState, BattleState::PlayerEscapeFail);
  EXPECT_EQ(driver->playerEscapeFailedCount, 1);
  // The count is exact, so a change to how long the failure is shown makes this line fail.
  EXPECT_EQ(runUntil(BattleState::CheckBattleCharacterDown1), 90);
}

// Follows one escape through three stages: the roll with its sound, the wait for the event host,
// and the write-back with the fades.
TEST_F(CommandExecTest, EscapeEndsWithTheWriteBackAndTheClosingFades) {
  battle({"A"}, {{"Slime", 50}});
  hero(0)->HitPoint = 7;
  hero(0)->Status = S::SLEEP;
  driver->activeCharacter = hero(0);
  driver->battleRandom.force(0);
  driver->ChangeBattleState(BattleState::PlayerChallengeEscape);
  driver->Update();
  EXPECT_EQ(events.sounds, std::vector<std::string>{"escape"});
  // The battle may not close while an event is still running; 120 updates pass without the state
  // moving on.
  host->busy = true;
  for (int i = 0; i < 120; ++i) driver->Update();
  EXPECT_EQ(driver->battleState, BattleState::PlayerEscapeSuccess);
  host->busy = false;
  runUntil(BattleState::FinishFadeIn);
  EXPECT_EQ(driver->BattleResult(), BattleResultState::Escape);
  // Reported to the host exactly once, although many updates ran in the success state.
  EXPECT_EQ(host->results, std::vector<BattleResultState>{BattleResultState::Escape});
  EXPECT_EQ(party->members[0]->hitpoint, 7);
  // Sleep ends with the battle and is not carried over to the party record.
  EXPECT_EQ(party->members[0]->statusAilments, S::NONE);
  EXPECT_FALSE(driver->IsDrawingBattleScene());
  EXPECT_EQ(field->parallel, 1);
  while (driver->IsPlayingBattleEffect()) driver->Update();
}

// Being fallen outranks the rest: either the DOWN bit or a lack of hit points writes DOWN alone,
// even over poison. Otherwise poison is kept and the other ailments listed here are dropped.
TEST_F(CommandExecTest, WriteBackKeepsPoisonAndFallenHeroes) {
  struct Case {
    int hp;
    std::int32_t status, written;
  } cases[] = {
      {5, S::POISON | S::SLEEP, S::POISON},
      {5, S::CONFUSION, S::NONE},
      {0, S::DOWN, S::DOWN},
      {0, S::DOWN | S::POISON, S::DOWN},  // entered fallen and poisoned
      {0, S::POISON, S::DOWN},            // no hit points left without the DOWN bit
      {3, S::DOWN | S::POISON, S::DOWN},  // set DOWN by an event that kept the others
  };
  battle({"A"}, {{"Slime", 50}});
  // No restart is needed between the cases, since each write-back overwrites the fields checked
  // below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    hero(0)->HitPoint = c.hp;
    hero(0)->MagicPoint = 4;
    hero(0)->Status = c.status;
    driver->ApplyPlayerDataToGameData();
    // Hit points are written as they stand, also the 3 of the hero who is DOWN in the last row.
    EXPECT_EQ(party->members[0]->hitpoint, c.hp);
    EXPECT_EQ(party->members[0]->magicpoint, 4);
    EXPECT_EQ(party->members[0]->statusAilments, c.written);
  }
}

// Three rolls for four drop slots: the Slime's second slot names nothing and is not drawn. The
// Slime's 99 is below 100 and gives the herb, the Bat's 0 is not below 0 and gives none, so one
// herb is added.
TEST_F(CommandExecTest, VictoryRewardsDrawOneRollPerDropAndAddTheItem) {
  auto& herb = add<Common::Rom::Item>("Herb");
  auto& a = addMonster("Slime", 0);
  a.exp = 10;
  a.money = 5;
  a.dropItemA = herb.guId;
  a.dropItemAPercent = 100;
  auto& b = addMonster("Bat", 0);
  b.exp = 15;
  b.dropItemA = herb.guId;
  b.dropItemAPercent = 0;
  b.dropItemB = a.guId;  // names no item: drawn, drops nothing
  b.dropItemBPercent = 100;
  addMember(addHeroRecord("A"));
  make();
  start({a.guId, b.guId});
  driver->battleRandom.force(99);
  driver->battleRandom.force(0);
  driver->battleRandom.force(0);
  driver->ChangeBattleState(BattleState::ProcessBattleFinish);
  // One update pays out the rewards and opens the result screen.
  driver->Update();
  EXPECT_EQ(driver->battleState, BattleState::Result);
  EXPECT_EQ(draws(RandomPurpose::drop), 3);
  EXPECT_EQ(driver->GetExp(), 25);
  EXPECT_EQ(driver->DropMoney(), 5);
  ASSERT_EQ(driver->DropItems.size(), 1u);
  EXPECT_EQ(party->GetItemNum(herb.guId, false), 1);
  // The outcome stays open until the result screen is closed, so nothing may read a win from it
  // before that.
  EXPECT_EQ(driver->BattleResult(), BattleResultState::NonFinish);
  // Closed by DECIDE, not while a battle event holds the lock.
  Engine::Input::Initialize(nullptr);
  host->locked = true;
  Engine::Input::ChangeInput(Engine::Input::KeyStates::DECIDE);
  driver->Update();
  EXPECT_EQ(driver->battleState, BattleState::Result);
  host->locked = false;
  Engine::Input::ChangeInput(Engine::Input::KeyStates::DECIDE);
  driver->Update();
  EXPECT_EQ(driver->battleState, BattleState::SetFinishEffect);
  EXPECT_EQ(driver->BattleResult(), BattleResultState::Win);
  EXPECT_EQ(events.sounds.back(), "decide");
}

// The only monster starts without hit points, so this battle would be a victory if the host had
// nothing reserved.
TEST_F(CommandExecTest, ReservedGameOverWinsOverAVictory) {
  battle({"A"}, {{"Slime", 0}});
  int lost = 0;
  driver->BattleResultLoseGameOverEvents.subscribe(this, [&lost] { ++lost; });
  host->reserved = BattleResultState::Lose_GameOver;
  driver->ChangeBattleState(BattleState::BattleFinishCheck1);
  runUntil(BattleState::ProcessBattleFinish);
  EXPECT_EQ(host->results, std::vector<BattleResultState>{BattleResultState::Lose_GameOver});
  driver->Update();
  driver->Update();
  EXPECT_EQ(driver->BattleResult(), BattleResultState::Lose_GameOver);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(driver->IsPlayingBattleEffect());
  // The reserved defeat also withholds the rewards.
  EXPECT_EQ(driver->GetExp(), 0);
}

TEST_F(CommandExecTest, ReTargetReplacesAFallenOrLeftTarget) {
  battle({"A"}, {{"Slime", 50}, {"Bat", 50}});
  hero(0)->selectedBattleCommandType = BattleCommandType::Attack;
  driver->activeCharacter = hero(0);
  hero(0)->targetCharacter = {monster(0)};
  // A target still standing is kept, and no random number is used up for it.
  driver->CheckAndDoReTarget();
  EXPECT_TRUE(events.draws.empty());
  // The hit points are still 50, so it is the DOWN status that makes the target count as fallen.
  monster(0)->Status = S::DOWN;
  driver->battleRandom.force(0);
  driver->CheckAndDoReTarget();
  EXPECT_EQ(hero(0)->targetCharacter, std::vector<BattleCharacterBase*>{monster(1)});
  EXPECT_EQ(draws(RandomPurpose::retarget), 1);
  // An empty entry in the target list also asks for a new target.
  hero(0)->targetCharacter = {nullptr};
  EXPECT_TRUE(driver->IsNeedReTarget(hero(0)));
  hero(0)->selectedBattleCommandType = BattleCommandType::Guard;
  EXPECT_FALSE(driver->IsNeedReTarget(hero(0)));
  // A guarding hero never needs a new target, and asking for one gives the hero itself.
  EXPECT_EQ(driver->ReTarget(hero(0), false), std::vector<BattleCharacterBase*>{hero(0)});
}

TEST_F(CommandExecTest, DuelRunsFromTheOpeningToTheClosingFade) {
  battle({"Ayla"}, {{"Slime", 25}});
  Battle::BattlePlayerData* ayla = hero(0);
  ayla->AttackBase = 100;
  ayla->DexterityBase = 100;
  ayla->Critical = 0;
  // Faster than the Slime, so Ayla acts first and the forced values meet the draws they are meant
  // for.
  ayla->SpeedBase = 10;
  monster(0)->DefenseBase = 40;
  monster(0)->SpeedBase = 1;
  // critical, hit, spread (the Slime has no action pattern to draw).
  for (double v : {50.0, 9999.0, 0.0}) driver->battleRandom.force(v);
  Engine::Input::Initialize(nullptr);
  // The limit ends a battle that gets stuck; the check of the result below then fails and prints
  // the state it stopped in.
  for (int i = 0; i < 3000 && driver->IsPlayingBattleEffect(); ++i) {
    // No other key is pressed in this battle, so DECIDE on the result screen is the only input it
    // needs.
    if (driver->battleState == BattleState::Result) Engine::Input::ChangeInput(Engine::Input::KeyStates::DECIDE);
    driver->Update();
    driver->Draw();  // the popups step as they are drawn
  }
  // The text after the check is evaluated only when the check fails, so the empty optional is not
  // read on success.
  EXPECT_FALSE(driver->battleRandom.misfit()) << *driver->battleRandom.misfit();
  EXPECT_EQ(driver->BattleResult(), BattleResultState::Win) << static_cast<int>(driver->battleState);
  // The knock-out checks run more than once in a turn, but the fall may be announced a single
  // time.
  EXPECT_EQ(std::count(events.sounds.begin(), events.sounds.end(), "defeat"), 1);
  EXPECT_EQ(monster(0)->HitPoint, 0);
  EXPECT_EQ(monster(0)->Status, S::DOWN);
  EXPECT_EQ(party->members[0]->hitpoint, ayla->HitPoint);
}

}  // namespace
}  // namespace battle_test
