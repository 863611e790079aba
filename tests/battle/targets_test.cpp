// Who an action reaches, on a hand-built battle of three heroes and three monsters (one
// fallen on each side, one monster removed by an event): the list stored at confirmation,
// whether the action needs a new target, the new target itself with its draw, and the two
// target lists a skill works on as it runs, for every target kind.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "battle_fixture.h"
#include "data/skill.h"

namespace battle_test {
namespace {

using Battle::BattleCharacterBase;
using Battle::BattleCommandType;
using Battle::RandomPurpose;
using Common::Rom::ItemType;
using Common::Rom::Skill;
using Common::Rom::TargetType;
using S = Common::GameData::Hero::StatusAilments;
using Keys = std::vector<std::string>;

// The cast is fixed by SetUp and every expected list rests on it: h0 and h2 stand, h1 has fallen,
// m1 stands, m2 has fallen, and m3 is in none of the lists the others consult. So a choice among
// standing heroes has two candidates, and one among fallen heroes or standing monsters has just
// one. Changing this cast changes the expected keys and draw bounds of nearly every table below.
class TargetsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    for (const char* name : {"Ann", "Bo", "Cy"}) addMember(addHeroRecord(name));
    std::vector<Guid> monsters;
    for (const char* name : {"Slime", "Bat", "Rat"}) monsters.push_back(addMonster(name, 10).guId);
    makeDriver();
    start(monsters);
    auto& d = *driver;
    // These stop SetUp before the loop indexes three entries of each list; a fatal failure here
    // also keeps the test body from running on null pointers.
    ASSERT_EQ(d.playerData.size(), 3u);
    ASSERT_EQ(d.enemyMonsterData.size(), 3u);
    // Names and pointers are taken while the lists are still complete. Heroes count from 0 and
    // monsters from 1, so i = 0 names "h0" and "m1". The third monster keeps its name after its
    // removal, which lets a stray m3 show up as "m3" in a failed comparison.
    for (int i = 0; i < 3; ++i) {
      names[d.playerData[static_cast<std::size_t>(i)]] = "h" + std::to_string(i);
      names[d.enemyMonsterData[static_cast<std::size_t>(i)]] = "m" + std::to_string(i + 1);
    }
    h0 = d.playerData[0], h1 = d.playerData[1], h2 = d.playerData[2];
    m1 = d.enemyMonsterData[0], m2 = d.enemyMonsterData[1], m3 = d.enemyMonsterData[2];
    // Everyone gets the same HP, so that only the two characters changed next count as fallen,
    // whether a rule looks at the status or at the HP.
    for (BattleCharacterBase* c : {h0, h1, h2, m1, m2, m3}) c->HitPoint = 10;
    // h1 and m2 have fallen; m3 was taken out of the battle by an event.
    for (BattleCharacterBase* c : {h1, m2}) c->Status = S::DOWN, c->HitPoint = 0;
    // Erasing takes out the pointer only and leaves the character alive, so m3 can still serve as
    // a stored target that no longer belongs to the battle.
    auto drop = [this](std::vector<BattleCharacterBase*>& list) { std::erase(list, m3); };
    std::erase(d.enemyMonsterData, static_cast<Battle::BattleEnemyData*>(m3));
    // Heroes reach the monster through their enemy list and the other monsters through their
    // friend list. Both have to lose it, as one list left behind would keep offering m3 as a
    // candidate.
    for (BattleCharacterBase* h : {h0, h1, h2}) drop(h->enemyPartyMember);
    for (BattleCharacterBase* m : {m1, m2}) drop(m->friendPartyMember);
  }

  // A null entry becomes "-", which keeps an empty slot distinct from an empty list. A character
  // that SetUp did not name makes at() throw instead of passing under a wrong key.
  Keys keys(const std::vector<BattleCharacterBase*>& list) const {
    Keys out;
    for (const BattleCharacterBase* c : list) out.push_back(c ? names.at(c) : "-");
    return out;
  }

