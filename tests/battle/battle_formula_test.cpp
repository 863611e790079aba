// The battle formula language and the weapon hit, over plain records and forced rolls;
// every expected value is worked out by hand in single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/battle_enemy_data.h"
#include "battle/battle_formula.h"
#include "battle/battle_player_data.h"
#include "battle/weapon_damage.h"
#include "data/game_data_hero.h"
#include "data/item.h"
#include "data/rom_monster.h"
#include "host/log.h"

namespace {

using namespace Orvel::Battle;
using TextType = BattleDamageTextInfo::TextType;
using S = StatusAilments;

// Marks the side as present because an absent side makes its stat words count 0. Fields other than
// attack and defence keep their defaults, so a test that needs them sets them afterwards.
BattleStats side(int atk, int def) {
  BattleStats s;
  s.present = true;
  s.Attack = atk;
  s.Defense = def;
  return s;
}

// Evaluates a formula with the given forced rolls; the draws taken are counted.
struct Eval {
  // Attack and defence differ on both sides, so reading the wrong side or stat changes the result:
  // a.atk+b.def*2 is 37 + 18 = 55.
  BattleStats a = side(37, 12);
  BattleStats b = side(20, 9);
  int attribute = 0;
  BattleRandom random{1};
  // Rolls are queued before the evaluation and used up in the order given. The draws wrap this
  // object's own generator, so forcedLeft() afterwards tells how many rolls the formula did not
  // take.
  float operator()(const std::string& text, std::vector<double> rolls = {}) {
    for (double r : rolls) random.force(r);
    return EvalFormula(text, a, b, attribute, BattleDraws{random});
  }
};

// The host log's lines while it lives (the log is switched on for it).
struct HostLog {
  // Read before the constructor body switches the log on, so the destructor puts back whatever
  // state was there before instead of simply switching it off.
  bool was = host::logEnabled();
  HostLog() { host::setLogEnabled(true); }
  ~HostLog() { host::setLogEnabled(was); }
  host::LogCapture capture;
};

// Malformed text still yields a number: unknown words count 0 and missing operands are filled with
// 0. The comparison is exact, which works because the expected values are representable as floats.
TEST(BattleFormula, ArithmeticBracketsAndFunctions) {
  struct Case {
    const char* formula;
    float value;
  };
  const Case cases[] = {
      {"", 0},
      {"7%3", 1},
      {"-7%3", -1},  // the remainder keeps the sign of l
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"min(3,8)", 3},
      {"max(3,8)", 8},
      {"10/4", 2.5f},
      {"-a.atk", -37},
      {"a.atk*-1", -1},  // postfix a.atk * 1 -: the product uses the leading 0
      {"2 3", 23},       // blanks do not split a word
      {"1e-5", -5},      // "1e" is no number and counts 0
      {"1 + ) 2 * 3", 5},
      {"+-5", -5},  // + takes the leading 0 and a missing 0
      {"*", 0},
      {"a.foo", 0},
      {"c.atk", 0},
      {"A.atk", 0},
      {"a.ATK", 0},
      {"NaN", 0},
      {"Infinity", 0},
      {"a.atk+b.def*2", 55},
  };
  // A new Eval for each case keeps rolls and stats from leaking from one formula into the next.
  for (const Case& c : cases) {
    Eval eval;
    EXPECT_EQ(eval(c.formula), c.value) << c.formula;
    EXPECT_EQ(eval.random.forcedLeft(), 0u);
  }
  Eval eval;
  // A damage floor written in the formula itself: 5 - 9 = -4 is raised to 1, while 20 - 9 = 11
  // passes unchanged.
  eval.a = side(5, 0);
  eval.b = side(0, 9);
  EXPECT_EQ(eval("max(a.atk-b.def,1)"), 1);
  eval.a = side(20, 0);
  EXPECT_EQ(eval("max(a.atk-b.def,1)"), 11);
}

