// Skill effects, skill costs and item use as rules over plain combatants: every amount below
// is worked out by hand from the records and the stats given.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "battle/skill_effect.h"
#include "battle_fixture.h"
#include "data/skill.h"

namespace battle_test {
namespace {

using Battle::BattleCharacterBase;
using Battle::BattleCommandType;
using Battle::RandomPurpose;
using Battle::ReactionType;
using Common::Rom::Skill;
using S = Common::GameData::Hero::StatusAilments;
using TextType = Battle::BattleDamageTextInfo::TextType;

// Records start calls as text. The vector belongs to the fixture and is shared with the field
// double, so the order of a check and a start across the two objects can be compared. The pointer
// must be set before the first start, which SetUp does.
struct HostDouble : Battle::BattleEventHost {
  std::vector<std::string>* calls = nullptr;
  void start(const Common::Guid& g) override { calls->push_back("start " + g.ToString()); }
};

// Reports no visible toast and does nothing for parallel scripts, so what a test sees of the field
// is the sheet check, written to the same list as the host's starts.
struct FieldDouble : Battle::BattleField {
  std::vector<std::string>* calls = nullptr;
  bool isToastVisible() const override { return false; }
  void ProcParallelScript() override {}
  void checkAllSheet(const Common::Guid& g) override { calls->push_back("check " + g.ToString()); }
};

// The part of a damage text that the tests compare: its kind and its text. The target is left out
// because popupsOf has already filtered by it.
struct Popup {
  TextType type;
  std::string text;
  // The defaulted comparison lets whole vectors of popups be compared at once, so number, order,
  // kind and text are checked together.
  bool operator==(const Popup&) const = default;
};

// Common ground for the skill and item tests. It owns the combatants and skills, passes its own
// output lists to the rules, and gives short ways to build records and read results. Within one
// test the lists keep their content between calls unless the test clears them or the rule refills
// them.
class SkillRules : public BattleTest {
 protected:
  // The base fixture is set up first. Both doubles must point at the shared list before any rule
  // runs, since they write through the pointer without checking it, and the recorder has to be
  // attached before the first draw for watcher.draws to be complete.
  void SetUp() override {
    BattleTest::SetUp();
    host.calls = field.calls = &calls;
    random.recorder = &watcher;
    viewer = std::make_unique<Battle::BattleViewer>(nullptr);
  }
  // Popups go first because they hold raw pointers to combatants, then the combatants, then the
  // viewer, and the base fixture is torn down last.
  void TearDown() override {
    popups.clear();
    combatants.clear();
    viewer.reset();
    BattleTest::TearDown();
  }

  // A hero without magic unless the last two arguments are given. The reference stays valid until
  // TearDown: the list owns the combatant through a pointer, so growing the list moves the pointer
  // and not the object.
  BattleCharacterBase& hero(int hp, int maxHp, int mp = 0, int maxMp = 0) {
    return keep(std::make_unique<Battle::BattlePlayerData>(), hp, maxHp, mp, maxMp);
  }
  BattleCharacterBase& monster(int hp, int maxHp, int mp = 0, int maxMp = 0) {
    return keep(std::make_unique<Battle::BattleEnemyData>(), hp, maxHp, mp, maxMp);
  }
  // Takes ownership and writes the stats as given, with no clamping. Status is not touched, so a
  // combatant made with 0 HP still counts as standing until the test sets DOWN; several tests need
  // that difference. The name uses the list size before the push: c0, c1 and so on.
  BattleCharacterBase& keep(std::unique_ptr<BattleCharacterBase> c, int hp, int maxHp, int mp, int maxMp) {
    c->HitPoint = hp;
    c->MaxHitPointBase = maxHp;
    c->MagicPoint = mp;
    c->MaxMagicPointBase = maxMp;
    c->Name = "c" + std::to_string(combatants.size());
    combatants.push_back(std::move(c));
    return *combatants.back();
  }

  // A side that is not asked for keeps a null effect, so a skill can act on friends, on enemies or
  // on both. onlyForDown is switched off here, and tests about fallen targets switch it on again.
  // Other fields keep the defaults of the record.
  Skill& skill(bool friendSide, bool enemySide) {
    auto s = std::make_unique<Skill>();
    if (friendSide) s->friendEffect = std::make_unique<Skill::SkillEffect>();
    if (enemySide) s->enemyEffect = std::make_unique<Skill::SkillEffect>();
    s->option.onlyForDown = false;
    skills.push_back(std::move(s));
    return *skills.back();
  }

  // Bundles what the rules need from outside. The 15 is the state number that each recorded draw
  // must carry, which the draw order test checks. The context is built anew for each call, so it
  // picks up the current viewer and party.
  Battle::BattleRuleContext context() {
    return Battle::BattleRuleContext{random, 15, viewer.get(), &host, &field, party.get(), settings};
  }

  // Friends and enemies are seen from the user's side: a monster reviving a monster passes it as a
  // friend. The table loops clear popups and recoveries themselves but not the two hit lists, yet
  // expect these to name just the current targets, so the tests rely on EffectSkill refilling
  // them.
  Battle::SkillEffectResult use(BattleCharacterBase& user, const Skill& s, std::vector<BattleCharacterBase*> friends,
                                std::vector<BattleCharacterBase*> enemies) {
    return Battle::EffectSkill(user, s, friends, enemies, popups, recoveries, friendHit, enemyHit, context());
  }

  // Filters by address and keeps the order of creation, so a test can tell damage followed by a
  // miss from the reverse. Popups of earlier combatants drop out, as those objects stay alive and
  // share no address with a new one.
  std::vector<Popup> popupsOf(const BattleCharacterBase& c) const {
    std::vector<Popup> out;
    for (const auto& p : popups)
      if (p.targetCharacter == &c) out.push_back({p.type, p.text});
    return out;
  }

