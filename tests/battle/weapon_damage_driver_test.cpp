// The driver's weapon-damage and formula operations: the records come from its combatants,
// the draws from battleRandom, recorded with the state and the combatant.
#include "battle/battle_formula.h"
#include "battle_fixture.h"

namespace battle_test {
namespace {

using Battle::RandomPurpose;
using TextType = Battle::BattleDamageTextInfo::TextType;

// Calls the driver's damage, ailment and formula operations directly on one hero and one monster
// of a started battle. The records must be complete before makeDriver and start, since the
// combatants are fetched from the driver afterwards. Forced values in battleRandom make the
// results exact, while watcher collects each draw for checking at the end.
class DriverRules : public BattleTest {};

// The hero's blow is 10 x 2 - 4 = 16; the monster's critical 13.5 is cut to 13. Spread draws are
// recorded under the attacker, the ailment draw under its target, the monster. Attribute A must
// add no draw, so the count stays at 3; it is checked before GetRandom is called. That call takes
// the upper bound first: 0.5 between 2 and 4 gives 3. CalcRPN accepts a null target here because
// its tokens name only a. The enhancement, made with a duration of 1, is gone after one update.
TEST_F(DriverRules, WeaponHitAilmentAndFormulasOverTheCombatants) {
  auto& blade = add<Common::Rom::Item>("Blade");
  blade.weapon = std::make_unique<Common::Rom::Item::Weapon>();
  blade.weapon->formula = "a.atk*2-b.def";
  Common::GameData::Hero& member = addMember(addHeroRecord("Cole"));  // power 10: Attack 10
  member.equipments[0] = &blade;
  auto& imp = addMonster("Imp", 30);
  imp.attack = 6;
  imp.defense = 4;
  imp.attackFormula = "a.atk+b.lv*3";
  makeDriver();
  start({imp.guId});
  Battle::BattlePlayerData* hero = driver->playerData.at(0);
  Battle::BattleEnemyData* monster = driver->enemyMonsterData.at(0);
  ASSERT_EQ(hero->Attack(), 10);

  driver->battleRandom.force(0.5);
  std::vector<Battle::BattleDamageTextInfo> popups;
  EXPECT_EQ(driver->CalcAttackWithWeaponDamage(hero, monster, Battle::AttackAttributeType::None, false, popups), 16);
  driver->battleRandom.force(0);
  EXPECT_EQ(driver->CalcAttackWithWeaponDamage(monster, hero, Battle::AttackAttributeType::None, true, popups), 13)
      << "(6 + 1 x 3) x 1.5 = 13.5";
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0].type, TextType::HitPointDamage);
  EXPECT_EQ(popups[0].text, "16");
  EXPECT_EQ(popups[0].targetCharacter, monster);
  EXPECT_EQ(popups[1].type, TextType::CriticalDamage);
  EXPECT_EQ(popups[1].targetCharacter, hero);

  monster->ResistanceAilmentStatus[0] = 0;
  driver->battleRandom.force(20);
  driver->setAttributeWithWeaponDamage(monster, Battle::AttackAttributeType::Poison, 20);
  EXPECT_EQ(monster->Status, Common::GameData::Hero::StatusAilments::POISON);
  driver->setAttributeWithWeaponDamage(monster, Battle::AttackAttributeType::A, 20);  // no draw

  ASSERT_EQ(watcher.draws.size(), 3u);
  const int state = static_cast<int>(driver->GetBattleState());
  const RandomPurpose purposes[] = {RandomPurpose::spread, RandomPurpose::spread, RandomPurpose::weaponAilment};
  const Battle::BattleCharacterBase* who[] = {hero, monster, monster};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(watcher.draws[i].purpose, purposes[i]) << i;
    EXPECT_EQ(watcher.draws[i].who, who[i]) << i;
    EXPECT_EQ(watcher.draws[i].state, state) << i;
  }

  EXPECT_EQ(driver->EvalFormula("a.lv+b.def", hero, monster, 0), 5);
  EXPECT_EQ(driver->parseBattleNum("b.hp", hero, monster, 0), 30);
  EXPECT_EQ(driver->CalcRPN({"a.atk", "2", "*"}, hero, nullptr, 0), 20);
  driver->battleRandom.force(0.5);
  EXPECT_EQ(driver->GetRandom(4, 2), 3);
  hero->attackEnhanceEffects = {Battle::EnhanceEffect(30, 1, 1.0f)};
  driver->UpdateEnhanceEffect(hero->attackEnhanceEffects);
  EXPECT_TRUE(hero->attackEnhanceEffects.empty());
}

}  // namespace
}  // namespace battle_test