// Side a gets a different value for nearly every stat, so a word mapped to the wrong field shows.
// The maximums add base and enhancement: mhp is 80 + 8 = 88 and mmp is 90 + 9 = 99.
TEST(BattleFormula, StatNames) {
  BattleStats a = side(37, 12);
  a.Magic = 4, a.Speed = 5, a.HitPoint = 6, a.MagicPoint = 7, a.MaxHitPointBase = 80, a.MaxHitPointEnhance = 8;
  a.MaxMagicPointBase = 90, a.MaxMagicPointEnhance = 9, a.ElementAttack = 30, a.level = 12;
  // Set to 10 so that a.edef reveals whose resistance it reads. The expected 0.5 is 1 - 50/100
  // from side b; side a's own resistance would give 0.9. The prefix therefore does not choose the
  // side for edef.
  a.ResistanceAttackAttribute[1] = 10;
  BattleStats b = side(20, 9);
  b.ResistanceAttackAttribute[1] = 50;  // a monster: level 1
  struct Case {
    const char* word;
    int attribute;
    float value;
  };
  const Case cases[] =
      {
          {"a.atk", 0, 37},  {"a.def", 0, 12}, {"a.mgc", 0, 4},     {"a.spd", 0, 5},     {"a.hp", 0, 6},
          {"a.mp", 0, 7},    {"a.mhp", 0, 88}, {"a.mmp", 0, 99},    {"a.eatk", 0, 30},   {"a.lv", 0, 12},
          {"b.lv", 0, 1},    {"b.def", 0, 9},  {"b.edef", 1, 0.5f}, {"a.edef", 1, 0.5f}, {"b.edef", 0, 1},
          {"b.edef", 9, 1},  // an ailment attribute meets no resistance
          {"b.edef", -1, 1}, {"a.", 0, 0},     {"atk", 0, 0},
      };
  for (const Case& c : cases) EXPECT_EQ(parseBattleNum(c.word, a, b, c.attribute), c.value) << c.word;
  // A default BattleStats is not present. That makes even edef count 0 here, and not the factor 1
  // that a present target without resistance gives.
  const BattleStats absent;
  EXPECT_EQ(parseBattleNum("a.atk", absent, b, 0), 0) << "an absent side counts 0";
  EXPECT_EQ(parseBattleNum("a.edef", a, absent, 1), 0) << "edef of an absent target";
}

// The remainder operator follows the same rule as division, and 5/(3-3) shows that the divisor is
// tested after it is computed, not when the text is read.
TEST(BattleFormula, DivisionByZeroGivesZeroWithOneLogLine) {
  for (const char* formula : {"a.atk/0", "a.atk%0", "5/(3-3)"}) {
    // Built anew for each formula, so the captured lines belong to that formula alone. Comparing
    // the whole list also catches a second line.
    HostLog log;
    Eval eval;
    EXPECT_EQ(eval(formula), 0) << formula;
    EXPECT_EQ(log.capture.lines(), std::vector<std::string>{"battle formula: division by zero"}) << formula;
  }
}

// The bounds are put in order before the fraction is applied: rand(20,10) at 0.25 is 10 + 10 x
// 0.25 = 12.5, where counting down from 20 would give 17.5.
TEST(BattleFormula, RandDrawsOneFractionInEitherOrder) {
  // The largest double below 1. It becomes 1.0f when narrowed, so the upper bound of rand can
  // really be reached.
  const double justBelowOne = std::nextafter(1.0, 0.0);
  struct Case {
    const char* formula;
    double roll;
    float value;
  };
  // lo + (hi - lo) x (float)roll: the largest fraction below 1 rounds to 1.0f as a float.
  const Case cases[] = {
      {"rand(10,20)", 0, 10},
      {"rand(20,10)", 0, 10},
      {"rand(10,20)", 0.5, 15},
      {"rand(20,10)", 0.25, 12.5f},
      {"rand(10,20)", justBelowOne, 20},
      {"rand(20,10)", justBelowOne, 20},
  };
  for (const Case& c : cases) {
    Eval eval;
    struct Rec : BattleRandom::Recorder {
      std::vector<BattleRandom::Draw> draws;
      void onDraw(const BattleRandom::Draw& d) override { draws.push_back(d); }
    } rec;
    // The generator is given the address of rec, so rec has to stay alive until the evaluation is
    // over.
    eval.random.recorder = &rec;
    EXPECT_EQ(eval(c.formula, {c.roll}), c.value) << c.formula << " at " << c.roll;
    // Must stop the test on failure, since the next lines read draws[0]. One entry also proves
    // that swapped bounds cost no extra draw, which would shift every later forced roll.
    ASSERT_EQ(rec.draws.size(), 1u);
    EXPECT_TRUE(rec.draws[0].isDouble);
    EXPECT_EQ(rec.draws[0].purpose, RandomPurpose::formula);
  }
  Eval eval;
  // The left call takes 0.5 and gives 5, the right one takes 0.25 and gives 25, together 30. Taken
  // the other way round they would give 2.5 + 50 = 52.5.
  EXPECT_EQ(eval("rand(0,10)+rand(0,100)", {0.5, 0.25}), 30) << "draws in postfix order";
}