  // The seed is fixed, and tests that depend on a roll queue its value with force. Queued values
  // are used in draw order: a percent roll takes a number such as 0 or 99, while a formula's rand
  // takes a fraction of its range.
  Battle::BattleRandom random{1};
  std::unique_ptr<Battle::BattleViewer> viewer;
  std::vector<std::string> calls;
  HostDouble host;
  FieldDouble field;
  // Owns each hero and monster made in a test, including those of finished table cases, so the raw
  // pointers in popups, recoveries and hit lists stay valid until TearDown.
  std::vector<std::unique_ptr<BattleCharacterBase>> combatants;
  std::vector<std::unique_ptr<Skill>> skills;
  std::vector<Battle::BattleDamageTextInfo> popups;
  std::vector<Battle::RecoveryStatusInfo> recoveries;
  std::vector<BattleCharacterBase*> friendHit, enemyHit;
};

// Fractions are cut toward zero, not rounded down: -10 % of 55 is -5.5 and gives -5, and 1 % of 50
// is 0.5 and gives 0. A result beyond the int range becomes INT_MAX or INT_MIN instead of wrapping
// round.
TEST(PercentTerm, TruncatesEachTermInSinglePrecisionAndSaturates) {
  struct Case {
    int percent, base, term;
  };
  const Case cases[] = {
      {33, 100, 33},
      {10, 55, 5},
      {50, 80, 40},
      {-10, 55, -5},
      {1, 50, 0},
      {0, 1000, 0},
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, INT_MAX, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(Battle::percentTerm(c.percent, c.base), c.term) << c.percent << " " << c.base;
}

// One friend target: the HP part's amount (v), the popup and the HP after.
TEST_F(SkillRules, FriendSideHpPart) {
  // The amount is built in steps: the flat value and the percent terms are summed, the element's
  // resistance scales that sum, and the formula is added after it. Hence resistance 250 turns -40
  // into 0 and a formula of 10 still heals 10. On this side a positive result heals and a negative
  // one damages.
  struct Case {
    const char* what;
    int hitpoint, percent, powerPercent, magicPercent;
    const char* formula;
    // Resistance r leaves (100 - r) % of the amount, so 50 halves it and 150 flips its sign: -40 x
    // -0.5 heals 20. At 250 the result is 0 and not a larger heal.
    int attribute, resistance, guard;
    int hp, maxHp;
    // The popup shows the amount before the HP limits cut it: 50 healed at 180 of 200 shows 50
    // although 20 fit, and 50 damage at 30 HP shows 50. The clamp to 99999 does show, which is why
    // those cases use a maximum of 200000.
    Popup popup;
    int hpAfter;
    ReactionType reaction;
  };
  const Case cases[] = {
      {"heal 50 at 180 of 200",
       50,
       0,
       0,
       0,
       "",
       0,
       0,
       0,
       180,
       200,
       {TextType::HitPointHeal, "50"},
       200,
       ReactionType::None},
      {"33 % of 100", 0, 33, 0, 0, "", 0, 0, 0, 10, 100, {TextType::HitPointHeal, "33"}, 43, ReactionType::None},
      {"user's attack 30 x 50 % + magic 55 x 10 % + 1",
       1,
       0,
       50,
       10,
       "",
       0,
       0,
       0,
       10,
       100,
       {TextType::HitPointHeal, "21"},
       31,
       ReactionType::None},
      {"resistance 150 turns 40 damage into 20 healed",
       -40,
       0,
       0,
       0,
       "",
       1,
       150,
       0,
       100,
       200,
       {TextType::HitPointHeal, "20"},
       120,
       ReactionType::None},
      {"immune: 0, the formula is still added",
       -40,
       0,
       0,
       0,
       "10",
       2,
       250,
       0,
       100,
       200,
       {TextType::HitPointHeal, "10"},
       110,
       ReactionType::None},
      {"guarding halves the damage",
       -40,
       0,
       0,
       0,
       "",
       0,
       0,
       50,
       100,
       200,
       {TextType::HitPointDamage, "20"},
       80,
       ReactionType::Damage},
      {"resistance 50 halves the damage of its element",
       -40,
       0,
       0,
       0,
       "",
       3,
       50,
       0,
       100,
       200,
       {TextType::HitPointDamage, "20"},
       80,
       ReactionType::Damage},
      {"an element outside 0..6 is none",
       -40,
       0,
       0,
       0,
       "",
       9,
       150,
       0,
       100,
       200,
       {TextType::HitPointDamage, "40"},
       60,
       ReactionType::Damage},
      {"a negative element is none",
       -40,
       0,
       0,
       0,
       "",
       -1,
       150,
       0,
       100,
       200,
       {TextType::HitPointDamage, "40"},
       60,
       ReactionType::Damage},
      {"a zero amount shows 0",
       0,
       0,
       0,
       0,
       "5-5",
       0,
       0,
       0,
       100,
       200,
       {TextType::HitPointDamage, "0"},
       100,
       ReactionType::None},
      {"a huge formula is clamped",
       0,
       0,
       0,
       0,
       "1e30",
       0,
       0,
       0,
       1,
       200000,
       {TextType::HitPointHeal, "99999"},
       100000,
       ReactionType::None},
      {"a huge percentage saturates, then clamps",
       0,
       INT_MAX,
       0,
       0,
       "",
       0,
       0,
       0,
       1,
       200000,
       {TextType::HitPointHeal, "99999"},
       100000,
       ReactionType::None},
      {"damage past 0 knocks out",
       -50,
       0,
       0,
       0,
       "",
       0,
       0,
       0,
       30,
       100,
       {TextType::HitPointDamage, "50"},
       0,
       ReactionType::Damage},
  };
  // User and target are new for each case, so HP, status and guard effects cannot leak from one
  // row into the next.
  for (const Case& c : cases) {
    popups.clear();
    BattleCharacterBase& user = hero(50, 50);
    // These two stats feed the percent terms of the user: 50 % of 30 is 15, 10 % of 55 is cut to
    // 5, and with the flat 1 the heal is 21.
    user.AttackBase = 30;
    user.MagicBase = 55;
    BattleCharacterBase& t = hero(c.hp, c.maxHp);
    // Every element but the skill's own resists too, so a wrong index shows.
    for (int i = 1; i <= 6; ++i) t.ResistanceAttackAttributeBase[i] = i == c.attribute ? c.resistance : 150;
    // The first argument is the guard percentage. Rows with 0 add no effect at all, so they also
    // cover a target that is not guarding.
    if (c.guard) t.guardEnhanceEffects.emplace_back(c.guard, 1, 1.0f);
    Skill& s = skill(true, false);
    Skill::SkillEffect& f = *s.friendEffect;
    f.hitpoint = c.hitpoint;
    f.hitpointPercent = c.percent;
    f.hitpoint_powerParcent = c.powerPercent;
    f.hitpoint_magicParcent = c.magicPercent;
    f.hitpointFormula = c.formula;
    f.attribute = c.attribute;
    const auto r = use(user, s, {&t}, {});
    EXPECT_EQ(popupsOf(t), std::vector<Popup>{c.popup}) << c.what;
    EXPECT_EQ(t.HitPoint, c.hpAfter) << c.what;
    EXPECT_EQ(t.Status, c.hpAfter == 0 ? S::DOWN : S::NONE) << c.what;
    EXPECT_EQ(t.CommandReactionType, c.reaction) << c.what;
    EXPECT_EQ(friendHit, std::vector<BattleCharacterBase*>{&t}) << c.what;
    ASSERT_EQ(r.targets.size(), 1u);
    // Being affected does not depend on the amount: the row that deals 0 still counts, shows its
    // popup and enters the hit list, though the target does not react.
    EXPECT_TRUE(r.targets[0].affected);
  }
}

// A fallen target by onlyForDown and down: which parts touch it.
TEST_F(SkillRules, FallenTargetsAndRevival) {
  // With onlyForDown set, a target is eligible when its fallen state equals the down flag: fallen
  // for a revival, standing otherwise. With it clear, a fallen target is eligible too, but a heal
  // without revival changes nothing and leaves it unaffected.
  struct Case {
    const char* what;
    bool onlyForDown, down;
    int hitpoint;
    bool fallen;
    bool eligible, affected;
    std::vector<Popup> popups;
    // A revived hero stands at 1 HP when there is no amount, but a heal of 50 ends at 50 and not
    // 51, so that 1 is a minimum and not a part added to the heal.
    int hpAfter;
    std::int32_t statusAfter;
  };
  const Case cases[] = {
      // Mended: raising the HP of a target left fallen made it count as standing for the
      // finish check while it could never act again.
      {"a heal that does not revive leaves a fallen hero at 0", false, false, 50, true, true, false, {}, 0, S::DOWN},
      {"onlyForDown with down false skips a fallen hero", true, false, 50, true, false, false, {}, 0, S::DOWN},
      {"damage still reaches a fallen hero",
       false,
       false,
       -10,
       true,
       true,
       true,
       {{TextType::HitPointDamage, "10"}},
       0,
       S::DOWN},
      {"revival without an amount gives 1 HP", true, true, 0, true, true, true, {}, 1, S::NONE},
      {"revival with a heal of 50", true, true, 50, true, true, true, {{TextType::HitPointHeal, "50"}}, 50, S::NONE},
      {"onlyForDown with down true skips a standing hero", true, true, 50, false, false, false, {}, 30, S::NONE},
      {"a standing hero is healed", true, false, 50, false, true, true, {{TextType::HitPointHeal, "50"}}, 80, S::NONE},
  };
  for (const Case& c : cases) {
    popups.clear();
    recoveries.clear();
    BattleCharacterBase& user = hero(50, 50);
    BattleCharacterBase& t = hero(c.fallen ? 0 : 30, 100);
    if (c.fallen) t.Status = S::DOWN;
    Skill& s = skill(true, false);
    s.option.onlyForDown = c.onlyForDown;
    s.friendEffect->down = c.down;
    s.friendEffect->hitpoint = c.hitpoint;
    const auto r = use(user, s, {&t}, {});
    ASSERT_EQ(r.targets.size(), 1u);
    EXPECT_EQ(r.targets[0].eligible, c.eligible) << c.what;
    EXPECT_EQ(r.targets[0].affected, c.affected) << c.what;
    EXPECT_EQ(popupsOf(t), c.popups) << c.what;
    EXPECT_EQ(t.HitPoint, c.hpAfter) << c.what;
    EXPECT_EQ(t.Status, c.statusAfter) << c.what;
    // A recovery entry is expected just when a fallen target meets the down flag; the standing
    // rows must leave the list empty.
    const bool revived = c.fallen && c.down;
    EXPECT_EQ(recoveries.size(), revived ? 1u : 0u) << c.what;
    // The size check above does not stop the test when it fails, so this condition keeps the index
    // away from the rows that expect an empty list.
    if (revived) {
      EXPECT_EQ(recoveries[0].status, S::DOWN) << c.what;
    }
  }
  // The table has revived two heroes by now, and neither may be queued: fading in is for monsters.
  EXPECT_TRUE(viewer->fadeinEnemyList.empty());

  // A revived monster fades back in.
  BattleCharacterBase& user = monster(50, 50);
  // Made with 0 HP and then marked DOWN, since both together make it fallen. The user is a monster
  // as well, so this is a friend side effect.
  BattleCharacterBase& m = monster(0, 80);
  m.Status = S::DOWN;
  Skill& s = skill(true, false);
  s.friendEffect->down = true;
  use(user, s, {&m}, {});
  EXPECT_EQ(m.HitPoint, 1);
  EXPECT_EQ(viewer->fadeinEnemyList, std::vector<BattleCharacterBase*>{&m});
}

// The cures run apart from the HP part: neither target is eligible, so HP stays at 40, but both
// lose their ailments and enter the hit list. Curing sleep replaces the chosen command with
// Cancel.
TEST_F(SkillRules, FriendCuresIgnoreEligibilityAndTakeTheActionAway) {
  BattleCharacterBase& user = hero(50, 50);
  BattleCharacterBase& sleeper = hero(40, 50);
  sleeper.Status = S::SLEEP | S::POISON;
  sleeper.selectedBattleCommandType = BattleCommandType::Attack;
  BattleCharacterBase& poisoned = hero(40, 50);
  poisoned.Status = S::POISON;
  poisoned.selectedBattleCommandType = BattleCommandType::Attack;
  Skill& s = skill(true, false);
  s.option.onlyForDown = true;
  s.friendEffect->down = true;  // neither is fallen: neither is eligible for the HP part
  s.friendEffect->hitpoint = 20;
  s.friendEffect->poison = s.friendEffect->sleep = true;
  const auto r = use(user, s, {&sleeper, &poisoned}, {});
  EXPECT_EQ(sleeper.Status, S::NONE);
  EXPECT_EQ(sleeper.selectedBattleCommandType, BattleCommandType::Cancel);
  EXPECT_EQ(poisoned.Status, S::NONE);
  EXPECT_EQ(poisoned.selectedBattleCommandType, BattleCommandType::Attack) << "curing poison leaves the action";
  EXPECT_EQ(sleeper.HitPoint, 40);
  // Recoveries are grouped by target in the order given, and within one target poison comes before
  // sleep. The size is asserted first because the lines below index three entries.
  ASSERT_EQ(recoveries.size(), 3u);
  EXPECT_EQ(recoveries[0].character, &sleeper);
  EXPECT_EQ(recoveries[0].status, S::POISON);
  EXPECT_EQ(recoveries[1].status, S::SLEEP);
  EXPECT_EQ(recoveries[2].character, &poisoned);
  EXPECT_EQ(friendHit, (std::vector<BattleCharacterBase*>{&sleeper, &poisoned}));
  EXPECT_EQ(r.targets[0].cured, (std::vector<std::int32_t>{S::POISON, S::SLEEP}));
}

// Each enhancement is one signed number, negative for a debuff, and strengths are compared by
// absolute value. An equal or stronger effect replaces the held one; a weaker one is dropped and
// the two are never summed.
TEST_F(SkillRules, BuffsAndDebuffsReplaceOnlyWhenAtLeastAsStrong) {
  BattleCharacterBase& user = hero(50, 50);
  BattleCharacterBase& t = monster(50, 50);
  struct Step {
    bool enemy;
    int power;
    int attrA;
    int powerAfter, attrAAfter;
    bool affected;
  };
  // The steps share one target and build on each other, so their order matters. In the last one
  // the element part has power 0, which is weaker than the 20 held, so it stays while the power
  // drops to -10.
  const Step steps[] = {
      {true, 10, 0, -10, 0, true},    // a debuff of 10
      {true, 5, 0, -10, 0, false},    // 5 < 10: nothing
      {false, 10, 20, 10, 20, true},  // a buff as strong replaces the debuff
      {false, 3, 0, 10, 20, false},   // never added to the one held
      {true, 10, 0, -10, 20, true},   // a debuff of 10 after a buff of 10
  };
  int n = 0;
  for (const Step& st : steps) {
    Skill& s = skill(!st.enemy, st.enemy);
    Skill::SkillEffect& e = st.enemy ? *s.enemyEffect : *s.friendEffect;
    e.power = st.power;
    e.attrAdefense = st.attrA;
    // The enemy side draws a hit roll, and 0 is the lowest, so it hits. The friend side draws none
    // here, and a value forced for it would stay queued and be taken by a later step.
    if (st.enemy) random.force(0);  // the hit roll
    const auto r = st.enemy ? use(user, s, {}, {&t}) : use(user, s, {&t}, {});
    EXPECT_EQ(t.PowerEnhancement, st.powerAfter) << n;
    EXPECT_EQ(t.ResistanceAttackAttributeEnhance[1], st.attrAAfter) << n;
    EXPECT_EQ(r.targets[0].affected, st.affected) << n;
    ++n;
  }
}

TEST_F(SkillRules, TheHpDamageTotalIsSharedAcrossTargets) {
  // Only a fallen target is eligible; the revived first one takes 40 and falls again, so the
  // running total is 40 for the two untouched targets after it.
  BattleCharacterBase& user = hero(50, 50);
  // Must come first in the target list: the total is built up in list order, so targets see the
  // damage dealt before their turn. It is revived to 1 HP, takes 40 and is knocked out again.
  BattleCharacterBase& first = hero(0, 100);
  first.Status = S::DOWN;
  BattleCharacterBase& atZero = hero(0, 100);  // standing, not yet knocked out
  BattleCharacterBase& standing = hero(50, 100);
  Skill& s = skill(true, false);
  s.option.onlyForDown = true;
  s.friendEffect->down = true;
  s.friendEffect->hitpoint = -40;
  const auto r = use(user, s, {&first, &atZero, &standing}, {});
  EXPECT_EQ(r.hpDamageTotal, 40);
  EXPECT_EQ(first.Status, S::DOWN);
  EXPECT_EQ(first.HitPoint, 0);
  EXPECT_EQ(atZero.Status, S::DOWN) << "knocked out by the other target's damage";
  EXPECT_EQ(atZero.CommandReactionType, ReactionType::Damage);
  EXPECT_EQ(standing.HitPoint, 50);
  EXPECT_EQ(standing.CommandReactionType, ReactionType::Damage) << "reacts although untouched";
  // Reacting is not the same as being hit: the two ineligible targets show the damage reaction but
  // stay out of the hit list.
  EXPECT_EQ(friendHit, std::vector<BattleCharacterBase*>{&first});

  // Without any damage a standing target at 0 HP is set to 1.
  BattleCharacterBase& zero = hero(0, 100, 0, 50);
  Skill& mp = skill(true, false);
  mp.friendEffect->magicpoint = 10;
  use(user, mp, {&zero}, {});
  EXPECT_EQ(zero.HitPoint, 1);
  EXPECT_EQ(zero.MagicPoint, 10);
  EXPECT_EQ(zero.CommandReactionType, ReactionType::None);
}

// One enemy target: rolls, the HP part, the popups and what is left.
TEST_F(SkillRules, EnemySideHitAilmentsAndHpPart) {
  // On the enemy side a positive amount is damage and a negative one heals, the reverse of the
  // friend side. The amount again goes through resistance, then the formula, then the guard: 40 at
  // resistance 150 becomes -20 and heals 20, and a formula of 40 behind a guard of 50 deals 20.
  struct Case {
    const char* what;
    int hitRate;
    // In draw order: the hit roll first, then one roll for the ailment the skill carries. A roll
    // below the hit rate hits, so 0 misses at rate 0 and 99 hits at rate 100. A miss ends the
    // target's turn, hence its single roll.
    std::vector<double> rolls;
    int hitpoint;
    const char* formula;
    int resistance, guard;
    bool sleep, death;
    // An ailment is resisted when its roll is below the resistance: 99 against 100 and 30 against
    // 31 resist, while 0 against 0 does not. A resisted ailment adds a Miss popup after the damage
    // popup, and the damage still counts.
    int sleepResistance, deathResistance;
    BattleCommandType command;
    std::vector<Popup> popups;
    int hpAfter;
    // Death is applied before the HP part. In the row with death and a heal of 50 the target drops
    // from 100 to 0 and is then healed to 50, so it ends standing with no ailment.
    std::int32_t statusAfter;
    BattleCommandType commandAfter;
    bool affected;
  };
  // The command most rows start with. Sleep turns it into Cancel, but a command of Skip is left as
  // it is.
  const BattleCommandType A = BattleCommandType::Attack;
  const Popup miss{TextType::Miss, "Miss"};
  const Case cases[] = {
      {"hit rate 0 always misses", 0, {0}, 40, "", 0, 0, false, false, 0, 0, A, {miss}, 100, S::NONE, A, false},
      {"hit rate 100 always hits",
       100,
       {99},
       40,
       "",
       0,
       0,
       false,
       false,
       0,
       0,
       A,
       {{TextType::HitPointDamage, "40"}},
       60,
       S::NONE,
       A,
       true},
      {"resistance 150 heals half",
       100,
       {0},
       40,
       "",
       150,
       0,
       false,
       false,
       0,
       0,
       A,
       {{TextType::HitPointHeal, "20"}},
       120,
       S::NONE,
       A,
       true},
      {"immune: 0 plus the formula",
       100,
       {0},
       40,
       "7",
       250,
       0,
       false,
       false,
       0,
       0,
       A,
       {{TextType::HitPointDamage, "7"}},
       93,
       S::NONE,
       A,
       true},
      {"a guard halves the formula at resistance 0",
       100,
       {0},
       0,
       "40",
       0,
       50,
       false,
       false,
       0,
       0,
       A,
       {{TextType::HitPointDamage, "20"}},
       80,
       S::NONE,
       A,
       true},
      {"sleep resistance 100 resists roll 99",
       100,
       {0, 99},
       0,
       "",
       0,
       0,
       true,
       false,
       100,
       0,
       A,
       {miss},
       100,
       S::NONE,
       A,
       false},
      {"sleep resistance 0 never resists",
       100,
       {0, 0},
       0,
       "",
       0,
       0,
       true,
       false,
       0,
       0,
       A,
       {},
       100,
       S::SLEEP,
       BattleCommandType::Cancel,
       true},
      {"sleep leaves a skipped turn alone",
       100,
       {0, 0},
       0,
       "",
       0,
       0,
       true,
       false,
       0,
       0,
       BattleCommandType::Skip,
       {},
       100,
       S::SLEEP,
       BattleCommandType::Skip,
       true},
      {"resisted sleep, damage still dealt",
       100,
       {0, 10},
       30,
       "",
       0,
       0,
       true,
       false,
       50,
       0,
       A,
       {{TextType::HitPointDamage, "30"}, miss},
       70,
       S::NONE,
       A,
       true},
      {"death, then a heal part",
       100,
       {0, 0},
       -50,
       "",
       0,
       0,
       false,
       true,
       0,
       0,
       A,
       {{TextType::HitPointHeal, "50"}},
       50,
       S::NONE,
       A,
       true},
      {"death resisted", 100, {0, 30}, 0, "", 0, 0, false, true, 0, 31, A, {miss}, 100, S::NONE, A, false},
  };
  for (const Case& c : cases) {
    popups.clear();
    BattleCharacterBase& user = hero(50, 50);
    // The maximum lies above the starting HP so that a heal through resistance can be seen: 100 +
    // 20 gives 120.
    BattleCharacterBase& t = monster(100, 150);
    t.ResistanceAttackAttributeBase[1] = c.resistance;
    if (c.guard) t.guardEnhanceEffects.emplace_back(c.guard, 1, 1.0f);
    // Index 1 holds the resistance to sleep and index 5 the one to death. The attack resistance
    // set above also uses index 1, but there it stands for the skill's element.
    t.ResistanceAilmentStatus[1] = c.sleepResistance;
    t.ResistanceAilmentStatus[5] = c.deathResistance;
    t.selectedBattleCommandType = c.command;
    Skill& s = skill(false, true);
    Skill::SkillEffect& n = *s.enemyEffect;
    n.hitRate = c.hitRate;
    n.hitpoint = c.hitpoint;
    n.hitpointFormula = c.formula;
    n.attribute = 1;
    n.sleep = c.sleep;
    n.down = c.death;
    for (double v : c.rolls) random.force(v);
    const auto r = use(user, s, {}, {&t});
    // Every forced value must have been drawn. This checks the number of rolls the skill makes,
    // and a value left over would shift the rolls of the next case.
    EXPECT_EQ(random.forcedLeft(), 0u) << c.what;
    EXPECT_EQ(popupsOf(t), c.popups) << c.what;
    EXPECT_EQ(t.HitPoint, c.hpAfter) << c.what;
    EXPECT_EQ(t.Status, c.statusAfter) << c.what;
    EXPECT_EQ(t.selectedBattleCommandType, c.commandAfter) << c.what;
    EXPECT_EQ(r.targets[0].affected, c.affected) << c.what;
    // Here the reaction follows from being affected, not from losing HP: a target that was healed
    // through resistance or just put to sleep reacts as well.
    EXPECT_EQ(t.CommandReactionType, c.affected ? ReactionType::Damage : ReactionType::None) << c.what;
    EXPECT_EQ(enemyHit.size(), c.affected ? 1u : 0u) << c.what;
  }
}

// With drain, the damage is cut to what the target holds before it is shown and passed on: 500
// against 120 HP gives 120, and 30 against 12 MP gives 12. The user goes from 10 to 130 HP and
// from 5 to 17 MP, below both maxima, so nothing is hidden by a limit.
TEST_F(SkillRules, DrainIsLimitedByWhatTheTargetHas) {
  BattleCharacterBase& user = hero(10, 200, 5, 100);
  BattleCharacterBase& m = monster(120, 120, 12, 40);
  Skill& s = skill(false, true);
  s.option.drain = true;
  s.enemyEffect->hitpoint = 500;
  s.enemyEffect->magicpoint = 30;
  random.force(0);
  const auto r = use(user, s, {}, {&m});
  EXPECT_EQ(m.HitPoint, 0);
  EXPECT_EQ(m.MagicPoint, 0);
  EXPECT_EQ(popupsOf(m), (std::vector<Popup>{{TextType::HitPointDamage, "120"}, {TextType::MagicPointDamage, "12"}}));
  EXPECT_EQ(r.drainHp, 120);
  EXPECT_EQ(r.drainMp, 12);
  EXPECT_EQ(user.HitPoint, 130);
  EXPECT_EQ(user.MagicPoint, 17);
  EXPECT_EQ(popupsOf(user), (std::vector<Popup>{{TextType::HitPointHeal, "120"}, {TextType::MagicPointHeal, "12"}}));

  // Self-destruction after the drain; the user ends at 0 HP.
  BattleCharacterBase& bomber = monster(40, 50);
  BattleCharacterBase& h = hero(100, 100);
  Skill& boom = skill(false, true);
  // Both options together test their order. The bomber gains the 30 drained and then drops to 0;
  // were the drain applied last, it would end with HP left.
  boom.option.drain = boom.option.selfDestruct = true;
  boom.enemyEffect->hitpoint = 30;
  random.force(0);
  const auto b = use(bomber, boom, {}, {&h});
  EXPECT_TRUE(b.selfDestruct);
  EXPECT_EQ(b.drainHp, 30);
  EXPECT_EQ(bomber.HitPoint, 0);
  EXPECT_EQ(h.HitPoint, 70);
}

// The order of draws is part of the rules: a change in it alters the outcome for a given seed. The
// friend side runs first with its formula, then the enemy side draws the hit, poison, sleep and
// its own formula.
TEST_F(SkillRules, DrawOrderAndTheCommonEvent) {
  BattleCharacterBase& user = hero(50, 50);
  BattleCharacterBase& ally = hero(10, 50);
  BattleCharacterBase& m = monster(100, 100);
  Skill& s = skill(true, true);
  s.option.target = Common::Rom::TargetType::PARTY_ONE_ENEMY_ALL;
  s.friendEffect->hitpointFormula = "rand(0,10)";
  s.enemyEffect->hitpointFormula = "rand(0,10)";
  s.enemyEffect->poison = s.enemyEffect->sleep = true;
  s.option.commonExec = Common::Guid::NewGuid();
  // The fractions scale rand(0,10): 0.5 gives 5, so the ally goes from 10 to 15, and 0.2 gives 2,
  // so the monster goes from 100 to 98. The zeros between them make the skill hit and both
  // ailments take.
  for (double v : {0.5, 0.0, 0.0, 0.0, 0.2}) random.force(v);
  const auto r = use(user, s, {&ally}, {&m});
  ASSERT_EQ(watcher.draws.size(), 5u);
  const RandomPurpose purposes[] = {RandomPurpose::formula, RandomPurpose::skillHit, RandomPurpose::skillAilment,
                                    RandomPurpose::skillAilment, RandomPurpose::formula};
  // Formula draws are booked to the user whose skill it is, while hit and ailment rolls are booked
  // to the target.
  const BattleCharacterBase* who[] = {&user, &m, &m, &m, &user};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(watcher.draws[i].purpose, purposes[i]) << i;
    EXPECT_EQ(watcher.draws[i].who, who[i]) << i;
    EXPECT_EQ(watcher.draws[i].state, 15) << i;
  }
  EXPECT_EQ(ally.HitPoint, 15);
  EXPECT_EQ(m.HitPoint, 98);
  EXPECT_EQ(m.Status, S::POISON | S::SLEEP);
  // The field checks the sheet before the host starts the event, once each, although the skill
  // acted on two sides.
  EXPECT_EQ(calls, (std::vector<std::string>{"check " + s.option.commonExec.ToString(),
                                             "start " + s.option.commonExec.ToString()}));
  EXPECT_EQ(r.commonExec, s.option.commonExec);
}

// Paying does not check whether the user can afford the skill: 4 HP less 5 leaves -1. The item
// comes out of the party's stock when a hero pays, 5 less 2, while a monster pays HP alone of what
// is checked here.
TEST_F(SkillRules, CostsAreDeductedUnclampedAndAHeroPaysItsItem) {
  auto& gem = add<Common::Rom::Item>("Gem");
  party->AddItem(gem.guId, 5);
  Skill& s = skill(true, false);
  s.option.consumptionHitpoint = 5;
  s.option.consumptionMagicpoint = 3;
  s.option.consumptionItem = gem.guId;
  s.option.consumptionItemAmount = 2;
  BattleCharacterBase& h = hero(4, 50, 10, 10);
  Battle::PaySkillCost(h, s, party.get());
  EXPECT_EQ(h.HitPoint, -1) << "settled by the effect that follows";
  EXPECT_EQ(h.MagicPoint, 7);
  EXPECT_EQ(party->GetItemNum(gem.guId, false), 3);
  BattleCharacterBase& m = monster(40, 40, 10, 10);
  Battle::PaySkillCost(m, s, party.get());
  EXPECT_EQ(m.HitPoint, 35);
  EXPECT_EQ(party->GetItemNum(gem.guId, false), 3) << "a monster pays no item";

  Skill& free = skill(true, false);
  // A negative cost must not give HP back. The amount below is extreme on purpose: without an item
  // named it has to be ignored.
  free.option.consumptionHitpoint = -5;
  free.option.consumptionMagicpoint = 0;
  free.option.consumptionItemAmount = INT_MIN;  // names no item: nothing
  Battle::PaySkillCost(h, free, party.get());
  EXPECT_EQ(h.HitPoint, -1);
  EXPECT_EQ(h.MagicPoint, 7);
}

// Adds item use to the skill fixture and shares its combatants, popups, recoveries and doubles.
// The helpers work as a pair: item makes a record and useOn applies the newest one.
class ItemRules : public SkillRules {
 protected:
  // Sets the type along with the expendable part and returns that part for the test to fill in.
  // The reference stays valid when more items are made, as each record lives behind its own
  // pointer.
  Common::Rom::Item::Expendable& item() {
    auto i = std::make_unique<Common::Rom::Item>();
    i->type = Common::Rom::ItemType::EXPENDABLE;
    i->expendable = std::make_unique<Common::Rom::Item::Expendable>();
    items.push_back(std::move(i));
    return *items.back()->expendable;
  }
  // Applies the item made last, so item must have been called before, and a later call to item
  // changes what is used. Item use takes a target but no user.
  Battle::ItemUseResult useOn(BattleCharacterBase& t) {
    return Battle::UseItem(*items.back(), t, popups, recoveries, context());
  }
  std::vector<std::unique_ptr<Common::Rom::Item>> items;
};

TEST_F(ItemRules, RecoveryRevivalIncreasesAndCures) {
  struct Case {
    const char* what;
    // A plain function pointer, which works because the lambdas capture nothing. It receives the
    // target as well as the item, for rows that need an ailment or a held enhancement beforehand.
    void (*setUp)(Common::Rom::Item::Expendable&, BattleCharacterBase&);
    int hp, maxHp;
    bool fallen;
    // Tells whether the item did anything. A potion on a fallen hero, a cure for an ailment not
    // held and an increase that is too weak all report false; a common event alone is enough for
    // true.
    bool effect;
    std::vector<Popup> popups;
    int hpAfter;
    std::int32_t statusAfter;
  };
  using E = Common::Rom::Item::Expendable;
  using C = BattleCharacterBase;
  const Case cases[] = {
      {"a 50 potion at 30 of 60",
       [](E& e, C&) { e.hitpoint = 50; },
       30,
       60,
       false,
       true,
       {{TextType::HitPointHeal, "50"}},
       60,
       S::NONE},
      {"a 50 potion on a fallen hero", [](E& e, C&) { e.hitpoint = 50; }, 0, 60, true, false, {}, 0, S::DOWN},
      {"revival without an amount",
       [](E& e, C&) { e.recoveryDown = true; },
       0,
       60,
       true,
       true,
       {{TextType::HitPointHeal, "1"}},
       1,
       S::NONE},
      {"revival with 50 % of 80",
       [](E& e, C&) {
         // The percentage is taken of the maximum, 50 % of 80, and the hero ends at 40. Without an
         // amount the revival gives 1 HP and shows it, unlike a reviving skill, which shows no
         // popup for it.
         e.recoveryDown = true;
         e.hitpointPercent = 50;
       },
       0,
       80,
       true,
       true,
       {{TextType::HitPointHeal, "40"}},
       40,
       S::NONE},
      {"revival on a standing hero: only its cure",
       [](E& e, C& t) {
         // An item that revives is closed to a standing target as far as HP goes, so the 30 is not
         // healed and 20 remains. The cure works regardless and alone makes the item count as
         // effective.
         e.recoveryDown = true;
         e.hitpoint = 30;
         e.recoveryPoison = true;
         t.Status = S::POISON;
       },
       20,
       60,
       false,
       true,
       {},
       20,
       S::NONE},
      {"recovery is limited to the maximum before the increase",
       [](E& e, C&) {
         // 30 + 50 would be 80, which the raised maximum of 110 would allow. The HP stops at 60,
         // so the recovery has to be worked out before the maximum grows.
         e.hitpoint = 50;
         e.maxHitpoint = 50;
       },
       30,
       60,
       false,
       true,
       {{TextType::HitPointHeal, "50"}},
       60,
       S::NONE},
      {"magic 10 on magic 10 does nothing",
       [](E& e, C& t) {
         // Magic has to be stronger than what is held, so an equal value is refused. Power, in the
         // row after this one, accepts an equal value.
         e.magic = 10;
         t.MagicEnhancement = 10;
       },
       30,
       60,
       false,
       false,
       {},
       30,
       S::NONE},
      {"power 10 on power 10 takes",
       [](E& e, C& t) {
         e.power = 10;
         t.PowerEnhancement = 10;
       },
       30,
       60,
       false,
       true,
       {},
       30,
       S::NONE},
      {"vitality 10 on -20 does nothing",
       [](E& e, C& t) {
         // The held value is compared by its size without the sign: 10 is weaker than 20, so the
         // item cannot lift a debuff of 20.
         e.vitality = 10;
         t.VitalityEnhancement = -20;
       },
       30,
       60,
       false,
       false,
       {},
       30,
       S::NONE},
      {"a cure for an ailment not held",
       [](E& e, C&) { e.recoverySleep = true; },
       30,
       60,
       false,
       false,
       {},
       30,
       S::NONE},
      {"a common event always counts",
       [](E& e, C&) { e.commonExec = Common::Guid::NewGuid(); },
       30,
       60,
       false,
       true,
       {},
       30,
       S::NONE},
  };
  for (const Case& c : cases) {
    popups.clear();
    recoveries.clear();
    BattleCharacterBase& t = hero(c.hp, c.maxHp);
    if (c.fallen) t.Status = S::DOWN;
    E& e = item();
    // Runs after HP and DOWN are set and before the item is used, so a row can still change the
    // target's state.
    c.setUp(e, t);
    const Battle::ItemUseResult r = useOn(t);
    EXPECT_EQ(r.effect, c.effect) << c.what;
    EXPECT_EQ(popupsOf(t), c.popups) << c.what;
    EXPECT_EQ(t.HitPoint, c.hpAfter) << c.what;
    EXPECT_EQ(t.Status, c.statusAfter) << c.what;
  }
}

// Several parts of one item work in a single use: the maximum, magic points, speed, magic and a
// cure. The increases give no popup, so the one shown is for the 5 magic points, 5.5 cut to 5.
TEST_F(ItemRules, IncreasesSetTheEnhancementsAndCuresCancel) {
  BattleCharacterBase& t = hero(60, 60, 5, 55);
  t.Status = S::SLEEP | S::POISON;
  t.selectedBattleCommandType = BattleCommandType::Attack;
  auto& e = item();
  e.maxHitpoint = 20;
  e.magicpointPercent = 10;
  e.speed = 4;
  e.magic = 3;
  e.recoverySleep = true;
  const Battle::ItemUseResult r = useOn(t);
  EXPECT_TRUE(r.effect);
  EXPECT_EQ(t.MaxHitPointEnhance, 20);
  EXPECT_EQ(t.HitPoint, 60) << "a higher maximum does not raise the HP";
  EXPECT_EQ(t.MagicPoint, 10) << "10 % of 55";
  EXPECT_EQ(t.SpeedEnhancement, 4);
  EXPECT_EQ(t.MagicEnhancement, 3);
  // The item cures sleep and nothing else, so the poison held beside it must survive. Curing sleep
  // cancels the chosen attack, as it does with a skill.
  EXPECT_EQ(t.Status, S::POISON);
  EXPECT_EQ(t.selectedBattleCommandType, BattleCommandType::Cancel);
  ASSERT_EQ(recoveries.size(), 1u);
  EXPECT_EQ(recoveries[0].status, S::SLEEP);
  EXPECT_EQ(popupsOf(t), (std::vector<Popup>{{TextType::MagicPointHeal, "5"}}));

  // A revived monster fades back in, and the common event goes through the field and host.
  BattleCharacterBase& m = monster(0, 30);
  m.Status = S::DOWN;
  // This becomes the newest item and so the one useOn applies next; the first item is not used
  // again.
  auto& revive = item();
  revive.recoveryDown = true;
  revive.commonExec = Common::Guid::NewGuid();
  useOn(m);
  EXPECT_EQ(viewer->fadeinEnemyList, std::vector<BattleCharacterBase*>{&m});
  EXPECT_EQ(calls, (std::vector<std::string>{"check " + revive.commonExec.ToString(),
                                             "start " + revive.commonExec.ToString()}));
}

}  // namespace
}  // namespace battle_test
