#include "battle/enhance_effect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvel::Battle {

namespace {

// A float truncated toward zero, saturating at the int range (NaN gives 0): a strong buff
// with a factor above 1 must not turn into undefined behaviour.
int truncateSaturated(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

void UpdateEnhanceEffect(std::vector<EnhanceEffect>& enhanceEffects) {
  using Type = EnhanceEffect::EnhanceEffectType;
  for (EnhanceEffect& e : enhanceEffects) {
    ++e.turnCount;
    e.enhanceEffect = truncateSaturated(e.diff * static_cast<float>(e.enhanceEffect));
  }
  std::erase_if(enhanceEffects, [](const EnhanceEffect& e) {
    return (e.type == Type::TurnEffect && e.turnCount >= e.durationTurn) ||
           (e.type == Type::DurationEffect && e.enhanceEffect <= 0);
  });
}

}  // namespace Orvel::Battle