// A token counts only when all of it is a plain decimal number, so a trailing letter, a second
// point or a hex prefix refuses it. Being too large does not: 1e39 is accepted as infinity.
TEST(BattleFormula, NumberTokens) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* token;
    bool number;
    float value;
  };
  const Case cases[] = {
      {"12", true, 12},
      {"2.5", true, 2.5f},
      {".5", true, 0.5f},
      {"5.", true, 5},
      {"1e3", true, 1000},
      {"1E3", true, 1000},
      {"0.1", true, 0.1f},
      {"1e39", true, inf},
      {"1e", false, 0},
      {"e5", false, 0},
      {".", false, 0},
      {"1.2.3", false, 0},
      {"1e3.5", false, 0},
      {"NaN", false, 0},
      {"Infinity", false, 0},
      {"0x10", false, 0},
      {"1f", false, 0},
      {"", false, 0},
      {"1e400", true, inf},
      {"000000000000000000000000000000000000000000000000000000000000000000000000000001", true, 1},
  };
  for (const Case& c : cases) {
    // Starts at a value that no accepted token here produces, so a parser that reports success
    // without writing the result is caught. After a refusal the value is not checked.
    float v = -1;
    EXPECT_EQ(parseFormulaNumber(c.token, v), c.number) << c.token;
    if (c.number) {
      EXPECT_EQ(v, c.value) << c.token;
    }
  }
  // More than 400 characters each, with values outside even the range of a double. Underflow gives
  // 0 and overflow gives infinity, and both still count as numbers.
  std::string tiny = "0." + std::string(400, '0') + "1";
  std::string huge = "1" + std::string(400, '0');
  float v = -1;
  ASSERT_TRUE(parseFormulaNumber(tiny, v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(parseFormulaNumber(huge, v));
  EXPECT_EQ(v, inf);
}

// The order matters because converting an out-of-range float such as 3e9 to int is undefined in
// C++. Clamping first keeps the conversion valid. NaN has no place in the range and becomes 0.
// Truncation goes toward zero, so -12.9 gives -12.
TEST(BattleFormula, AmountsAreClampedAsFloatsThenTruncated) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int amount;
  };
  const Case cases[] = {{0, 0},         {12.9f, 12},      {-12.9f, -12}, {99999.9f, 99999}, {-99999.9f, -99999},
                        {1e30f, 99999}, {-1e30f, -99999}, {inf, 99999},  {-inf, -99999},    {nan, 0},
                        {3e9f, 99999}};
  for (const Case& c : cases) EXPECT_EQ(clampedAmount(c.value), c.amount) << c.value;
}

// ---- the weapon hit ----

struct Hit {
  // With these defaults a standard hit at roll 0 does 30: attack 100 contributes 40 and defence 40
  // takes off 10. The tests below build on that number.
  BattleStats a = side(100, 0);
  BattleStats b = side(0, 40);
  BattleRandom random{1};
  WeaponDamage operator()(int attribute, bool critical, std::vector<double> rolls,
                          const std::string* formula = nullptr) {
    for (double r : rolls) random.force(r);
    // A null formula selects the standard computation. The attribute picks the element or ailment,
    // and the forced rolls start with the spread.
    return CalcAttackWithWeaponDamage(a, b, attribute, critical, formula, BattleDraws{random});
  }
};

