#pragma once
// The state report's "battle": null until the field scene's real driver has started a
// battle, then the driver's object (BattleSequenceManager::writeState).
#include "app/state_source.h"

namespace Orvel::Battle {

class BattleStateSource : public Engine::StateSource {
 public:
  void writeState(Common::JsonWriter& json) const override;
};

}  // namespace Orvel::Battle