  // The two flags live in different places: down in the friend effect, onlyForDown in the options.
  // They are separate arguments because the combinations give different targets: at confirmation
  // PARTY_ALL with down alone stores h0 and h2, while with both flags it stores h0, h1 and h2.
  Skill& skill(TargetType kind, bool down = false, bool onlyForDown = false) {
    Skill& s = add<Skill>("skill" + std::to_string(++made));
    s.option.target = kind;
    s.option.onlyForDown = onlyForDown;
    s.friendEffect = std::make_unique<Skill::SkillEffect>();
    s.friendEffect->down = down;
    return s;
  }
  Common::Rom::Item& potion(bool recoveryDown) {
    auto& item = add<Common::Rom::Item>("potion" + std::to_string(++made));
    item.type = ItemType::EXPENDABLE;
    item.expendable = std::make_unique<Common::Rom::Item::Expendable>();
    item.expendable->recoveryDown = recoveryDown;
    return item;
  }
  // The guid is stored unchecked, so a case can pass one that matches no record and get an item
  // whose skill cannot be found.
  Common::Rom::Item& skillItem(const Guid& skillGuid) {
    auto& item = add<Common::Rom::Item>("scroll" + std::to_string(++made));
    item.type = ItemType::EXPENDABLE_WITH_SKILL;
    item.expendableWithSkill = std::make_unique<Common::Rom::Item::ExpendableWithSkill>();
    item.expendableWithSkill->skill = skillGuid;
    return item;
  }
  Common::Rom::BattleCommand& castCommand(const Guid& skillGuid) {
    auto& c = add<Common::Rom::BattleCommand>("cast" + std::to_string(++made));
    c.type = Common::Rom::BattleCommand::CommandType::SKILL;
    c.refGuid = skillGuid;
    return c;
  }

  // The command of a case, set on the actor.
  using Setup = std::function<void(BattleCharacterBase&)>;
  // The record is created when the case table is built, and the returned function only points the
  // actor at it. The captured pointer therefore has to stay valid while later rows add further
  // records. Status is not touched here, nor by useItem, so an ailment set by an earlier row lasts
  // until something resets it.
  Setup useSkill(TargetType kind, bool down = false, bool onlyForDown = false) {
    const Skill* s = &skill(kind, down, onlyForDown);
    return [s](BattleCharacterBase& a) {
      a.selectedBattleCommandType = BattleCommandType::Skill;
      a.selectedSkill = s;
    };
  }
  Setup useItem(const Common::Rom::Item& item) {
    const Common::Rom::Item* i = &item;
    return [i](BattleCharacterBase& a) {
      a.selectedBattleCommandType = BattleCommandType::Item;
      a.selectedItem = {i, 1};
    };
  }
  // The skill is reached through the item's guid, not through selectedSkill. This matters because
  // several rules differ between a skill that is cast and the same skill used from an item.
  Setup useItemSkill(TargetType kind, bool down = false, bool onlyForDown = false) {
    return useItem(skillItem(skill(kind, down, onlyForDown).guId));
  }
  // Status is assigned, not added to: the default clears any ailment, and a combination has to be
  // passed whole, as in CONFUSION | POISON.
  static Setup plain(BattleCommandType type, std::int32_t status = S::NONE) {
    return [type, status](BattleCharacterBase& a) {
      a.selectedBattleCommandType = type;
      a.Status = status;
    };
  }

  // The cursor holds the candidate (none: the cursor holds no choice).
  void aim(BattleCharacterBase* target) {
    auto& cursor = driver->battleViewer->commandTargetSelector;
    // Candidates and current choice are both cleared, so that nothing from the previous case
    // survives. With a null target the function ends in this state, and an attack then stores one
    // empty entry.
    cursor.Clear();
    cursor.ClearCurrentSelectCharacter();
    if (!target) return;
    // The selector takes heroes and monsters through different calls, and the battle has only
    // these two kinds here, so whatever is not a player can be cast to an enemy.
    if (auto* p = dynamic_cast<Battle::BattlePlayerData*>(target))
      cursor.AddPlayer(p);
    else
      cursor.AddMonster(static_cast<Battle::BattleEnemyData*>(target));
    // A fatal assertion leaves this helper only; the calling test goes on with its case, already
    // marked as failed.
    ASSERT_TRUE(cursor.SetSelect(target));
  }

