/*
 * Works out a weapon hit as numbers and popup text, and separately applies the ailment a weapon
 * may carry. The text found by weaponFormulaOf is meant for CalcAttackWithWeaponDamage, where null
 * selects the standard computation. That function changes neither combatant, so taking the damage
 * off the target is left to the caller. setAttributeWithWeaponDamage does write to its target,
 * after weaponAilmentOf has translated the attribute.
 */
#include "battle/weapon_damage.h"

#include "battle/battle_character_base.h"
#include "battle/battle_enemy_data.h"
#include "battle/battle_player_data.h"
#include "data/item.h"
#include "data/rom_monster.h"

namespace Orvel::Battle {

using TextType = BattleDamageTextInfo::TextType;
using S = StatusAilments;

WeaponDamage CalcAttackWithWeaponDamage(const BattleStats& attacker, const BattleStats& target, int attackAttribute,
                                        bool isCritical, const std::string* formula, const BattleDraws& draws) {
  WeaponDamage out;
  const float a = static_cast<float>(attacker.Attack);
  const float d = static_cast<float>(target.Defense);
  // A critical halves the weight of Defense here and is multiplied again further down. Attack 50
  // against Defense 40 gives 20 - 10 = 10 normally, but 20 - 5 = 15 on a critical, which later
  // becomes 22.5 before spread and guard.
  float base = a / 2.5f - d / (isCritical ? 8.0f : 4.0f);
  if (base < 0) base = 0;
  float element = 0;
  // An attribute outside the resistance list adds no elemental part. A resistance above 100 turns
  // the part negative: 30 elemental attack against 150 gives -15, which can make the whole hit
  // heal.
  if (attackAttribute >= 0 && attackAttribute < static_cast<int>(target.ResistanceAttackAttribute.size())) {
    const float r = static_cast<float>(target.ResistanceAttackAttribute[attackAttribute]);
    element = static_cast<float>(attacker.ElementAttack) * (1.0f - r / 100.0f);
  }
  out.roll = draws.NextDouble(RandomPurpose::spread);
  // The roll only ever lowers the standard value: 0.5 turns 20 into 19.
  float value = (base + element) * (1.0f - static_cast<float>(out.roll) / 10.0f);
  if (formula && !formula->empty()) {
    // The formula replaces base, element and spread together, but its result still goes through
    // the guard rate and the critical factor.
    value = EvalFormula(*formula, attacker, target, attackAttribute, draws);
  } else {
    out.base = base;
    out.element = element;
  }
  value *= target.DamageRate;
  if (isCritical) value *= 1.5f;
  out.value = value;
  out.damage = clampedAmount(value);
  if (out.damage < 0) {
    out.popupType = TextType::HitPointHeal;
    out.popupText = std::to_string(-out.damage);
  } else {
    out.popupType = isCritical ? TextType::CriticalDamage : TextType::HitPointDamage;
    out.popupText = std::to_string(out.damage);
  }
  return out;
}

// The result points into the item or monster record, so it is valid only as long as that record
// is.
const std::string* weaponFormulaOf(const BattleCharacterBase& attacker) {
  const std::string* formula = nullptr;
  if (const auto* hero = dynamic_cast<const BattlePlayerData*>(&attacker)) {
    const Common::Rom::Item* weapon = hero->player ? hero->player->equipments[0] : nullptr;
    if (weapon && weapon->weapon) formula = &weapon->weapon->formula;
  } else if (const auto* monster = dynamic_cast<const BattleEnemyData*>(&attacker)) {
    if (monster->monster) formula = &monster->monster->attackFormula;
  }
  return formula && !formula->empty() ? formula : nullptr;
}

// On false both outputs are left as they were. The index selects an entry of
// ResistanceAilmentStatus, so these numbers must keep to the order of that list.
bool weaponAilmentOf(int attackAttribute, std::int32_t& ailment, int& resistanceIndex) {
  switch (static_cast<AttackAttributeType>(attackAttribute)) {
    case AttackAttributeType::Poison:
      ailment = S::POISON, resistanceIndex = 0;
      return true;
    case AttackAttributeType::Sleep:
      ailment = S::SLEEP, resistanceIndex = 1;
      return true;
    case AttackAttributeType::Paralysis:
      ailment = S::PARALYSIS, resistanceIndex = 2;
      return true;
    case AttackAttributeType::Confusion:
      ailment = S::CONFUSION, resistanceIndex = 3;
      return true;
    case AttackAttributeType::Fascination:
      ailment = S::FASCINATION, resistanceIndex = 4;
      return true;
    case AttackAttributeType::Death:
      ailment = S::DOWN, resistanceIndex = 5;
      return true;
    default:
      return false;
  }
}

std::optional<WeaponAilment> setAttributeWithWeaponDamage(BattleCharacterBase& target, int attackAttribute,
                                                          int elementAttack, const BattleDraws& draws) {
  WeaponAilment out;
  int index = 0;
  if (!weaponAilmentOf(attackAttribute, out.ailment, index)) return std::nullopt;
  out.roll = draws.Next(100, RandomPurpose::weaponAilment);
  out.resistance = target.ResistanceAilmentStatus[index];
  // In 64 bits: an extreme strength must not overflow the comparison.
  out.takes = static_cast<long long>(elementAttack) - out.roll >= out.resistance;
  // With elementAttack 60 and resistance 20, a roll of 40 still takes hold and 41 does not.
  if (out.takes) {
    out.applied = target.SetStatusAilment(out.ailment);
    if (out.ailment == S::DOWN) target.HitPoint = 0;
  }
  return out;
}

}  // namespace Orvel::Battle
