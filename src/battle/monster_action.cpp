// State 13 of the battle state machine: each monster chooses its action from its record's
// action patterns and fixes its targets, then the turn's acting order is built.
#include <algorithm>

#include "battle/battle_observer.h"
#include "battle/battle_sequence_manager.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/rom_monster.h"
#include "data/skill.h"

namespace Orvel::Battle {

using Common::Rom::Monster;
using Common::Rom::Skill;
using Common::Rom::TargetType;

namespace {

// The monster's remaining hit points in percent, in single precision, truncated; 0 for a
// maximum of 0 or less (the quotient would be infinite or undefined).
int hitPointRate(const BattleEnemyData& m) {
  // The maximum includes the enhancement. 45 of 60 gives 75; 1 of 300 gives 0, so a living monster
  // can also rate 0 and then misses patterns whose minimum is 1.
  const int max = m.MaxHitPointBase + m.MaxHitPointEnhance;
  if (max <= 0) return 0;
  return static_cast<int>(static_cast<float>(m.HitPoint) / static_cast<float>(max) * 100.0f);
}

}  // namespace

// Handles the monsters one after another, because they share the view's cursor: each one's targets
// must be read before the next clears it. Monsters with a fixed command and fallen ones skip the
// buff ageing and the turn count as well.
void BattleSequenceManager::SetEnemyBattleCommand() {
  for (BattleEnemyData* m : enemyMonsterData) {
    // A battle event fixed the command.
    if (m->selectedBattleCommandType != BattleCommandType::Undecided) continue;
    // Nothing_Down is the mark by which buildActingOrder leaves a combatant out of the turn.
    if (m->HitPoint < 1) {
      m->selectedBattleCommandType = BattleCommandType::Nothing_Down;
      continue;
    }
    // A guard thus covers only the rest of the monster's own turn.
    UpdateEnhanceEffect(m->attackEnhanceEffects);
    UpdateEnhanceEffect(m->guardEnhanceEffects);
    chooseMonsterAction(m);
    // Has to follow chooseMonsterAction, which sets the command, the candidate list and the cursor
    // for this monster.
    m->targetCharacter = GetTargetCharacters(m);
    ++m->ExecuteCommandTurnCount;
    // The turn count wraps after the highest turn named in the patterns: with turns 1 to 3 it runs
    // 1, 2, 3, 1. With turn 0 patterns alone it stays at 1.
    int maxTurn = 0;
    const auto& patterns = m->monster->actionList;
    for (const auto& p : patterns) maxTurn = std::max(maxTurn, static_cast<int>(p.turn));
    if (patterns.empty() || m->ExecuteCommandTurnCount > maxTurn) m->ExecuteCommandTurnCount = 1;
  }
  // Needs the commands of all monsters, so it runs after the loop. The observer is called once the
  // order is complete and before the state changes.
  buildActingOrder();
  if (observer_) observer_->onActingOrder(*this);
  ChangeBattleState(BattleState::ReadyExecuteCommand);
}

// Filters the patterns by turn, hit points and, for some monsters, cost, draws one, then turns it
// into a command. Actions aimed at one combatant also fill commandTargetList and select a cell on
// the cursor.
void BattleSequenceManager::chooseMonsterAction(BattleEnemyData* m) {
  const Monster& record = *m->monster;
  const int rate = hitPointRate(*m);
  // Only these two kinds check in advance whether a skill can be used; the others may draw one
  // whose record is missing and then do nothing.
  const bool prunes = record.aiPattern == Monster::AIPattern::CLEVER || record.aiPattern == Monster::AIPattern::TRICKY;
  auto skillOf = [this](const Monster::ActionPattern& p) {
    return catalog ? catalog->getItemFromGuid<Skill>(p.refByAction) : nullptr;
  };
  auto gather = [&](int turn) {
    std::vector<const Monster::ActionPattern*> out;
    for (const auto& p : record.actionList) {
      // Both ends of the hit point range belong to it: a pattern for 30 to 50 fits at 30 and at
      // 50.
      if (p.turn != turn || p.minHPPercent > rate || rate > p.maxHPPercent) continue;
      if (prunes && p.action == Monster::ActionType::SKILL) {
        // A skill the monster cannot pay for, or one whose record is missing.
        const Skill* skill = skillOf(p);
        // The hit point cost must stay below what the monster has, so that paying leaves at least
        // 1, while magic points may be used up. With 20 of each, a cost of 20 HP is refused and
        // one of 20 MP accepted.
        if (!skill || skill->option.consumptionHitpoint >= m->HitPoint ||
            skill->option.consumptionMagicpoint > m->MagicPoint)
          continue;
      }
      out.push_back(&p);
    }
    return out;
  };
  // Patterns for the current turn take precedence; those with turn 0 are tried only if none of
  // them fits.
  std::vector<const Monster::ActionPattern*> candidates = gather(m->ExecuteCommandTurnCount);
  if (candidates.empty()) candidates = gather(0);
  if (candidates.empty()) {
    m->selectedBattleCommandType = BattleCommandType::Nothing;
    return;
  }
  // Drawn even for one candidate; patterns carry no weights.
  const Monster::ActionPattern& chosen =
      *candidates[static_cast<std::size_t>(Next(static_cast<int>(candidates.size()), RandomPurpose::pattern, m))];

  m->commandTargetList.clear();
  CommandTargetSelecter& cursor = battleViewer->commandTargetSelector;
  cursor.Clear();
  // A pick that finds no cell must not leave the last choice's selection behind.
  cursor.ClearCurrentSelectCharacter();
  // Fallen heroes never become candidates here, so a single-target attack picks among those with
  // HP left.
  auto standingHeroes = [this, m]() {
    for (BattlePlayerData* p : playerData)
      if (p->HitPoint > 0) m->commandTargetList.push_back(p);
  };
  // The new command is owned by madeCommands_. The raw pointer handed out stays good when that
  // container grows, since the command itself lies on the heap.
  auto madeCommand = [this](int power) {
    auto& c = madeCommands_.emplace_back(std::make_unique<Common::Rom::BattleCommand>());
    c->power = power;
    return c.get();
  };
  switch (chosen.action) {
    case Monster::ActionType::ATTACK:
      m->selectedBattleCommandType = BattleCommandType::Attack;
      standingHeroes();
      break;
    case Monster::ActionType::CRITICAL:
      m->selectedBattleCommandType = BattleCommandType::Critical;
      standingHeroes();
      break;
    case Monster::ActionType::DO_NOTHING:
      m->selectedBattleCommandType = BattleCommandType::Nothing;
      break;
    case Monster::ActionType::SKILL: {
      const Skill* skill = skillOf(chosen);
      if (!skill) {
        m->selectedBattleCommandType = BattleCommandType::Nothing;
        break;
      }
      m->selectedBattleCommandType = BattleCommandType::Skill;
      m->selectedSkill = skill;
      // Only targets that need one combatant picked fill the list. The sides are seen from the
      // monster: ENEMY means the heroes, PARTY the monsters. Other targets leave the list empty.
      switch (skill->option.target) {
        case TargetType::ENEMY_ONE:
        case TargetType::SELF_ENEMY_ONE:
        case TargetType::PARTY_ALL_ENEMY_ONE:
        case TargetType::OTHERS_ENEMY_ONE:
          standingHeroes();
          break;
        case TargetType::PARTY_ONE:
        case TargetType::PARTY_ONE_ENEMY_ALL:
          // Every monster, the fallen ones too.
          m->commandTargetList.assign(enemyMonsterData.begin(), enemyMonsterData.end());
          break;
        default:
          break;
      }
      break;
    }
    case Monster::ActionType::GUARD:
      m->selectedBattleCommandType = BattleCommandType::Guard;
      // The pattern's option number becomes the power of the made command, for a guard as for a
      // charge.
      m->selectedBattleCommand = madeCommand(chosen.option);
      break;
    case Monster::ActionType::CHARGE:
      m->selectedBattleCommandType = BattleCommandType::Charge;
      m->selectedBattleCommand = madeCommand(chosen.option);
      break;
    case Monster::ActionType::ESCAPE:
      m->selectedBattleCommandType = BattleCommandType::MonsterEscape;
      break;
  }

  const std::vector<BattleCharacterBase*>& list = m->commandTargetList;
  // Leaves the cursor without a selection and draws no random number for a target.
  if (list.empty()) return;
  for (BattleCharacterBase* c : list) {
    if (auto* hero = dynamic_cast<BattlePlayerData*>(c))
      cursor.AddPlayer(hero);
    else if (auto* monster = dynamic_cast<BattleEnemyData*>(c))
      cursor.AddMonster(monster);
  }
  const int count = static_cast<int>(list.size());
  // The draw is made for TRICKY monsters alone. The results 0 to 74 take the weakest, 75 cases in
  // 100; the rest go on to the even draw below.
  if (record.aiPattern == Monster::AIPattern::TRICKY && Next(100, RandomPurpose::tricky, m) <= 74) {
    // The weakest: the first with the lowest HP.
    const auto weakest = std::min_element(list.begin(), list.end(),
                                          [](const auto* a, const auto* b) { return a->HitPoint < b->HitPoint; });
    cursor.SetSelect(*weakest);
    return;
  }
  // If the drawn combatant has no cell on the grid, SetSelect changes nothing and the cursor stays
  // without a selection.
  cursor.SetSelect(list[static_cast<std::size_t>(Next(count, RandomPurpose::target, m))]);
}

// Fills battleEntryCharacters in four blocks: escaping heroes, escaping monsters, guards, then
// everyone else by speed. The commands must be final by now, since they decide the block.
void BattleSequenceManager::buildActingOrder() {
  commandExecuteMemberCount = 0;
  std::vector<BattleCharacterBase*> all = createBattleCharacterList();
  std::erase_if(all, [](const BattleCharacterBase* c) {
    return c->selectedBattleCommandType == BattleCommandType::Nothing_Down;
  });
  battleEntryCharacters.clear();
  // Keeps the order of the combatant list within a group, and removes nobody from that list.
  auto take = [&](BattleCommandType type) {
    std::vector<BattleCharacterBase*> group;
    for (BattleCharacterBase* c : all)
      if (c->selectedBattleCommandType == type) group.push_back(c);
    return group;
  };
  auto append = [this](const std::vector<BattleCharacterBase*>& group) {
    battleEntryCharacters.insert(battleEntryCharacters.end(), group.begin(), group.end());
  };
  append(take(BattleCommandType::PlayerEscape));
  append(take(BattleCommandType::MonsterEscape));
  // Guards go by UniqueID, so their speed has no influence on their place.
  std::vector<BattleCharacterBase*> guards = take(BattleCommandType::Guard);
  std::stable_sort(guards.begin(), guards.end(),
                   [](const auto* a, const auto* b) { return a->UniqueID < b->UniqueID; });
  append(guards);
  // Whoever is already entered is left out, so nobody acts twice. Speeds of 12, 30 and 12 give the
  // second combatant first, then the other two in list order.
  std::vector<BattleCharacterBase*> rest;
  for (BattleCharacterBase* c : all)
    if (std::find(battleEntryCharacters.begin(), battleEntryCharacters.end(), c) == battleEntryCharacters.end())
      rest.push_back(c);
  // Stable: equal speeds keep the list order, heroes before monsters.
  std::stable_sort(rest.begin(), rest.end(), [](const auto* a, const auto* b) { return a->Speed() > b->Speed(); });
  append(rest);
}

}  // namespace Orvel::Battle
