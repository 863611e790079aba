// The battle-time script services of the battle event host: what script commands ask of the
// battle and change in it while a battle event runs.
#include "battle/battle_event_controller.h"
#include "battle/battle_sequence_manager.h"

namespace Orvel::Battle {

bool BattleEventController::MoveCharacter(Field::MapCharacter*, int, Engine::MapData*, bool, bool) { return true; }

void BattleEventController::RefreshHeroMapChr(const Common::Rom::Hero*) {}

void BattleEventController::healBattleCharacter(const Command&, const Common::Guid&) {}

void BattleEventController::setNextAction(const Command& line) { actionQueue.push_back(line); }

void BattleEventController::procSetAction(const Command&) {}

void BattleEventController::setBattleStatus(const Command&, bool) {}

void BattleEventController::healParty(const Command&) {}

Field::MapCharacter* BattleEventController::getBattleActorMapChr(const Command&) { return nullptr; }

void BattleEventController::battleStop() {
  // Only a battle still fought stops: once its end sequence has begun, a stop would run the
  // end events a second time and turn a win into an escape.
  if (!battle || battle->battleResult != BattleResultState::NonFinish || !isFighting()) return;
  // A direct write: the state's frame count goes on.
  battle->battleState = BattleState::StopByEvent;
}

void BattleEventController::addStatus(Common::GameData::Hero*, Script::ScriptRunner::HeroStatusType, int) {}

void BattleEventController::fullRecovery(bool, bool) {}

void BattleEventController::refreshEquipmentEffect(Common::GameData::Hero*) {}

bool BattleEventController::existMember(const Common::Guid&) const { return false; }

int BattleEventController::getPartyNumber() const { return 0; }

Common::Guid BattleEventController::getEnemyGuid(int) const { return {}; }

int BattleEventController::getPartyStatus(Command::VarHeroSourceType, int) const { return 0; }

int BattleEventController::getEnemyStatus(Command::VarHeroSourceType, int) const { return 0; }

int BattleEventController::getStatus(Command::VarHeroSourceType, const Common::GameData::Hero*) const { return 0; }

int BattleEventController::getStatus(Command::IfHeroSourceType, int, const Common::GameData::Hero*) const { return 0; }

void BattleEventController::setLastSkillTargetIndex(const std::vector<BattleCharacterBase*>&,
                                                    const std::vector<BattleCharacterBase*>&) {}

}  // namespace Orvel::Battle
