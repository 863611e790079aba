#pragma once
// The battle formula language: a short text of the game's database (a weapon's formula, a
// monster's attack formula, a skill's HP formula) computed from the attacker's and the
// target's battle stats. The rules are pure functions over one plain record per side; the
// driver's operations of the same names build the records from its combatants.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_random.h"

namespace Orvel::Battle {

class BattleCharacterBase;

// One side of a formula or a weapon hit, as the rules read it.
struct BattleStats {
  bool present = false;  // an absent side's stats count 0
  int Attack = 0;        // with the charge buffs
  int Defense = 0;
  int Magic = 0;
  int Speed = 0;
  int HitPoint = 0;
  int MagicPoint = 0;
  int MaxHitPointBase = 0;
  int MaxHitPointEnhance = 0;
  int MaxMagicPointBase = 0;
  int MaxMagicPointEnhance = 0;
  int ElementAttack = 0;
  std::array<int, 7> ResistanceAttackAttribute{};  // percent, attribute 0 (none) to 6
  int level = 1;                                   // a hero's level; 1 for a monster
  float DamageRate = 1;                            // 1 - the guard buffs, never below 0
};

// The record of a combatant; an absent one for null.
BattleStats battleStatsOf(const BattleCharacterBase* c);

// Where the rules' random draws come from: the battle's source, with the battle state and
// the combatant each draw is recorded for.
struct BattleDraws {
  BattleRandom& random;
  const BattleCharacterBase* who = nullptr;
  int state = 0;
  double NextDouble(RandomPurpose purpose) const { return random.NextDouble(purpose, who, state); }
  int Next(int n, RandomPurpose purpose) const { return random.Next(n, purpose, who, state); }
};

// A formula or weapon amount as an integer: clamped to -99999..99999 while still a float
// (NaN gives 0), then truncated toward zero.
int clampedAmount(float value);

// Whether the whole token reads as a decimal number (digits with at most one point, then
// optionally "e" or "E" and digits); its single-precision value in value (infinity for a
// literal too large).
bool parseFormulaNumber(std::string_view token, float& value);

// uniform in [smaller, larger) of the two, from one NextDouble ("formula").
float GetRandom(float max, float min, const BattleDraws& draws);

// The value of a stat name ("a." the attacker, "b." the target); 0 when not a stat name.
float parseBattleNum(std::string_view word, const BattleStats& attacker, const BattleStats& target,
                     int attackAttribute);

// Evaluates tokens in postfix order on a stack that starts as [0]; an operator that finds
// too few operands takes 0 for each one missing. Division and remainder by 0 give 0 and
// write one host-log line.
float CalcRPN(const std::vector<std::string>& words, const BattleStats& attacker, const BattleStats& target,
              int attackAttribute, const BattleDraws& draws);

// Tokenizes, sorts into postfix order and evaluates a formula text.
float EvalFormula(std::string_view formula, const BattleStats& attacker, const BattleStats& target, int attackAttribute,
                  const BattleDraws& draws);

}  // namespace Orvel::Battle
