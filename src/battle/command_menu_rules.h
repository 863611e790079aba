#pragma once
// The command menu's rules, shared by the menu and by the tape's command source: which
// skill entries are enabled, which item stacks a hero may use (and the count shown), and
// which combatants a skill or item may be aimed at.
#include <vector>

#include "data/party.h"
#include "data/skill.h"

namespace Orvel::Common {
class Catalog;
namespace Rom {
class Item;
}
}  // namespace Orvel::Common

namespace Orvel::Battle {

class BattleCharacterBase;
class BattlePlayerData;
class BattleSequenceManager;

// The three target classes of a skill's target kind.
enum class TargetClass { OneMonster, OneHero, NoChoice };
TargetClass targetClassOf(Common::Rom::TargetType target);

// The class of what an item aims at: one hero for a plain consumable, its skill's class for
// a skill item, no choice otherwise (and for a skill item whose skill is missing).
TargetClass itemTargetClass(const Common::Catalog* catalog, const Common::Rom::Item& item);

// The candidates of a class: the monsters with HP above 0, or every hero (knocked out too),
// in list order; none for no choice.
std::vector<BattleCharacterBase*> targetCandidates(const BattleSequenceManager& driver, TargetClass targetClass);

// A skill entry of the hero's list is enabled when the skill is available in battle, its HP
// cost is below the hero's HP, its MP cost at most the hero's MP, and the hero holds the
// items it costs (tested last).
bool isSkillEntryEnabled(const BattleSequenceManager& driver, const BattlePlayerData& hero,
                         const Common::Rom::Skill& skill);

// One entry of the item list: a copy of the stack, the count shown (the stack's less what
// the other heroes picked this turn) and whether it may be chosen.
struct UsableItemEntry {
  Common::GameData::Party::ItemStack stack;
  int shown = 0;
  bool enabled = false;
};
// The stacks the hero may use in battle: plain consumables first, then skill items, each in
// inventory order.
std::vector<UsableItemEntry> usableItemEntries(const BattleSequenceManager& driver, const BattlePlayerData& hero);

}  // namespace Orvel::Battle
