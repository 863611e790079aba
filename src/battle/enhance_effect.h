#pragma once
// One timed buff of a combatant: the charge and guard commands add them, the per-turn upkeep
// ages them.
#include <vector>

#include "battle/battle_types.h"

namespace Orvel::Battle {

class EnhanceEffect {
 public:
  // TurnEffect ends when turnCount reaches durationTurn; DurationEffect when its strength
  // has fallen to 0 or below; CommandEffect is tied to a command type.
  enum class EnhanceEffectType { TurnEffect = 0, DurationEffect = 1, CommandEffect = 2 };

  EnhanceEffect() = default;
  EnhanceEffect(int enhanceEffect, int durationTurn, float diff)
      : type(EnhanceEffectType::TurnEffect), enhanceEffect(enhanceEffect), durationTurn(durationTurn), diff(diff) {}
  EnhanceEffect(int enhanceEffect, float diff)
      : type(EnhanceEffectType::DurationEffect), enhanceEffect(enhanceEffect), diff(diff) {}
  EnhanceEffect(int enhanceEffect, BattleCommandType commandType)
      : type(EnhanceEffectType::CommandEffect), enhanceEffect(enhanceEffect), commandType(commandType) {}

  EnhanceEffectType type = EnhanceEffectType::TurnEffect;
  int enhanceEffect = 0;  // strength in percent
  int turnCount = 0;
  int durationTurn = 0;
  float diff = 0;  // factor applied to the strength every turn
  BattleCommandType commandType = BattleCommandType::Undecided;
};

const char* enhanceEffectTypeName(EnhanceEffect::EnhanceEffectType type);

// One turn of ageing for one of a combatant's buff lists: every record counts one more turn
// and its strength becomes diff x strength (float, truncated toward zero); then a TurnEffect
// at its duration and a DurationEffect at 0 or below are removed. CommandEffects stay.
void UpdateEnhanceEffect(std::vector<EnhanceEffect>& enhanceEffects);

}  // namespace Orvel::Battle
