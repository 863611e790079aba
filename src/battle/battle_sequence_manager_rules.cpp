// The driver's weapon-damage, formula, skill and item operations: each builds the plain
// records of its combatants (or the rule context) and forwards to the rule of the same name,
// drawing from battleRandom with the battle state.
#include "battle/battle_formula.h"
#include "battle/battle_sequence_manager.h"
#include "battle/skill_effect.h"
#include "battle/weapon_damage.h"
#include "data/item.h"
#include "data/skill.h"

namespace Orvel::Battle {

// Joins the battle's combatants to the free rules for damage, formulas, costs, skills and items.
// The stat-based operations pass attacker and target on even when null, while the operations that
// dereference a combatant or record test it first and then do nothing. Skills and items take their
// surroundings from ruleContext(), and the others get a draw record built on the spot. A weapon
// hit leaves its result in three places: the returned damage, a popup added to textInfo, and
// lastSpreadRoll_.
int BattleSequenceManager::CalcAttackWithWeaponDamage(BattleCharacterBase* attacker, BattleCharacterBase* target,
                                                      AttackAttributeType attackAttribute, bool isCritical,
                                                      std::vector<BattleDamageTextInfo>& textInfo) {
  const BattleDraws draws{battleRandom, attacker, static_cast<int>(battleState)};
  // The weapon formula is taken from a dereferenced attacker, so a null attacker has to be sorted
  // out here and gives a null formula.
  const WeaponDamage hit = Battle::CalcAttackWithWeaponDamage(battleStatsOf(attacker), battleStatsOf(target),
                                                              static_cast<int>(attackAttribute), isCritical,
                                                              attacker ? weaponFormulaOf(*attacker) : nullptr, draws);
  textInfo.emplace_back(hit.popupType, target, hit.popupText);
  // Each hit overwrites the roll, so whoever wants it must read it before the next hit is
  // calculated.
  lastSpreadRoll_ = hit.roll;
  return hit.damage;
}

void BattleSequenceManager::setAttributeWithWeaponDamage(BattleCharacterBase* target,
                                                         AttackAttributeType attackAttribute, int elementAttack) {
  if (!target) return;
  // No attacker is known here, so the draws are recorded under the target.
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
  // No random source is handed over, so reading a word takes no draw from battleRandom and the
  // method can be const.
  return Battle::parseBattleNum(word, battleStatsOf(attacker), battleStatsOf(target), attackAttribute);
}

// The larger bound comes first, here and in the rule. The draw is recorded without a combatant.
float BattleSequenceManager::GetRandom(float max, float min) {
  return Battle::GetRandom(max, min, BattleDraws{battleRandom, nullptr, static_cast<int>(battleState)});
}

// Make a new context for each use: the state number is copied as it stands now, and the event host
// is replaced from battle to battle, so a kept context would go stale.
BattleRuleContext BattleSequenceManager::ruleContext() {
  return BattleRuleContext{
      battleRandom, static_cast<int>(battleState), battleViewer.get(), battleEvents.get(), field_.get(), party,
      gameSettings};
}

void BattleSequenceManager::PaySkillCost(BattleCharacterBase* effecter, const Common::Rom::Skill* skill) {
  if (effecter && skill) Battle::PaySkillCost(*effecter, *skill, party);
}

void BattleSequenceManager::EffectSkill(BattleCharacterBase* effecter, const Common::Rom::Skill* skill,
                                        const std::vector<BattleCharacterBase*>& friendEffectTargets,
                                        const std::vector<BattleCharacterBase*>& enemyEffectTargets,
                                        std::vector<BattleDamageTextInfo>& textInfo,
                                        std::vector<RecoveryStatusInfo>& recoveryInfo,
                                        std::vector<BattleCharacterBase*>& friendEffectedCharacters,
                                        std::vector<BattleCharacterBase*>& enemyEffectedCharacters) {
  // Cleared before the null test, so a caller that reuses its lists finds them empty, not holding
  // an earlier action's characters, even when no skill runs. The popup and recovery lists are not
  // cleared here.
  friendEffectedCharacters.clear();
  enemyEffectedCharacters.clear();
  if (!effecter || !skill) return;
  Battle::EffectSkill(*effecter, *skill, friendEffectTargets, enemyEffectTargets, textInfo, recoveryInfo,
                      friendEffectedCharacters, enemyEffectedCharacters, ruleContext());
}

bool BattleSequenceManager::UseItem(const Common::Rom::Item* item, BattleCharacterBase* target,
                                    std::vector<BattleDamageTextInfo>& textInfo,
                                    std::vector<RecoveryStatusInfo>& recoveryInfo) {
  if (!item || !target) return false;
  // Only the effect flag of the rule's result is passed on; false therefore means either a missing
  // item or target, or a use without effect.
  return Battle::UseItem(*item, *target, textInfo, recoveryInfo, ruleContext()).effect;
}

}  // namespace Orvel::Battle
