/*
 * Fills a monster combatant from its data record and runs the colour flash that marks the start of
 * its command.
 */
#include "battle/battle_enemy_data.h"

#include "data/rom_monster.h"

namespace Orvel::Battle {

// Does not set the monster pointer, which isMovableToForward() reads.
void BattleEnemyData::SetParameters(const Common::Rom::Monster& m) {
  // Current and maximum values come from the same field, so the monster starts with full points.
  HitPoint = MaxHitPointBase = m.hitpoint;
  MagicPoint = MaxMagicPointBase = m.magicpoint;
  ElementAttack = 0;
  AttackBase = m.attack;
  DefenseBase = m.defense;
  MagicBase = m.magic;
  SpeedBase = m.speed;
  EvationBase = m.evasion;
  DexterityBase = m.dexterity;
  Critical = 0;
  AttackAttribute = AttackAttributeType::None;
  // Slot 0 is fixed at 0; the record's A to F values take slots 1 to 6.
  ResistanceAttackAttributeBase = {
      0, m.attrADefense, m.attrBDefense, m.attrCDefense, m.attrDDefense, m.attrEDefense, m.attrFDefense};
  ResistanceAilmentStatus = {m.poisonResistant,    m.sleepResistant,       m.paralysisResistant,
                             m.confusionResistant, m.fascinationResistant, m.deathResistant};
  PoisonDamegePercent = m.poisonDamegePercent;
  AttackEffect = m.attackEffect;
  Name = m.name;
}

void BattleEnemyData::Update() {
  if (commandEffectColor.IsPlayTween) commandEffectColor.Update();
}

void BattleEnemyData::ExecuteCommandStart() {
  commandEffectColor.Begin(xna::Color(255, 255, 255, 0), xna::Color(255, 255, 255, 255), 4, 4,
                           Engine::TweenStyle::PingPong);
  BattleCharacterBase::ExecuteCommandStart();
}

bool BattleEnemyData::isMovableToForward() const { return monster && monster->moveForward; }

}  // namespace Orvel::Battle
