// The member changes of the battle event host: monsters appearing and heroes joining or
// leaving a running battle, queued by script commands and applied one at a time.
#include "battle/battle_event_controller.h"

namespace Orvel::Battle {

// Until member changes are applied, a queued change is answered finished at once, so no
// script waits for good.
std::shared_ptr<BattleEventController::MemberChangeData> BattleEventController::addRemoveMember(const Command&) {
  auto change = std::make_shared<MemberChangeData>();
  change->finished = true;
  return change;
}

std::shared_ptr<BattleEventController::MemberChangeData> BattleEventController::addMonster(const Command&) {
  auto change = std::make_shared<MemberChangeData>();
  change->finished = true;
  return change;
}

bool BattleEventController::procMemberChange() { return false; }

}  // namespace Orvel::Battle
