// The per-turn ageing of a combatant's timed buffs.
#include <algorithm>

#include "battle/battle_sequence_manager.h"

namespace Orvel::Battle {

// Ages first and removes afterwards, so a fresh TurnEffect with durationTurn 1 goes in its first
// pass. A DurationEffect of 50 with diff 0.5 runs 25, 12, 6, 3, 1 and leaves at 0.
void BattleSequenceManager::UpdateEnhanceEffect(std::vector<EnhanceEffect>& enhanceEffects) {
  using Type = EnhanceEffect::EnhanceEffectType;
  for (EnhanceEffect& e : enhanceEffects) {
    ++e.turnCount;
    e.enhanceEffect = static_cast<int>(e.diff * static_cast<float>(e.enhanceEffect));
  }
  std::erase_if(enhanceEffects, [](const EnhanceEffect& e) {
    return (e.type == Type::TurnEffect && e.turnCount >= e.durationTurn) ||
           (e.type == Type::DurationEffect && e.enhanceEffect <= 0);
  });
}

}  // namespace Orvel::Battle
