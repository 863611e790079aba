// The driver's weapon-damage and formula operations: each builds the plain records of its
// combatants and forwards to the rule of the same name, drawing from battleRandom with the
// battle state.
#include "battle/battle_formula.h"
#include "battle/battle_sequence_manager.h"
#include "battle/weapon_damage.h"

namespace Orvel::Battle {

int BattleSequenceManager::CalcAttackWithWeaponDamage(BattleCharacterBase* attacker, BattleCharacterBase* target,
                                                      AttackAttributeType attackAttribute, bool isCritical,
                                                      std::vector<BattleDamageTextInfo>& textInfo) {
  const BattleDraws draws{battleRandom, attacker, static_cast<int>(battleState)};
  const WeaponDamage hit = Battle::CalcAttackWithWeaponDamage(battleStatsOf(attacker), battleStatsOf(target),
                                                              static_cast<int>(attackAttribute), isCritical,
                                                              attacker ? weaponFormulaOf(*attacker) : nullptr, draws);
  textInfo.emplace_back(hit.popupType, target, hit.popupText);
  lastSpreadRoll_ = hit.roll;
  return hit.damage;
}

void BattleSequenceManager::setAttributeWithWeaponDamage(BattleCharacterBase* target,
                                                         AttackAttributeType attackAttribute, int elementAttack) {
  if (!target) return;
  const BattleDraws draws{battleRandom, target, static_cast<int>(battleState)};
  Battle::setAttributeWithWeaponDamage(*target, static_cast<int>(attackAttribute), elementAttack, draws);
}

float BattleSequenceManager::EvalFormula(const std::string& formula, BattleCharacterBase* attacker,
                                         BattleCharacterBase* target, int attackAttribute) {
  const BattleDraws draws{battleRandom, attacker, static_cast<int>(battleState)};
  return Battle::EvalFormula(formula, battleStatsOf(attacker), battleStatsOf(target), attackAttribute, draws);
}

float BattleSequenceManager::CalcRPN(const std::vector<std::string>& words, BattleCharacterBase* attacker,
                                     BattleCharacterBase* target, int attackAttribute) {
  const BattleDraws draws{battleRandom, attacker, static_cast<int>(battleState)};
  return Battle::CalcRPN(words, battleStatsOf(attacker), battleStatsOf(target), attackAttribute, draws);
}

float BattleSequenceManager::parseBattleNum(const std::string& word, BattleCharacterBase* attacker,
                                            BattleCharacterBase* target, int attackAttribute) const {
  return Battle::parseBattleNum(word, battleStatsOf(attacker), battleStatsOf(target), attackAttribute);
}

float BattleSequenceManager::GetRandom(float max, float min) {
  return Battle::GetRandom(max, min, BattleDraws{battleRandom, nullptr, static_cast<int>(battleState)});
}

}  // namespace Orvel::Battle
