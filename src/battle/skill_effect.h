#pragma once
// Skills and consumable items in battle: the effect of a skill on its two target lists, the
// payment of its costs, and one item used on one target. The rules are functions over the
// combatants and a small context, so they can be called without a driver; the driver's
// operations of the same names build the context from the battle.
//
// Arithmetic: a percentage term is (percent / 100) x base in single precision, truncated on
// its own and saturated into an int; the terms are summed in 64 bits and the amount is
// clamped to -99999..99999 before it is applied. Every combatant the rules touch ends with
// HP and MP inside [0, its maxima].
#include <cstdint>
#include <optional>
#include <vector>

#include "battle/battle_character_base.h"
#include "battle/battle_damage_text_info.h"
#include "battle/battle_random.h"
#include "battle/recovery_status_info.h"
#include "data/guid.h"

namespace Orvel::Common {
namespace GameData {
class Party;
}
namespace Rom {
class GameSettings;
class Item;
class Skill;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Battle {

class BattleEventHost;
class BattleField;
class BattleViewer;

// What the skill and item rules reach besides the combatants; any pointer may be null (that
// part is then left out: no fade-in, no common event, no item cost, an empty miss text).
struct BattleRuleContext {
  BattleRandom& random;
  int state = 0;  // the battle state the draws are recorded with
  BattleViewer* viewer = nullptr;
  BattleEventHost* events = nullptr;
  BattleField* field = nullptr;
  Common::GameData::Party* party = nullptr;
  const Common::Rom::GameSettings* gameSettings = nullptr;
};

// One ailment roll of an enemy-side skill.
struct SkillAilmentRoll {
  std::int32_t ailment = 0;  // the ailment bit (DOWN for death)
  int roll = 0;              // Next(100)
  int resistance = 0;
  bool resisted = false;  // resistance > roll
  bool took = false;      // not resisted and accepted (death always takes)
};

// An enhancement a skill or an item set: its name ("power", ..., "evation", "maxHp",
// "maxMp", "attrA" ... "attrF") and the value it now holds.
struct EnhancementTaken {
  const char* stat = "";
  int value = 0;
};

// What a skill did to one target.
struct SkillTargetEffect {
  BattleCharacterBase* target = nullptr;
  bool enemySide = false;
  bool eligible = true;  // friend side: the HP and MP parts may touch it
  int hitRoll = -1;      // enemy side: the Next(100); -1 on the friend side
  bool hit = true;       // enemy side: hitRoll < hitRate
  std::vector<SkillAilmentRoll> ailments;
  std::optional<int> hp;  // the HP part's amount when it ran (friend: added; enemy: taken)
  std::optional<int> mp;  // the MP part's likewise
  // Friend side: a raise withheld from a fallen target that the skill does not revive.
  bool hpWithheld = false;
  std::vector<std::int32_t> cured;
  bool revived = false;
  std::vector<EnhancementTaken> enhancements;
  bool missed = false;  // a miss or a resisted ailment (the miss popup)
  bool affected = false;
  ReactionType reaction = ReactionType::None;
  // The popups and recoveries this target added: [begin, end) of the caller's lists.
  std::size_t popupBegin = 0, popupEnd = 0;
  std::size_t recoveryBegin = 0, recoveryEnd = 0;
};

// What one call of EffectSkill did.
struct SkillEffectResult {
  std::vector<SkillTargetEffect> targets;  // friend targets first, in array order
  std::int64_t hpDamageTotal = 0;
  std::int64_t mpDamageTotal = 0;
  int drainHp = 0;  // what the user gained by drain
  int drainMp = 0;
  bool selfDestruct = false;
  Common::Guid commonExec;  // the common event started; empty: none
  std::size_t userPopupBegin = 0, userPopupEnd = 0;
};

// Applies the skill: friend targets, then enemy targets, then the drain, self-destruction,
// the user's clamp and the common event. friendEffected and enemyEffected receive the
// targets the skill affected, in target order. Draws: per enemy target the hit roll
// ("skillHit"), then its ailment rolls ("skillAilment"), both for the target, then the HP
// formula's draws (for the user); the friend targets' formulas draw first.
SkillEffectResult EffectSkill(BattleCharacterBase& effecter, const Common::Rom::Skill& skill,
                              const std::vector<BattleCharacterBase*>& friendEffectTargets,
                              const std::vector<BattleCharacterBase*>& enemyEffectTargets,
                              std::vector<BattleDamageTextInfo>& textInfo,
                              std::vector<RecoveryStatusInfo>& recoveryStatusInfo,
                              std::vector<BattleCharacterBase*>& friendEffected,
                              std::vector<BattleCharacterBase*>& enemyEffected, const BattleRuleContext& context);

// Deducts the HP and MP costs that are above 0 and, for a hero, the item cost from the
// party. Nothing is clamped here.
void PaySkillCost(BattleCharacterBase& effecter, const Common::Rom::Skill& skill, Common::GameData::Party* party);

// What one consumable item did to one target.
struct ItemUseResult {
  bool applicable = false;  // (the target was fallen) == recoveryDown
  int hp = 0;               // the HP and MP recovered (0: none)
  int mp = 0;
  std::vector<EnhancementTaken> enhancements;
  std::vector<std::int32_t> cured;
  bool revived = false;
  bool commonExec = false;  // its common event was started
  bool effect = false;      // what UseItem returns
};

// Uses a consumable item on one target; effect tells whether one unit is to be consumed.
ItemUseResult UseItem(const Common::Rom::Item& item, BattleCharacterBase& target,
                      std::vector<BattleDamageTextInfo>& textInfo, std::vector<RecoveryStatusInfo>& recoveryStatusInfo,
                      const BattleRuleContext& context);

// (percent / 100) x base in single precision, truncated toward zero and saturated into an int.
int percentTerm(int percent, int base);

}  // namespace Orvel::Battle