TEST(WeaponDamage, StandardComputation) {
  struct Case {
    const char* what;
    int atk, def, eatk, res, attribute;
    bool critical;
    double roll;
    int damage;
    TextType popup;
    const char* text;
  };
  // A roll of 0 means no spread, which keeps most rows exact. Fractions are cut, not rounded: 52.5
  // gives 52 and 28.5 gives 28. A negative amount is a heal, and its popup shows the number
  // without the sign: -25 appears as 25.
  const Case cases[] = {
      {"a weak attack does nothing", 10, 100, 0, 0, 0, false, 0, 0, TextType::HitPointDamage, "0"},
      {"normal hit: 40 - 10", 100, 40, 0, 0, 0, false, 0, 30, TextType::HitPointDamage, "30"},
      {"critical: (40 - 5) x 1.5 = 52.5", 100, 40, 0, 0, 0, true, 0, 52, TextType::CriticalDamage, "52"},
      {"spread at 0.5: 30 x 0.95", 100, 40, 0, 0, 0, false, 0.5, 28, TextType::HitPointDamage, "28"},
      {"absorbed element heals 50 x (1 - 1.5)", 0, 0, 50, 150, 1, false, 0, -25, TextType::HitPointHeal, "25"},
      {"element 40 x (1 - 0.25) on top of 30", 100, 40, 40, 25, 1, false, 0, 60, TextType::HitPointDamage, "60"},
      {"an ailment attribute has no elemental part", 100, 40, 40, 25, 7, false, 0, 30, TextType::HitPointDamage, "30"},
  };
  for (const Case& c : cases) {
    Hit hit;
    hit.a = side(c.atk, 0);
    hit.a.ElementAttack = c.eatk;
    hit.b = side(0, c.def);
    // Only index 1 is filled, the element that the elemental rows use. In the row with attribute 7
    // the same attack and resistance change nothing.
    hit.b.ResistanceAttackAttribute[1] = c.res;
    const WeaponDamage w = hit(c.attribute, c.critical, {c.roll});
    EXPECT_EQ(w.damage, c.damage) << c.what;
    EXPECT_EQ(w.popupType, c.popup) << c.what;
    EXPECT_EQ(w.popupText, c.text) << c.what;
    // The result carries the raw roll, not the factor made from it: the spread row reports 0.5
    // although it multiplied by 0.95.
    EXPECT_EQ(w.roll, c.roll) << c.what;
    EXPECT_TRUE(w.base.has_value()) << c.what;
    EXPECT_EQ(hit.random.forcedLeft(), 0u) << c.what;
  }
}

TEST(WeaponDamage, GuardOfAHundredTakesNothing) {
  BattleEnemyData target;
  target.DefenseBase = 0;
  // Guard effects add up: 60 + 40 = 100 percent leaves a damage rate of 0. A single 50 further
  // down leaves half.
  target.guardEnhanceEffects = {EnhanceEffect(60, 1, 1.0f), EnhanceEffect(40, 1, 1.0f)};
  Hit hit;
  hit.b = battleStatsOf(&target);
  EXPECT_EQ(hit.b.DamageRate, 0);
  // Even a huge formula result on a critical hit has to end at 0, so the guard rate applies to
  // formula damage as well.
  const std::string formula = "1e30";
  EXPECT_EQ(hit(0, false, {0}).damage, 0);
  EXPECT_EQ(hit(0, true, {0}, &formula).damage, 0);
  target.guardEnhanceEffects = {EnhanceEffect(50, 1, 1.0f)};
  // The stats are a separate value taken from the target, so they have to be taken again after its
  // guard effects change. Otherwise the old rate of 0 would still be used.
  hit.b = battleStatsOf(&target);
  EXPECT_EQ(hit(0, false, {0}).damage, 20) << "40 x 0.5";
}

// The spread is drawn even though a formula ignores it, so the sequence of draws starts the same
// way with and without a formula.
TEST(WeaponDamage, FormulaReplacesBaseAndElementAfterTheSpreadRoll) {
  Hit hit;
  hit.a.ElementAttack = 500;  // ignored with a formula
  hit.b.ResistanceAttackAttribute[1] = 0;
  struct Rec : BattleRandom::Recorder {
    std::vector<RandomPurpose> purposes;
    void onDraw(const BattleRandom::Draw& d) override { purposes.push_back(d.purpose); }
  } rec;
  hit.random.recorder = &rec;
  const std::string cole = "a.atk*2-b.def";
  // 100 x 2 - 40 = 160. Spread would lower it and the element attack of 500 would raise it, so the
  // exact value rules out both. The critical factor still applies: 160 x 1.5 = 240.
  WeaponDamage w = hit(1, false, {0.9}, &cole);
  EXPECT_EQ(w.damage, 160) << "no spread, no element";
  EXPECT_FALSE(w.base.has_value());
  EXPECT_EQ(w.roll, 0.9);
  EXPECT_EQ(hit(1, true, {0.9}, &cole).damage, 240);
  const std::string withRand = "rand(0,10)";
  // The recorder has already noted the spread draws of the two hits above, so it is emptied to
  // leave just the next hit.
  rec.purposes.clear();
  // The spread uses up 0.5 and rand gets 0.25, so 2.5 is cut to 2. With the order reversed, rand
  // would give 5.
  EXPECT_EQ(hit(0, false, {0.5, 0.25}, &withRand).damage, 2) << "the spread first, then rand: 2.5";
  EXPECT_EQ(rec.purposes, (std::vector<RandomPurpose>{RandomPurpose::spread, RandomPurpose::formula}));
  const std::string empty;
  // Attribute None still adds the element attack in full (resistance index 0 is 0 %).
  EXPECT_EQ(hit(0, false, {0}, &empty).damage, 530) << "an empty formula is the standard computation";
}