  // The bounds of the draws made since the mark, with their purpose.
  std::vector<int> boundsSince(std::size_t mark, RandomPurpose purpose) const {
    // The mark is the size of the draw log before the call under test. With a mark of 5 and 7
    // draws logged, entries 5 and 6 are examined. Draws with another purpose are skipped, so an
    // empty result means no draw of this purpose, not no draw at all.
    std::vector<int> out;
    for (std::size_t i = mark; i < watcher.draws.size(); ++i)
      if (watcher.draws[i].purpose == purpose) out.push_back(watcher.draws[i].bound);
    return out;
  }

  std::map<const BattleCharacterBase*, std::string> names;
  BattleCharacterBase *h0 = nullptr, *h1 = nullptr, *h2 = nullptr, *m1 = nullptr, *m2 = nullptr, *m3 = nullptr;
  int made = 0;
};

// Each row runs on h0 and compares the returned list as well as the draws made. A confused h0
// shows both: its standing side is h0 and h2, so the bound is 2, and the forced 1 picks the
// second, h2, although the cursor holds m1. A fascinated h0 needs no forced value, since m1 is the
// sole candidate and the bound of 1 leaves one outcome.
TEST_F(TargetsTest, TheListStoredAtConfirmationFollowsTheCommandAndTheTargetKind) {
  // This guid is never given to a record, so looking it up finds nothing.
  const Guid missing = Guid::NewGuid();
  struct Case {
    const char* what;
    Setup setup;
    BattleCharacterBase* cursor;
    Keys stored;
    std::vector<int> draws = {};  // bounds of the confirmation draws
    // Values queued for the generator before the call; a row that expects no draw, or a draw with
    // one outcome, leaves this empty.
    std::vector<double> forced = {};
  } const cases[] = {
      {"attack: the cursor's choice", plain(BattleCommandType::Attack), m1, {"m1"}},
      {"attack with no choice keeps an empty entry", plain(BattleCommandType::Attack), nullptr, {"-"}},
      {"critical: the cursor's choice", plain(BattleCommandType::Critical), m1, {"m1"}},
      {"fascinated: a foe not fallen", plain(BattleCommandType::Attack, S::FASCINATION), m1, {"m1"}, {1}},
      {"confused: its own side not fallen, itself included",
       plain(BattleCommandType::Attack, S::CONFUSION),
       m1,
       {"h2"},
       {2},
       {1}},
      {"confused beside another ailment is not drawn",
       plain(BattleCommandType::Attack, S::CONFUSION | S::POISON),
       m1,
       {"m1"}},
      {"guard: itself", plain(BattleCommandType::Guard), m1, {"h0"}},
      {"charge: itself", plain(BattleCommandType::Charge), m1, {"h0"}},
      {"nothing: no target", plain(BattleCommandType::Nothing), m1, {}},
      {"NONE", useSkill(TargetType::NONE), m1, {}},
      {"PARTY_ONE: the cursor", useSkill(TargetType::PARTY_ONE), h1, {"h1"}},
      {"PARTY_ALL: the standing", useSkill(TargetType::PARTY_ALL), h1, {"h0", "h2"}},
      {"PARTY_ALL with down only: the standing", useSkill(TargetType::PARTY_ALL, true), h1, {"h0", "h2"}},
      {"PARTY_ALL reviving: everyone", useSkill(TargetType::PARTY_ALL, true, true), h1, {"h0", "h1", "h2"}},
      {"ENEMY_ONE: the cursor", useSkill(TargetType::ENEMY_ONE), m1, {"m1"}},
      {"ENEMY_ALL: the opposing alive", useSkill(TargetType::ENEMY_ALL), m1, {"m1"}},
      {"SELF", useSkill(TargetType::SELF), m1, {"h0"}},
      {"OTHERS: the others standing", useSkill(TargetType::OTHERS), m1, {"h2"}},
      {"OTHERS reviving: every other", useSkill(TargetType::OTHERS, true, true), m1, {"h1", "h2"}},
      {"ALL stores nothing", useSkill(TargetType::ALL), m1, {}},
      {"SELF_ENEMY_ONE: the cursor", useSkill(TargetType::SELF_ENEMY_ONE), m1, {"m1"}},
      {"SELF_ENEMY_ALL stores nothing", useSkill(TargetType::SELF_ENEMY_ALL), m1, {}},
      {"OTHERS_ALL stores nothing", useSkill(TargetType::OTHERS_ALL), m1, {}},
      {"PARTY_ONE_ENEMY_ALL: the cursor", useSkill(TargetType::PARTY_ONE_ENEMY_ALL), h2, {"h2"}},
      {"PARTY_ALL_ENEMY_ONE: the cursor", useSkill(TargetType::PARTY_ALL_ENEMY_ONE), m1, {"m1"}},
      {"OTHERS_ENEMY_ONE: the cursor", useSkill(TargetType::OTHERS_ENEMY_ONE), m1, {"m1"}},
      {"a battle command's skill",
       [this, c = &castCommand(skill(TargetType::ENEMY_ALL).guId)](BattleCharacterBase& a) {
         a.selectedBattleCommandType = BattleCommandType::SameSkillEffect;
         a.selectedBattleCommand = c;
       },
       m1,
       {"m1"}},
      {"a battle command naming no skill: no target",
       [c = &castCommand(missing)](BattleCharacterBase& a) {
         // No setup clears selectedSkill, so h0 may still carry the OTHERS_ENEMY_ONE skill of an
         // earlier row, which would store m1. The empty list expected here shows that a failed
         // lookup does not fall back on it.
         a.selectedBattleCommandType = BattleCommandType::SameSkillEffect;
         a.selectedBattleCommand = c;
       },
       m1,
       {}},
      {"potion: the cursor", useItem(potion(false)), h2, {"h2"}},
      {"an item's skill: its kind's column", useItemSkill(TargetType::PARTY_ALL), m1, {"h0", "h2"}},
      {"an item's OTHERS_ENEMY_ONE keeps the cursor", useItemSkill(TargetType::OTHERS_ENEMY_ONE), m1, {"m1"}},
      {"an item naming no skill: no target", useItem(skillItem(missing)), m1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resetting comes before the setup because plain() may set an ailment for this very case,
    // while the skill and item setups would inherit one from an earlier row.
    h0->Status = S::NONE;
    c.setup(*h0);
    aim(c.cursor);
    for (double v : c.forced) driver->battleRandom.force(v);
    // Taken last before the call, so that only draws made by the call itself are counted.
    const std::size_t mark = watcher.draws.size();
    EXPECT_EQ(keys(driver->GetTargetCharacters(h0)), c.stored);
    EXPECT_EQ(boundsSince(mark, RandomPurpose::confirmTarget), c.draws);
  }
}

// Only kinds with a single chosen target can ask for a new one; guard, ENEMY_ALL, OTHERS and ALL
// keep even a removed or fallen entry. For a cast PARTY_ONE skill, a fallen ally is refused only
// when onlyForDown is set without down, and with both flags a standing ally is refused instead.
// From an item, onlyForDown does not matter to a plain heal: aimed at h1 it needs a new target,
// where the cast skill with neither flag keeps h1.
TEST_F(TargetsTest, AnActionNeedsANewTargetWhenItsStoredOneNoLongerFits) {
  struct Case {
    const char* what;
    Setup setup;
    std::vector<BattleCharacterBase*> stored;
    bool need;
  } const cases[] = {
      {"attack on a standing monster", plain(BattleCommandType::Attack), {m1}, false},
      {"attack with no list", plain(BattleCommandType::Attack), {}, true},
      {"attack on an empty entry", plain(BattleCommandType::Attack), {nullptr}, true},
      {"attack on a fallen monster", plain(BattleCommandType::Critical), {m2}, true},
      {"attack on a removed monster", plain(BattleCommandType::Attack), {m3}, true},
      {"guard never", plain(BattleCommandType::Guard), {m3}, false},
      {"ENEMY_ONE on a fallen one", useSkill(TargetType::ENEMY_ONE), {m2}, true},
      {"SELF_ENEMY_ONE on a removed one", useSkill(TargetType::SELF_ENEMY_ONE), {m3}, true},
      {"PARTY_ALL_ENEMY_ONE standing", useSkill(TargetType::PARTY_ALL_ENEMY_ONE), {m1}, false},
      {"OTHERS_ENEMY_ONE on a fallen one", useSkill(TargetType::OTHERS_ENEMY_ONE), {m2}, true},
      {"a heal without onlyForDown on a fallen ally", useSkill(TargetType::PARTY_ONE), {h1}, false},
      {"a heal with onlyForDown on a fallen ally", useSkill(TargetType::PARTY_ONE, false, true), {h1}, true},
      {"a revival on an ally standing again", useSkill(TargetType::PARTY_ONE, true, true), {h2}, true},
      {"a revival on a fallen ally", useSkill(TargetType::PARTY_ONE_ENEMY_ALL, true, true), {h1}, false},
      {"PARTY_ONE on an empty entry", useSkill(TargetType::PARTY_ONE), {nullptr}, true},
      {"ENEMY_ALL never", useSkill(TargetType::ENEMY_ALL), {m3}, false},
      {"OTHERS never", useSkill(TargetType::OTHERS, false, true), {h1}, false},
      {"potion on a fallen ally", useItem(potion(false)), {h1}, true},
      {"potion on a standing ally", useItem(potion(false)), {h2}, false},
      {"revival potion on a standing ally", useItem(potion(true)), {h2}, true},
      {"revival potion on a fallen ally", useItem(potion(true)), {h1}, false},
      {"potion on an empty entry", useItem(potion(false)), {nullptr}, true},
      {"item skill ENEMY_ONE on a fallen one", useItemSkill(TargetType::ENEMY_ONE), {m2}, true},
      {"item skill OTHERS_ENEMY_ONE on a removed one", useItemSkill(TargetType::OTHERS_ENEMY_ONE), {m3}, true},
      {"item heal on a fallen ally, whatever onlyForDown says", useItemSkill(TargetType::PARTY_ONE), {h1}, true},
      {"item revival on a fallen ally", useItemSkill(TargetType::PARTY_ONE, true), {h1}, false},
      {"item skill ALL never", useItemSkill(TargetType::ALL), {m3}, false},
      {"an item naming no skill never", useItem(skillItem(Guid::NewGuid())), {nullptr}, false},
  };
  // The status needs no reset in this loop, since no row sets an ailment.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup(*h0);
    // The list is written by hand, bypassing the confirmation, so that entries can be tried which
    // a cursor could not offer any more, such as m3.
    h0->targetCharacter = c.stored;
    EXPECT_EQ(driver->IsNeedReTarget(h0), c.need);
  }
}

