#pragma once
// A combatant: a hero of the party (BattlePlayerData) or a monster (BattleEnemyData). It
// carries the battle copy of its stats, its HP, MP and ailments, its chosen command and
// targets, its timed buffs, its resistances and the display state the views read and write.
// Derived stats are computed on every read.
//
// Ownership: the driver owns every combatant of a battle. A combatant owns its lists, tweens,
// effect drawers and the image references it took; it refers to (and does not own) the
// hero's play state, the records and the other combatants in its lists.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_types.h"
#include "battle/enhance_effect.h"
#include "data/game_data_hero.h"
#include "data/guid.h"
#include "data/party.h"
#include "services/effect_drawer.h"
#include "xna/vector2.h"

namespace Orvel::Common::Rom {
class BattleCommand;
class Skill;
}  // namespace Orvel::Common::Rom

namespace Orvel::Battle {

using StatusAilments = Common::GameData::Hero::StatusAilments;

enum class ReactionType { None = 0, Damage = 1, Heal = 2 };

enum class AttackAttributeType {
  None = 0,
  A = 1,
  B = 2,
  C = 3,
  D = 4,
  E = 5,
  F = 6,
  Poison = 7,
  Sleep = 8,
  Paralysis = 9,
  Death = 10,
  Confusion = 11,
  Fascination = 12,
};

enum class AttributeToleranceType { Normal = 0, Strong = 1, Weak = 2, Absorb = 3, Invalid = 4 };

enum class StatusAilmentIndex { Poison = 0, Sleep = 1, Paralysis = 2, Confusion = 3, Fascination = 4, Down = 5 };

class BattleCharacterBase {
 public:
  static constexpr int ATTRIBUTE_COUNT = 7;
  static constexpr int AILMENT_COUNT = 6;
  using EffectDrawerList = std::vector<std::unique_ptr<Engine::EffectDrawer>>;
  // The presentation hook of the 3D view: (combatant, own action, start).
  using ActionHandler = std::function<void(BattleCharacterBase*, bool, bool)>;

  BattleCharacterBase() = default;
  virtual ~BattleCharacterBase() = default;
  BattleCharacterBase(const BattleCharacterBase&) = delete;
  BattleCharacterBase& operator=(const BattleCharacterBase&) = delete;

  // ---- derived values ----
  int MaxHitPoint() const { return MaxHitPointBase + MaxHitPointEnhance; }
  int MaxMagicPoint() const { return MaxMagicPointBase + MaxMagicPointEnhance; }
  // Fractions, 1.0 when full; 0 for a maximum of 0 or less (a maximum MP of 0 is common).
  float HitPointParcent() const;
  float MagicPointParcent() const;
  float getChargeState() const;
  int Attack() const;
  int Defense() const;
  int Power() const;
  int Magic() const;
  int Speed() const;
  int Dexterity() const;
  int Evation() const;
  float DamageRate() const;

  // ---- resistances, attribute index 0 (none) to 6 ----
  int ResistanceAttackAttribute(int attributeIndex) const;
  float ResistanceAttackAttributeParcent(int attributeIndex) const;
  AttributeToleranceType AttackAttributeTolerance(int attributeIndex) const;

  // ---- ailments ----
  bool SetStatusAilment(std::int32_t setStatusAilment);
  void RecoveryStatusAilment(std::int32_t recoveryStatusAilment);

  // ---- virtual operations, in slot order ----
  virtual void Update() = 0;
  virtual std::string getDigest() const;
  virtual void ExecuteCommandStart();
  virtual void ExecuteCommandEnd();
  virtual void CommandReactionStart();
  virtual bool isMovableToForward() const { return true; }
  virtual void CommandReactionEnd();

  // Unique for the whole run: what the target cursor's memory is keyed by, so that a new
  // combatant never takes over a freed one's entry.
  const std::uint64_t Serial = nextSerial();

  // ---- fields, in declaration order ----
  int UniqueID = 0;
  int ExecuteCommandTurnCount = 1;
  BattleCommandType selectedBattleCommandType = BattleCommandType::Undecided;
  const Common::Rom::BattleCommand* selectedBattleCommand = nullptr;
  std::vector<BattleCharacterBase*> targetCharacter;
  std::vector<BattleCharacterBase*> commandFriendEffectCharacters;
  std::vector<BattleCharacterBase*> commandEnemyEffectCharacters;
  std::vector<BattleCharacterBase*> friendPartyMember;
  std::vector<BattleCharacterBase*> enemyPartyMember;
  std::vector<BattleCharacterBase*> commandTargetList;
  std::vector<const Common::Rom::Skill*> useableSkillList;
  // Copies of the party's stacks (item and count): the party's own move as the inventory
  // changes.
  std::vector<Common::GameData::Party::ItemStack> haveItemList;
  const Common::Rom::Skill* selectedSkill = nullptr;
  Common::GameData::Party::ItemStack selectedItem;  // item null: none
  int EscapeSuccessBaseParcent = 0;
  std::string EscapeSuccessMessage;
  int HitPoint = 0;
  int MagicPoint = 0;
  int MaxHitPointBase = 0;
  int MaxMagicPointBase = 0;
  int MaxHitPointEnhance = 0;
  int MaxMagicPointEnhance = 0;
  int ElementAttack = 0;
  int AttackBase = 0;
  int DefenseBase = 0;
  int PowerBase = 0;
  int VitalityBase = 0;
  int MagicBase = 0;
  int SpeedBase = 0;
  int DexterityBase = 0;
  int EvationBase = 0;
  int Critical = 0;
  std::vector<EnhanceEffect> attackEnhanceEffects;
  std::vector<EnhanceEffect> guardEnhanceEffects;
  int PowerEnhancement = 0;
  int VitalityEnhancement = 0;
  int MagicEnhancement = 0;
  int SpeedEnhancement = 0;
  int DexterityEnhancement = 0;
  int EvationEnhancement = 0;
  EffectDrawerList positiveEffectDrawers;
  EffectDrawerList negativeEffectDrawers;
  EffectDrawerList statusEffectDrawers;
  int positiveEffectIndex = 0;
  int negativeEffectIndex = 0;
  int statusEffectIndex = 0;
  AttackAttributeType AttackAttribute = AttackAttributeType::None;
  std::array<int, ATTRIBUTE_COUNT> ResistanceAttackAttributeEnhance{};
  std::array<int, ATTRIBUTE_COUNT> ResistanceAttackAttributeBase{};
  std::array<int, AILMENT_COUNT> ResistanceAilmentStatus{};
  std::int32_t Status = StatusAilments::NONE;
  int PoisonDamegePercent = 0;
  Common::Guid AttackEffect;
  xna::Vector2 EffectPosition;
  xna::Vector2 DamageTextPosition;
  ReactionType CommandReactionType = ReactionType::None;
  std::string Name;
  bool IsSelect = false;
  ActionHandler actionHandler;
  float imageAlpha = 1;

  // Finalizes the effect drawers of the three lists (the disposal of a combatant).
  void finalizeEffectDrawers();

 private:
  static std::uint64_t nextSerial();
};

}  // namespace Orvel::Battle
