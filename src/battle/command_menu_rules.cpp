/*
 * Works out which skills and items a hero may pick in battle and whom they can be aimed at. A
 * skill's target kind, or an item by way of its type and skill, is reduced to a target class, and
 * the class is then turned into a list of combatants. The entry tests read the HP, MP, inventory
 * and other heroes' picks of the moment, so their results go stale once any of these change.
 */
#include "battle/command_menu_rules.h"

#include "battle/battle_sequence_manager.h"
#include "data/catalog.h"
#include "data/item.h"
#include "data/rom_hero.h"

namespace Orvel::Battle {

using Common::Rom::ItemType;
using Common::Rom::TargetType;

// Only the part of the target that must be picked counts: SELF_ENEMY_ONE still asks for one
// monster, and PARTY_ONE_ENEMY_ALL for one hero.
TargetClass targetClassOf(TargetType target) {
  switch (target) {
    case TargetType::ENEMY_ONE:
    case TargetType::SELF_ENEMY_ONE:
    case TargetType::PARTY_ALL_ENEMY_ONE:
    case TargetType::OTHERS_ENEMY_ONE:
      return TargetClass::OneMonster;
    case TargetType::PARTY_ONE:
    case TargetType::PARTY_ONE_ENEMY_ALL:
      return TargetClass::OneHero;
    default:
      return TargetClass::NoChoice;
  }
}

TargetClass itemTargetClass(const Common::Catalog* catalog, const Common::Rom::Item& item) {
  if (item.type == ItemType::EXPENDABLE) return TargetClass::OneHero;
  if (item.type == ItemType::EXPENDABLE_WITH_SKILL && item.expendableWithSkill && catalog)
    if (const auto* skill = catalog->getItemFromGuid<Common::Rom::Skill>(item.expendableWithSkill->skill))
      return targetClassOf(skill->option.target);
  return TargetClass::NoChoice;
}

std::vector<BattleCharacterBase*> targetCandidates(const BattleSequenceManager& driver, TargetClass targetClass) {
  std::vector<BattleCharacterBase*> out;
  if (targetClass == TargetClass::OneMonster) {
    for (BattleEnemyData* m : driver.enemyMonsterData)
      if (m->HitPoint > 0) out.push_back(m);
  } else if (targetClass == TargetClass::OneHero) {
    out.assign(driver.playerData.begin(), driver.playerData.end());
  }
  return out;
}

bool isSkillEntryEnabled(const BattleSequenceManager& driver, const BattlePlayerData& hero,
                         const Common::Rom::Skill& skill) {
  // The HP test is strict and the MP test is not: with 10 of each, a cost of 10 HP disables the
  // skill while a cost of 10 MP does not. Paying HP can therefore never use up the last of it.
  return skill.option.availableInBattle && skill.option.consumptionHitpoint < hero.HitPoint &&
         skill.option.consumptionMagicpoint <= hero.MagicPoint && driver.isQualifiedSkillCostItem(&hero, &skill);
}

std::vector<UsableItemEntry> usableItemEntries(const BattleSequenceManager& driver, const BattlePlayerData& hero) {
  std::vector<UsableItemEntry> out;
  if (!driver.party) return out;
  // Without a hero record no item is ruled out by the hero's own list.
  const Common::Rom::Hero* rom = hero.player ? hero.player->rom : nullptr;
  auto take = [&](ItemType type) {
    for (const auto& stack : driver.party->items) {
      const Common::Rom::Item* item = stack.item;
      if (!item || item->type != type) continue;
      const bool inBattle = type == ItemType::EXPENDABLE
                                ? item->expendable && item->expendable->availableInBattle
                                : item->expendableWithSkill && item->expendableWithSkill->availableInBattle;
      if (!inBattle || (rom && !rom->availableItemsList.allows(item->guId))) continue;
      UsableItemEntry entry{stack, stack.num, false};
      // The hero's own earlier pick is left out, since it is being chosen again. A stack of 3 that
      // two others picked from shows 1 and stays enabled; a stack of 2 shows 0 and is listed but
      // disabled.
      for (const BattlePlayerData* other : driver.playerData)
        if (other != &hero && other->selectedBattleCommandType == BattleCommandType::Item &&
            other->selectedItem.item == item)
          --entry.shown;
      entry.enabled = entry.shown >= 1;
      out.push_back(entry);
    }
  };
  take(ItemType::EXPENDABLE);
  take(ItemType::EXPENDABLE_WITH_SKILL);
  return out;
}

bool BattleSequenceManager::isQualifiedSkillCostItem(const BattleCharacterBase* user,
                                                     const Common::Rom::Skill* skill) const {
  // Only heroes pay with items, so any other user passes.
  if (!skill || !dynamic_cast<const BattlePlayerData*>(user)) return true;
  return !party || party->isOKToConsumptionItem(skill->option.consumptionItem, skill->option.consumptionItemAmount);
}

}  // namespace Orvel::Battle
