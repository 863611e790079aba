// The member changes of the battle event host: monsters appearing and heroes joining or
// leaving a running battle, queued by script commands and applied one at a time. The queue
// and its rules are BattleMemberChange's; the host hands it the 3D stage at each poll.
#include "battle/battle_event_controller.h"
#include "battle/battle_member_change.h"
#include "battle/battle_view_3d.h"

namespace Orvel::Battle {

namespace {

// Before init there is no battle to change: the script does not wait.
std::shared_ptr<BattleEventController::MemberChangeData> finishedRecord() {
  auto change = std::make_shared<BattleEventController::MemberChangeData>();
  change->finished = true;
  return change;
}

}  // namespace

std::shared_ptr<BattleEventController::MemberChangeData> BattleEventController::addRemoveMember(const Command& line) {
  return memberChanges ? memberChanges->addRemoveMember(line) : finishedRecord();
}

std::shared_ptr<BattleEventController::MemberChangeData> BattleEventController::addMonster(const Command& line) {
  return memberChanges ? memberChanges->addMonster(line) : finishedRecord();
}

bool BattleEventController::procMemberChange() {
  if (!memberChanges) return false;
  BattleView3D* view = stage();
  memberChanges->setStage(view ? view->memberChangeStage() : nullptr);
  return memberChanges->procMemberChange();
}

}  // namespace Orvel::Battle
