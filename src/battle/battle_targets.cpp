// Who an action reaches: the target list stored when a command is confirmed, the new target
// drawn just before the action when the stored one no longer fits, and the two target
// lists a skill works on as it runs. Lists are built fresh from the party lists, in their
// order; a null entry (the cursor held no choice) counts as having left the battle.
#include <algorithm>

#include "battle/battle_sequence_manager.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/item.h"
#include "data/skill.h"

namespace Orvel::Battle {

namespace {

using Common::Rom::ItemType;
using Common::Rom::Skill;
using Common::Rom::TargetType;

// Goes by Status, while alive goes by HitPoint; the target rules below choose between the two on
// purpose of their own, so they are not interchangeable. Neither accepts null.
bool fallen(const BattleCharacterBase* c) { return c->Status == StatusAilments::DOWN; }
bool alive(const BattleCharacterBase* c) { return c->HitPoint > 0; }

// A skill without a friend effect counts as one that does not touch the fallen.
bool friendDown(const Skill& skill) { return skill.friendEffect && skill.friendEffect->down; }
// A revival: aimed at fallen members only.
bool revives(const Skill& skill) { return friendDown(skill) && skill.option.onlyForDown; }

// Kinds whose opposing half is one chosen character. That choice can go stale between confirmation
// and action, so these kinds are checked and redrawn; whole-side lists are not.
bool isOneOpposing(TargetType t) {
  return t == TargetType::ENEMY_ONE || t == TargetType::SELF_ENEMY_ONE || t == TargetType::PARTY_ALL_ENEMY_ONE ||
         t == TargetType::OTHERS_ENEMY_ONE;
}
bool isOneOwnSide(TargetType t) { return t == TargetType::PARTY_ONE || t == TargetType::PARTY_ONE_ENEMY_ALL; }

// Drops null entries before asking keep, so the predicates passed in may read the character
// directly. The order of side is kept, which matters to pickOne because it draws by index.
template <class Pred>
std::vector<BattleCharacterBase*> members(const std::vector<BattleCharacterBase*>& side, Pred keep) {
  std::vector<BattleCharacterBase*> out;
  for (BattleCharacterBase* c : side)
    if (c && keep(c)) out.push_back(c);
  return out;
}

}  // namespace

// Finds the skill behind the selected command: the chosen skill itself, the one a SameSkillEffect
// command refers to, or the one an EXPENDABLE_WITH_SKILL item carries. The last two need the
// catalog. Null means that the command has no skill to work with, and callers must test for it;
// character itself must not be null.
const Common::Rom::Skill* BattleSequenceManager::commandSkill(const BattleCharacterBase* character) const {
  switch (character->selectedBattleCommandType) {
    case BattleCommandType::Skill:
      return character->selectedSkill;
    case BattleCommandType::SameSkillEffect:
      return character->selectedBattleCommand && catalog
                 ? catalog->getItemFromGuid<Skill>(character->selectedBattleCommand->refGuid)
                 : nullptr;
    case BattleCommandType::Item: {
      const Common::Rom::Item* item = character->selectedItem.item;
      return item && item->type == ItemType::EXPENDABLE_WITH_SKILL && item->expendableWithSkill && catalog
                 ? catalog->getItemFromGuid<Skill>(item->expendableWithSkill->skill)
                 : nullptr;
    }
    default:
      return nullptr;
  }
}

// Draws one member of pool, or gives null when there is none. For a re-target it also records the
// pool and the drawn index in lastReTarget_, where -1 means that no draw took place; draws for
// other purposes leave that record alone. With three candidates Next must answer 0, 1 or 2, as the
// result indexes the pool unchecked.
BattleCharacterBase* BattleSequenceManager::pickOne(const std::vector<BattleCharacterBase*>& pool,
                                                    RandomPurpose purpose, const BattleCharacterBase* who) {
  if (purpose == RandomPurpose::retarget) {
    lastReTarget_.candidates = pool;
    lastReTarget_.draw = -1;
  }
  // An empty set draws nothing.
  if (pool.empty()) return nullptr;
  const int index = Next(static_cast<int>(pool.size()), purpose, who);
  if (purpose == RandomPurpose::retarget) lastReTarget_.draw = index;
  return pool[static_cast<std::size_t>(index)];
}

std::vector<BattleCharacterBase*> BattleSequenceManager::skillTargetsAtConfirmation(BattleCharacterBase* character,
                                                                                    const Skill& skill) {
  // The cursor's choice, none included: an empty choice is re-targeted before the action.
  auto cursor = [this]() -> std::vector<BattleCharacterBase*> {
    // This is a list with one entry, possibly null, and not an empty list. The difference matters:
    // for a skill, IsNeedReTarget tests the entries, so a null one asks for a new target while an
    // empty list would not.
    return {battleViewer ? battleViewer->commandTargetSelector.CurrentSelectCharacter() : nullptr};
  };
  // Only a revival keeps fallen members in the party lists made here; other skills store those
  // with hit points left.
  const bool everyone = revives(skill);
  switch (skill.option.target) {
    case TargetType::PARTY_ONE:
    case TargetType::ENEMY_ONE:
    case TargetType::SELF_ENEMY_ONE:
    case TargetType::PARTY_ONE_ENEMY_ALL:
    case TargetType::PARTY_ALL_ENEMY_ONE:
    case TargetType::OTHERS_ENEMY_ONE:
      return cursor();
    case TargetType::PARTY_ALL:
      return members(character->friendPartyMember, [everyone](auto* c) { return everyone || alive(c); });
    case TargetType::ENEMY_ALL:
      return members(character->enemyPartyMember, alive);
    case TargetType::SELF:
      return {character};
    case TargetType::OTHERS:
      return members(character->friendPartyMember,
                     [character, everyone](auto* c) { return c != character && (everyone || alive(c)); });
    // ALL, SELF_ENEMY_ALL and OTHERS_ALL end here with nothing stored, because GetSkillTarget
    // builds both of their lists from the parties when the skill runs.
    default:
      return {};
  }
}

// Builds the list for the confirmed command without changing the character; a confused or
// fascinated attacker costs one random draw. A result without a usable target can still be
// replaced later by CheckAndDoReTarget, depending on the command.
std::vector<BattleCharacterBase*> BattleSequenceManager::GetTargetCharacters(BattleCharacterBase* character) {
  if (!character) return {};
  switch (character->selectedBattleCommandType) {
    case BattleCommandType::Attack:
    case BattleCommandType::Critical: {
      const bool fascinated = character->Status == StatusAilments::FASCINATION;
      if (fascinated || character->Status == StatusAilments::CONFUSION) {
        // A fascinated attacker is drawn to a foe, a confused one to its own side (itself
        // included). The action's own draw decides whom it hits; this one names the target
        // of the re-target check and of the message.
        BattleCharacterBase* pick = pickOne(
            members(fascinated ? character->enemyPartyMember : character->friendPartyMember,
                    [](auto* c) { return !fallen(c); }),
            RandomPurpose::confirmTarget, character);
        // For an attack an empty list is enough to make IsNeedReTarget ask for a new draw.
        if (!pick) return {};
        return {pick};
      }
      return {battleViewer ? battleViewer->commandTargetSelector.CurrentSelectCharacter() : nullptr};
    }
    case BattleCommandType::Charge:
    case BattleCommandType::Guard:
      return {character};
    case BattleCommandType::Skill:
    case BattleCommandType::SameSkillEffect: {
      // A command naming no skill is an action without targets.
      const Skill* skill = commandSkill(character);
      return skill ? skillTargetsAtConfirmation(character, *skill) : std::vector<BattleCharacterBase*>{};
    }
    case BattleCommandType::Item: {
      const Common::Rom::Item* item = character->selectedItem.item;
      if (!item) return {};
      if (item->type == ItemType::EXPENDABLE)
        return {battleViewer ? battleViewer->commandTargetSelector.CurrentSelectCharacter() : nullptr};
      // An item's skill of kind OTHERS_ENEMY_ONE keeps the cursor's choice like the skill
      // itself: the menu asked the player for a monster.
      const Skill* skill = commandSkill(character);
      return skill ? skillTargetsAtConfirmation(character, *skill) : std::vector<BattleCharacterBase*>{};
    }
    default:
      return {};
  }
}

// True for null and for a character in neither of the two battle lists. Callers test this before
// fallen, since fallen reads the character and would break on a null entry.
bool BattleSequenceManager::IsNotActiveTarget(const BattleCharacterBase* target) const {
  if (!target) return true;
  return std::find(playerData.begin(), playerData.end(), target) == playerData.end() &&
         std::find(enemyMonsterData.begin(), enemyMonsterData.end(), target) == enemyMonsterData.end();
}

// Tells whether the stored targets no longer fit the command. Only attacks, plain expendable items
// and skills with one chosen target can answer true; guarding, charging and whole-side skills keep
// what they have.
bool BattleSequenceManager::IsNeedReTarget(const BattleCharacterBase* character) const {
  if (!character) return false;
  const auto& list = character->targetCharacter;
  auto any = [&list](auto test) { return std::any_of(list.begin(), list.end(), test); };
  auto leftOrFallen = [this](const BattleCharacterBase* t) { return IsNotActiveTarget(t) || fallen(t); };
  // Builds a test for targets in the wrong state. With down true a standing target fails, as when
  // someone else has already raised the hero; with down false a fallen one fails.
  auto leftOrDownIsNot = [this](bool down) {
    return [this, down](const BattleCharacterBase* t) { return IsNotActiveTarget(t) || fallen(t) != down; };
  };
  switch (character->selectedBattleCommandType) {
    case BattleCommandType::Attack:
    case BattleCommandType::Critical:
      // The empty test is needed here because any is false for an empty list, and a confused or
      // fascinated attacker may have found nobody at confirmation.
      return list.empty() || any(leftOrFallen);
    case BattleCommandType::Skill:
    case BattleCommandType::SameSkillEffect: {
      const Skill* skill = commandSkill(character);
      if (!skill) return false;
      const TargetType kind = skill->option.target;
      if (isOneOpposing(kind)) return any(leftOrFallen);
      // Unless the skill is onlyForDown, a fallen target is kept, and only a missing one is
      // replaced. The same skill carried by an item is stricter: there the target's state must
      // match friendDown in either case.
      if (isOneOwnSide(kind))
        return any([&](const BattleCharacterBase* t) {
          return IsNotActiveTarget(t) || (skill->option.onlyForDown && fallen(t) != friendDown(*skill));
        });
      return false;
    }
    case BattleCommandType::Item: {
      const Common::Rom::Item* item = character->selectedItem.item;
      if (!item) return false;
      if (item->type == ItemType::EXPENDABLE)
        return item->expendable && any(leftOrDownIsNot(item->expendable->recoveryDown));
      const Skill* skill = commandSkill(character);
      if (!skill) return false;
      const TargetType kind = skill->option.target;
      if (isOneOpposing(kind)) return any(leftOrFallen);
      if (isOneOwnSide(kind)) return any(leftOrDownIsNot(friendDown(*skill)));
      return false;
    }
    default:
      return false;
  }
}

// Draws a replacement according to the command and returns at most one character; an empty pool
// gives an empty list. The flag picks the fallen (true) or the others (false) on the character's
// own side. It matters for skills and confused attacks only, as the item cases work out their own
// pool.
std::vector<BattleCharacterBase*> BattleSequenceManager::ReTarget(BattleCharacterBase* character,
                                                                  bool isFriendRecoveryDownStatus) {
  if (!character) return {};
  const bool flag = isFriendRecoveryDownStatus;
  auto one = [&](const std::vector<BattleCharacterBase*>& pool) -> std::vector<BattleCharacterBase*> {
    BattleCharacterBase* pick = pickOne(pool, RandomPurpose::retarget, character);
    if (!pick) return {};
    return {pick};
  };
  auto ownSide = [&] { return members(character->friendPartyMember, [flag](auto* c) { return fallen(c) == flag; }); };
  auto opposing = [&] { return members(character->enemyPartyMember, [](auto* c) { return !fallen(c); }); };
  switch (character->selectedBattleCommandType) {
    case BattleCommandType::Charge:
    case BattleCommandType::Guard:
      return {character};
    case BattleCommandType::Attack:
    case BattleCommandType::Critical:
      // Confusion is tested as a bit here. The own-side pool can include the attacker itself, and
      // reTargetFlag gives false for attacks, so a confused attacker draws among members who have
      // not fallen.
      return one((character->Status & StatusAilments::CONFUSION) != 0 ? ownSide() : opposing());
    case BattleCommandType::Skill:
    case BattleCommandType::SameSkillEffect: {
      const Skill* skill = commandSkill(character);
      if (!skill) return {};
      if (isOneOpposing(skill->option.target)) return one(opposing());
      if (isOneOwnSide(skill->option.target)) return one(ownSide());
      // Whole-side kinds have no single target to redraw; IsNeedReTarget answers false for them,
      // so CheckAndDoReTarget does not come here.
      return {};
    }
    case BattleCommandType::Item: {
      const Common::Rom::Item* item = character->selectedItem.item;
      if (!item) return {};
      if (item->type == ItemType::EXPENDABLE) {
        const bool down = item->expendable && item->expendable->recoveryDown;
        // Chooses by hit points, not by Status: an item with recoveryDown draws among members at
        // exactly 0, another among those above 0.
        return one(members(character->friendPartyMember,
                           [down](auto* c) { return down ? c->HitPoint == 0 : c->HitPoint > 0; }));
      }
      const Skill* skill = commandSkill(character);
      if (!skill) return {};
      const TargetType kind = skill->option.target;
      if (isOneOpposing(kind)) return one(members(character->enemyPartyMember, alive));
      if (isOneOwnSide(kind)) {
        // A revival item, like the revival skill, looks among the fallen only.
        if (revives(*skill)) return one(members(character->friendPartyMember, fallen));
        // Reached when the skill is no revival. A friend effect with down but without onlyForDown
        // still draws among members at 0 hit points, while the same skill used directly gets a
        // false flag and draws among those who have not fallen.
        const bool down = friendDown(*skill);
        return one(members(character->friendPartyMember,
                           [down](auto* c) { return down ? c->HitPoint == 0 : c->HitPoint > 0; }));
      }
      return {};
    }
    default:
      return {};
  }
}

// Gives ReTarget its flag: true for a revival skill, whether chosen directly or carried by an
// item, and for an expendable item with recoveryDown. A skill that can raise the fallen but is not
// onlyForDown gives false.
bool BattleSequenceManager::reTargetFlag(const BattleCharacterBase* character) const {
  switch (character->selectedBattleCommandType) {
    case BattleCommandType::Skill:
    case BattleCommandType::SameSkillEffect: {
      const Skill* skill = commandSkill(character);
      return skill && revives(*skill);
    }
    case BattleCommandType::Item: {
      const Common::Rom::Item* item = character->selectedItem.item;
      if (!item) return false;
      if (item->type == ItemType::EXPENDABLE) return item->expendable && item->expendable->recoveryDown;
      const Skill* skill = commandSkill(character);
      return skill && revives(*skill);
    }
    default:
      return false;
  }
}

// Runs the check and the redraw for the active character and leaves a record of both in
// lastReTarget_. Without an active character the record is just cleared.
void BattleSequenceManager::CheckAndDoReTarget() {
  // The reset must come first, because pickOne writes the candidates and the draw into this record
  // during ReTarget.
  lastReTarget_ = {};
  if (!activeCharacter) return;
  lastReTarget_.needed = IsNeedReTarget(activeCharacter);
  // The new list replaces the old one even when it is empty, so an action can end up without
  // targets.
  if (lastReTarget_.needed) activeCharacter->targetCharacter = ReTarget(activeCharacter, reTargetFlag(activeCharacter));
  lastReTarget_.after = activeCharacter->targetCharacter;
}

// Splits a skill's targets into those for its friend effect and those for its enemy effect. Single
// choices come from the stored list, so any re-target has to happen before this call; whole sides
// are gathered again from the parties and reflect who is alive now. Neither output may be the
// user's own targetCharacter, since both are cleared before that list is read.
void BattleSequenceManager::GetSkillTarget(BattleCharacterBase* user, const Common::Rom::Skill* skill,
                                           std::vector<BattleCharacterBase*>& friendEffectTargets,
                                           std::vector<BattleCharacterBase*>& enemyEffectTargets) {
  friendEffectTargets.clear();
  enemyEffectTargets.clear();
  if (!user || !skill) return;
  // Here down alone admits the fallen, without onlyForDown. With hit points of 30, 0 and 12, side
  // gives two members when down is false and all three when it is true.
  const bool down = friendDown(*skill);
  // Null entries from an empty cursor choice are dropped here, so the effect lists hold real
  // characters only.
  auto stored = [user] { return members(user->targetCharacter, [](auto*) { return true; }); };
  auto side = [&] { return members(user->friendPartyMember, [down](auto* c) { return down || alive(c); }); };
  auto others = [&] {
    return members(user->friendPartyMember, [user, down](auto* c) { return c != user && (down || alive(c)); });
  };
  auto opposing = [&] { return members(user->enemyPartyMember, alive); };
  switch (skill->option.target) {
    case TargetType::PARTY_ONE:
    // OTHERS uses the list stored at confirmation, unlike OTHERS_ALL and OTHERS_ENEMY_ONE, which
    // gather the user's companions anew.
    case TargetType::OTHERS:
      friendEffectTargets = stored();
      break;
    case TargetType::PARTY_ALL:
      friendEffectTargets = side();
      break;
    case TargetType::ENEMY_ONE:
      enemyEffectTargets = stored();
      break;
    case TargetType::ENEMY_ALL:
      enemyEffectTargets = opposing();
      break;
    case TargetType::SELF:
      // The user is taken as is, with no test of hit points.
      friendEffectTargets = {user};
      break;
    case TargetType::ALL:
      friendEffectTargets = side();
      enemyEffectTargets = opposing();
      break;
    case TargetType::SELF_ENEMY_ONE:
      friendEffectTargets = {user};
      enemyEffectTargets = stored();
      break;
    case TargetType::SELF_ENEMY_ALL:
      friendEffectTargets = {user};
      enemyEffectTargets = opposing();
      break;
    case TargetType::OTHERS_ALL:
      friendEffectTargets = others();
      enemyEffectTargets = opposing();
      break;
    case TargetType::PARTY_ONE_ENEMY_ALL:
      friendEffectTargets = stored();
      enemyEffectTargets = opposing();
      break;
    case TargetType::PARTY_ALL_ENEMY_ONE:
      friendEffectTargets = side();
      enemyEffectTargets = stored();
      break;
    case TargetType::OTHERS_ENEMY_ONE:
      friendEffectTargets = others();
      enemyEffectTargets = stored();
      break;
    // Any other kind leaves both lists empty, as cleared above.
    default:
      break;
  }
}

}  // namespace Orvel::Battle
