// Who an action reaches: the target list stored when a command is confirmed.
#include "battle/battle_sequence_manager.h"

namespace Orvel::Battle {

namespace {

bool fallen(const BattleCharacterBase* c) { return c->Status == StatusAilments::DOWN; }

}  // namespace

std::vector<BattleCharacterBase*> BattleSequenceManager::GetTargetCharacters(BattleCharacterBase* character) {
  if (!character) return {};
  switch (character->selectedBattleCommandType) {
    case BattleCommandType::Attack:
    case BattleCommandType::Critical: {
      const bool fascinated = character->Status == StatusAilments::FASCINATION;
      if (fascinated || character->Status == StatusAilments::CONFUSION) {
        // A fascinated attacker strikes a random foe; a confused one its own side, itself
        // included.
        std::vector<BattleCharacterBase*> pool;
        for (BattleCharacterBase* c : fascinated ? character->enemyPartyMember : character->friendPartyMember)
          if (c && !fallen(c)) pool.push_back(c);
        if (pool.empty()) return {};
        return {pool[static_cast<std::size_t>(
            Next(static_cast<int>(pool.size()), RandomPurpose::confirmTarget, character))]};
      }
      // The cursor's choice; none when it holds nothing.
      if (BattleCharacterBase* chosen = battleViewer->commandTargetSelector.CurrentSelectCharacter()) return {chosen};
      return {};
    }
    case BattleCommandType::Charge:
    case BattleCommandType::Guard:
      return {character};
    default:
      // The skill and item rows come with the target rules.
      return {};
  }
}

}  // namespace Orvel::Battle