// Here the replacement is carried out, and the record kept by the driver is checked along with the
// outcome. The order of candidates matters as much as their number, because the draw is an index
// into them: with h0 and h2 as candidates, 0 gives h0 and 1 gives h2.
TEST_F(TargetsTest, TheNewTargetIsOneDrawAmongTheCandidatesInListOrder) {
  struct Case {
    const char* what;
    Setup setup;
    std::vector<BattleCharacterBase*> stored;
    // Has to be below the number of candidates, as it is the index of the one to be picked.
    double forced;
    Keys candidates;  // what the one draw chose among
    Keys after;
  } const cases[] = {
      {"an attack on a removed monster goes to a standing one",
       plain(BattleCommandType::Attack),
       {m3},
       0,
       {"m1"},
       {"m1"}},
      {"a confused attacker looks on its own side among the standing",
       plain(BattleCommandType::Attack, S::CONFUSION),
       {m2},
       1,
       {"h0", "h2"},
       {"h2"}},
      {"ENEMY_ONE on a fallen monster", useSkill(TargetType::ENEMY_ONE), {m2}, 0, {"m1"}, {"m1"}},
      {"a revival re-targets among the fallen", useSkill(TargetType::PARTY_ONE, true, true), {h2}, 0, {"h1"}, {"h1"}},
      {"a heal with onlyForDown re-targets among the standing",
       useSkill(TargetType::PARTY_ONE_ENEMY_ALL, false, true),
       {h1},
       1,
       {"h0", "h2"},
       {"h2"}},
      {"a potion on a fallen ally goes to one with HP", useItem(potion(false)), {h1}, 0, {"h0", "h2"}, {"h0"}},
      {"a revival potion goes to one at 0 HP", useItem(potion(true)), {h2}, 0, {"h1"}, {"h1"}},
      {"item skill ENEMY_ONE", useItemSkill(TargetType::ENEMY_ONE), {m3}, 0, {"m1"}, {"m1"}},
      {"item skill OTHERS_ENEMY_ONE is re-targeted like ENEMY_ONE",
       useItemSkill(TargetType::OTHERS_ENEMY_ONE),
       {m2},
       0,
       {"m1"},
       {"m1"}},
      {"item heal on a fallen ally", useItemSkill(TargetType::PARTY_ONE), {h1}, 1, {"h0", "h2"}, {"h2"}},
      {"item skill with down goes to one at 0 HP", useItemSkill(TargetType::PARTY_ONE, true), {h2}, 0, {"h1"}, {"h1"}},
      {"an item revival looks among the fallen only, like the skill",
       useItemSkill(TargetType::PARTY_ONE_ENEMY_ALL, true, true),
       {h2},
       0,
       {"h1"},
       {"h1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h0->Status = S::NONE;
    c.setup(*h0);
    h0->targetCharacter = c.stored;
    // CheckAndDoReTarget takes no argument and works on the active character, so this has to be
    // set before the call.
    driver->activeCharacter = h0;
    driver->battleRandom.force(c.forced);
    const std::size_t mark = watcher.draws.size();
    driver->CheckAndDoReTarget();
    EXPECT_EQ(keys(h0->targetCharacter), c.after);
    // Comparing whole vectors checks two things at once: that exactly one draw was made, and that
    // its bound equals the number of candidates, {2} for h0 and h2.
    EXPECT_EQ(boundsSince(mark, RandomPurpose::retarget), std::vector<int>{static_cast<int>(c.candidates.size())});
    const auto& record = driver->lastReTarget();
    EXPECT_TRUE(record.needed);
    EXPECT_EQ(keys(record.candidates), c.candidates);
    EXPECT_EQ(keys(record.after), c.after);
    // The forced value must have been used up; one left in the queue would decide the draw of the
    // next row.
    EXPECT_EQ(driver->battleRandom.forcedLeft(), 0u);
  }
}

// Three calls share one battle, and each builds on the state left by the one before, so their
// order matters.
TEST_F(TargetsTest, NoCandidateMeansNoDrawAndNoTarget) {
  // A revival aimed at an ally whom an item revived earlier, with nobody fallen left.
  h1->Status = S::NONE, h1->HitPoint = 5;
  useSkill(TargetType::PARTY_ONE, true, true)(*h0);
  h0->targetCharacter = {h1};
  driver->activeCharacter = h0;
  // The whole log is compared with this mark, whatever the purpose, and the same mark serves the
  // second call too: neither may draw anything.
  const std::size_t mark = watcher.draws.size();
  driver->CheckAndDoReTarget();
  EXPECT_TRUE(h0->targetCharacter.empty());
  EXPECT_EQ(watcher.draws.size(), mark);
  // A draw of -1 in the record stands for no draw, which keeps it apart from a draw that gave
  // index 0.
  EXPECT_EQ(driver->lastReTarget().draw, -1);

  // A monster attacking a fallen hero with every other hero down too.
  for (BattleCharacterBase* h : {h0, h2}) h->Status = S::DOWN;
  // Just the status changes in this part: h0 and h2 still have 10 HP and h1 has 5. The empty
  // result thus shows that an attack judges who has fallen by status, not by HP.
  plain(BattleCommandType::Attack)(*m1);
  m1->targetCharacter = {h1};
  // Needed again because the first part put h1 back on its feet; otherwise the stored target would
  // still fit and nothing would be replaced.
  h1->Status = S::DOWN;
  driver->activeCharacter = m1;
  driver->CheckAndDoReTarget();
  EXPECT_TRUE(m1->targetCharacter.empty());
  EXPECT_EQ(watcher.draws.size(), mark);

  // An action that needs none draws nothing and keeps its list.
  plain(BattleCommandType::Guard)(*m1);
  // m1 is still the active character from the previous part, so the next call examines this list.
  m1->targetCharacter = {m1};
  driver->CheckAndDoReTarget();
  EXPECT_FALSE(driver->lastReTarget().needed);
  EXPECT_EQ(keys(m1->targetCharacter), Keys{"m1"});
}

// Sides are relative to the actor: for m1 the opponents are the heroes. Its fallen target h1 is
// replaced from h0 and h2, and the forced 1 selects h2.
TEST_F(TargetsTest, AMonsterIsReTargetedAmongTheStandingHeroes) {
  plain(BattleCommandType::Attack)(*m1);
  m1->targetCharacter = {h1};
  driver->activeCharacter = m1;
  driver->battleRandom.force(1);
  driver->CheckAndDoReTarget();
  EXPECT_EQ(keys(driver->lastReTarget().candidates), (Keys{"h0", "h2"}));
  EXPECT_EQ(keys(m1->targetCharacter), Keys{"h2"});
}

// The stored target fills the side that a ONE kind names, and the other entries come from the
// current state of the battle. PARTY_ALL_ENEMY_ONE, for example, gives h0 and h2 as friends and
// the stored h2 as enemy. OTHERS_ENEMY_ONE leaves the actor out of the friends.
TEST_F(TargetsTest, SkillTargetsAtExecutionAreBuiltFreshForEveryKind) {
  struct Case {
    TargetType kind;
    // Goes to the friend effect alone, with onlyForDown left false. That is enough here to bring
    // the fallen h1 among the friends of PARTY_ALL, unlike at confirmation, where both flags are
    // needed. The enemy side ignores it, so m2 stays out.
    bool down;
    Keys friends, enemies;
  } const cases[] = {
      {TargetType::NONE, false, {}, {}},
      {TargetType::PARTY_ONE, false, {"h2"}, {}},
      {TargetType::PARTY_ALL, false, {"h0", "h2"}, {}},
      {TargetType::PARTY_ALL, true, {"h0", "h1", "h2"}, {}},
      {TargetType::ENEMY_ONE, false, {}, {"h2"}},
      {TargetType::ENEMY_ALL, false, {}, {"m1"}},
      {TargetType::SELF, false, {"h0"}, {}},
      {TargetType::OTHERS, false, {"h2"}, {}},
      {TargetType::ALL, false, {"h0", "h2"}, {"m1"}},
      {TargetType::ALL, true, {"h0", "h1", "h2"}, {"m1"}},
      {TargetType::SELF_ENEMY_ONE, false, {"h0"}, {"h2"}},
      {TargetType::SELF_ENEMY_ALL, false, {"h0"}, {"m1"}},
      {TargetType::OTHERS_ALL, false, {"h2"}, {"m1"}},
      {TargetType::OTHERS_ALL, true, {"h1", "h2"}, {"m1"}},
      {TargetType::PARTY_ONE_ENEMY_ALL, false, {"h2"}, {"m1"}},
      {TargetType::PARTY_ALL_ENEMY_ONE, false, {"h0", "h2"}, {"h2"}},
      {TargetType::OTHERS_ENEMY_ONE, false, {"h2"}, {"h2"}},
      {TargetType::OTHERS_ENEMY_ONE, true, {"h1", "h2"}, {"h2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Several kinds appear twice, so the kind alone would not tell which row failed.
    SCOPED_TRACE(c.down);
    // "Stored" is copied as it is (here a hero, so the copy shows); an empty entry is dropped.
    h0->targetCharacter = {h2, nullptr};
    // Both lists start with a leftover entry. If the call appended to them without clearing, "m3"
    // would appear in the result, even for NONE, where both must end up empty.
    std::vector<BattleCharacterBase*> friends{m3}, enemies{m3};
    driver->GetSkillTarget(h0, &skill(c.kind, c.down), friends, enemies);
    EXPECT_EQ(keys(friends), c.friends);
    EXPECT_EQ(keys(enemies), c.enemies);
  }
  // Without a skill there is nothing to aim, yet the leftovers must still be cleared, so a caller
  // never works on the targets of an earlier skill.
  std::vector<BattleCharacterBase*> friends{m3}, enemies{m3};
  driver->GetSkillTarget(h0, nullptr, friends, enemies);
  EXPECT_TRUE(friends.empty() && enemies.empty());
}

}  // namespace
}  // namespace battle_test
