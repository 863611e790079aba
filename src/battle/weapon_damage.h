#pragma once
// A plain weapon hit (the Attack and Critical commands) and the ailment a weapon may leave.
// The arithmetic is in single precision until the amount is made an integer.
#include <optional>
#include <string>

#include "battle/battle_damage_text_info.h"
#include "battle/battle_formula.h"

namespace Orvel::Battle {

class BattleCharacterBase;

// The working of one hit, step by step.
struct WeaponDamage {
  // The standard computation: max(A / 2.5 - D / k, 0) and the elemental part; none when a
  // formula replaced them.
  std::optional<float> base;
  std::optional<float> element;
  double roll = 0;  // the spread roll, drawn whether or not a formula is used
  float value = 0;  // after the guard rate and the critical factor
  int damage = 0;   // HP to take (negative: HP to give)
  BattleDamageTextInfo::TextType popupType = BattleDamageTextInfo::TextType::HitPointDamage;
  std::string popupText;
};

// Steps 1 to 9 of a hit of attacker on target. formula: the weapon's or the monster's
// formula text, or none (or empty) for the standard computation. The spread roll is drawn
// first, then the formula's own draws.
WeaponDamage CalcAttackWithWeaponDamage(const BattleStats& attacker, const BattleStats& target, int attackAttribute,
                                        bool isCritical, const std::string* formula, const BattleDraws& draws);

// The formula of an attacking combatant: a hero's weapon (equipment slot 0) formula, or a
// monster record's attack formula; null when there is none or it is empty.
const std::string* weaponFormulaOf(const BattleCharacterBase& attacker);

// What a weapon's ailment attribute did.
struct WeaponAilment {
  int roll = 0;              // the Next(100)
  int resistance = 0;        // the target's resistance to it
  bool takes = false;        // elementAttack - roll >= resistance
  bool applied = false;      // the ailment was set (SetStatusAilment may refuse it)
  std::int32_t ailment = 0;  // the ailment bit
};

// The ailment bit and resistance index of an ailment attribute (7 to 12); false otherwise.
bool weaponAilmentOf(int attackAttribute, std::int32_t& ailment, int& resistanceIndex);

// Nothing (none, no draw) for attributes 0 to 6 and above 12; otherwise one Next(100)
// ("weaponAilment") and, when elementAttack - roll >= the target's resistance, the ailment.
// Death knocks the target out and leaves it at HP 0 whether or not the status took.
std::optional<WeaponAilment> setAttributeWithWeaponDamage(BattleCharacterBase& target, int attackAttribute,
                                                          int elementAttack, const BattleDraws& draws);

}  // namespace Orvel::Battle