// Formula damage is held within -99999 to 99999, and the popup shows the clamped amount. An
// undefined result becomes 0, and 0 is shown as damage, not as a heal.
TEST(WeaponDamage, HugeOrUndefinedFormulasStayInRange) {
  struct Case {
    const char* formula;
    int damage;
    TextType popup;
    const char* text;
  };
  const Case cases[] = {
      {"1e30", 99999, TextType::HitPointDamage, "99999"},
      {"1e39-1e39", 0, TextType::HitPointDamage, "0"},  // infinity minus infinity
      {"0-1e30", -99999, TextType::HitPointHeal, "99999"},
      {"a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a.atk*a."
       "atk*a.atk",
       99999, TextType::HitPointDamage, "99999"},
      {"99999.9", 99999, TextType::HitPointDamage, "99999"},
  };
  for (const Case& c : cases) {
    Hit hit;
    // The hit takes a pointer to a std::string, so the text needs a named object that lives
    // through the call.
    const std::string formula = c.formula;
    const WeaponDamage w = hit(0, false, {0}, &formula);
    EXPECT_EQ(w.damage, c.damage) << c.formula;
    EXPECT_EQ(w.popupType, c.popup) << c.formula;
    EXPECT_EQ(w.popupText, c.text) << c.formula;
  }
}

// A null result means the attacker has no formula. The hero part supplies one link at a time (play
// state, item in slot 0, weapon part, text), and each missing link has to give null without being
// followed.
TEST(WeaponDamage, FormulaOfTheAttacker) {
  Orvel::Common::Rom::Item sword;
  sword.weapon = std::make_unique<Orvel::Common::Rom::Item::Weapon>();
  sword.weapon->formula = "a.atk*2-b.def";
  Orvel::Common::GameData::Hero play;
  BattlePlayerData hero;
  EXPECT_EQ(weaponFormulaOf(hero), nullptr) << "no play state";
  hero.player = &play;
  EXPECT_EQ(weaponFormulaOf(hero), nullptr) << "no weapon";
  // The slot holds a plain pointer to the local item, so later edits to the sword are seen without
  // equipping it again.
  play.equipments[0] = &sword;
  ASSERT_NE(weaponFormulaOf(hero), nullptr);
  EXPECT_EQ(*weaponFormulaOf(hero), "a.atk*2-b.def");
  sword.weapon->formula.clear();
  EXPECT_EQ(weaponFormulaOf(hero), nullptr) << "an empty formula";
  Orvel::Common::Rom::Item shield;  // slot 0 without a weapon part
  play.equipments[0] = &shield;
  EXPECT_EQ(weaponFormulaOf(hero), nullptr);

  // A monster's formula comes from its record and not from an item, and both a missing record and
  // an unset formula give null.
  Orvel::Common::Rom::Monster imp;
  BattleEnemyData monster;
  EXPECT_EQ(weaponFormulaOf(monster), nullptr);
  monster.monster = &imp;
  EXPECT_EQ(weaponFormulaOf(monster), nullptr);
  imp.attackFormula = "b.hp/2";
  ASSERT_NE(weaponFormulaOf(monster), nullptr);
  EXPECT_EQ(*weaponFormulaOf(monster), "b.hp/2");

  // The hero's level reaches "lv"; a monster's is 1.
  play.level = 7;
  // The level is read from the play state when the stats are taken, so the 7 set just above is
  // seen. A null combatant gives stats marked as not present, which formulas count as 0.
  EXPECT_EQ(battleStatsOf(&hero).level, 7);
  EXPECT_EQ(battleStatsOf(&monster).level, 1);
  EXPECT_FALSE(battleStatsOf(nullptr).present);
}

// ---- the weapon's ailment ----

TEST(WeaponAilment, RollAgainstResistance) {
  // The ailment takes when the roll is at most strength minus resistance. At 30 against 0 a roll
  // of 30 takes and 31 does not; at 50 against 60 the limit is -10, so even a roll of 0 fails.
  struct Case {
    const char* what;
    int attribute, elementAttack, resistance, roll;
    bool takes;
    std::int32_t status;
  };
  const Case cases[] = {
      {"0 against 0: a roll of 0 takes", 7, 0, 0, 0, true, S::POISON},
      {"0 against 0: a roll of 1 does not", 7, 0, 0, 1, false, S::NONE},
      {"100 against 0 always takes", 7, 100, 0, 99, true, S::POISON},
      {"100 against 100: a roll of 0", 8, 100, 100, 0, true, S::SLEEP},
      {"100 against 100: a roll of 1", 8, 100, 100, 1, false, S::NONE},
      {"a resistance above the strength blocks", 9, 50, 60, 0, false, S::NONE},
      {"paralysis", 9, 30, 0, 30, true, S::PARALYSIS},
      {"confusion", 11, 30, 0, 31, false, S::NONE},
      {"confusion", 11, 30, 0, 5, true, S::CONFUSION},
      {"fascination", 12, 30, 0, 5, true, S::FASCINATION},
      {"death", 10, 30, 0, 5, true, S::DOWN},
  };
  // The order is not simply attribute minus 7: death, attribute 10, reads index 5, while 11 and 12
  // read 3 and 4. A new ailment needs its entry here as well.
  const int index[] = {0, 1, 2, 5, 3, 4};  // resistance index of attributes 7..12
  for (const Case& c : cases) {
    BattleEnemyData target;
    target.HitPoint = 40;
    // Every other resistance blocks, so a wrong index shows.
    target.ResistanceAilmentStatus.fill(1000);
    // Has to follow the fill, which would otherwise overwrite the one resistance under test.
    target.ResistanceAilmentStatus[index[c.attribute - 7]] = c.resistance;
    BattleRandom random(1);
    random.force(c.roll);
    const auto result = setAttributeWithWeaponDamage(target, c.attribute, c.elementAttack, BattleDraws{random});
    ASSERT_TRUE(result.has_value()) << c.what;
    EXPECT_EQ(result->roll, c.roll) << c.what;
    EXPECT_EQ(result->takes, c.takes) << c.what;
    EXPECT_EQ(target.Status, c.status) << c.what;
    // Only death touches hit points, taking 40 to 0. The other ailments change the status alone.
    EXPECT_EQ(target.HitPoint, c.status == S::DOWN ? 0 : 40) << c.what;
    EXPECT_EQ(random.forcedLeft(), 0u);
  }
}

// Covers both sides of the range 7 to 12. The forced roll must still be queued afterwards: a
// needless draw would shift the random sequence for everything that follows, even if its result
// were thrown away.
TEST(WeaponAilment, NoDrawOutsideTheAilmentAttributes) {
  for (int attribute : {0, 1, 6, 13, -1}) {
    BattleEnemyData target;
    BattleRandom random(1);
    random.force(0);
    EXPECT_FALSE(setAttributeWithWeaponDamage(target, attribute, 100, BattleDraws{random}).has_value()) << attribute;
    EXPECT_EQ(random.forcedLeft(), 1u) << attribute;
    EXPECT_EQ(target.Status, S::NONE);
  }
}

// The result keeps two answers apart: takes says the roll succeeded, applied says the target
// accepted the status. Hit points follow the first, so 15 drops to 0 although the status was
// refused.
TEST(WeaponAilment, DeathLeavesHpZeroEvenWhenTheStatusIsRefused) {
  BattleEnemyData target;
  target.Status = S::DOWN;
  target.HitPoint = 15;
  BattleRandom random(1);
  random.force(0);
  const auto result = setAttributeWithWeaponDamage(target, 10, 50, BattleDraws{random});
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->takes);
  EXPECT_FALSE(result->applied) << "a fallen combatant refuses every ailment";
  EXPECT_EQ(target.Status, S::DOWN);
  EXPECT_EQ(target.HitPoint, 0);

  // A sleeping target refuses confusion: the roll took, the status did not.
  BattleEnemyData sleeper;
  sleeper.Status = S::SLEEP;
  // The generator is reused. The death roll used up its forced value, so this 0 is the next one
  // drawn.
  random.force(0);
  const auto refused = setAttributeWithWeaponDamage(sleeper, 11, 50, BattleDraws{random});
  EXPECT_TRUE(refused->takes);
  EXPECT_FALSE(refused->applied);
  EXPECT_EQ(sleeper.Status, S::SLEEP);
}

}  // namespace
