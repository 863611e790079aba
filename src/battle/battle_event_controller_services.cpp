// The battle-time script services of the battle event host: what script commands ask of the
// battle and change in it while a battle event runs. The host forwards to its
// BattleScriptServices, made at init; before init every operation is neutral.
#include "battle/battle_event_controller.h"
#include "battle/battle_script_services.h"
#include "battle/battle_sequence_manager.h"

namespace Orvel::Battle {

using StatKind = BattleScriptServices::StatKind;

// The arguments are dropped, since the services' MoveCharacter takes none. Before init the answer
// is true, whereas existMember answers false: the "or" here and the "and" there set these
// defaults, so the two bodies must not be made alike.
bool BattleEventController::MoveCharacter(Field::MapCharacter*, int, Engine::MapData*, bool, bool) {
  return !scriptServices || scriptServices->MoveCharacter();
}

void BattleEventController::RefreshHeroMapChr(const Common::Rom::Hero* rom) {
  if (scriptServices) scriptServices->RefreshHeroMapChr(rom);
}

void BattleEventController::healBattleCharacter(const Command& line, const Common::Guid& evGuid) {
  if (scriptServices) scriptServices->healBattleCharacter(line, evGuid);
}

void BattleEventController::setNextAction(const Command& line) {
  if (scriptServices) scriptServices->setNextAction(line);
}

// Without services the line is dropped, not put back on a queue, so a later init does not bring it
// into effect.
void BattleEventController::procSetAction(const Command& line) {
  if (scriptServices) scriptServices->procSetAction(line);
}

void BattleEventController::setBattleStatus(const Command& line, bool typeReduced) {
  if (scriptServices) scriptServices->setBattleStatus(line, typeReduced);
}

void BattleEventController::healParty(const Command& line) {
  if (scriptServices) scriptServices->healParty(line);
}

// The result can be null: before init there is no actor to give, so a caller must test it before
// use.
Field::MapCharacter* BattleEventController::getBattleActorMapChr(const Command& line) {
  return scriptServices ? scriptServices->getBattleActorMapChr(line) : nullptr;
}

void BattleEventController::battleStop() {
  if (scriptServices) scriptServices->battleStop();
}

// The cast carries the kind across by its number alone. HeroStatusType and StatKind must therefore
// keep equal values for equal kinds: an entry inserted in only one of them would still compile and
// then change a different stat.
void BattleEventController::addStatus(Common::GameData::Hero* hero, Script::ScriptRunner::HeroStatusType type,
                                      int num) {
  if (scriptServices) scriptServices->addStatus(hero, static_cast<StatKind>(type), num);
}

void BattleEventController::fullRecovery(bool poison, bool revive) {
  if (scriptServices) scriptServices->fullRecovery(poison, revive);
}

void BattleEventController::refreshEquipmentEffect(Common::GameData::Hero* hero) {
  if (scriptServices) scriptServices->refreshEquipmentEffect(hero);
}

bool BattleEventController::existMember(const Common::Guid& heroGuid) const {
  return scriptServices && scriptServices->existMember(heroGuid);
}

int BattleEventController::getPartyNumber() const { return scriptServices ? scriptServices->getPartyNumber() : 0; }

Common::Guid BattleEventController::getEnemyGuid(int index) const {
  return scriptServices ? scriptServices->getEnemyGuid(index) : Common::Guid();
}

// The 0 given before init looks just like a real status of 0, so a caller cannot tell the two
// apart from the result.
int BattleEventController::getPartyStatus(Command::VarHeroSourceType kind, int index) const {
  return scriptServices ? scriptServices->getPartyStatus(kind, index) : 0;
}

int BattleEventController::getEnemyStatus(Command::VarHeroSourceType kind, int index) const {
  return scriptServices ? scriptServices->getEnemyStatus(kind, index) : 0;
}

int BattleEventController::getStatus(Command::VarHeroSourceType kind, const Common::GameData::Hero* hero) const {
  return scriptServices ? scriptServices->getStatus(kind, hero) : 0;
}

// The enum type of kind, together with the extra option, picks this overload over the one above.
int BattleEventController::getStatus(Command::IfHeroSourceType kind, int option,
                                     const Common::GameData::Hero* hero) const {
  return scriptServices ? scriptServices->getStatus(kind, option, hero) : 0;
}

// Both lists have the same type, so swapped arguments would compile unnoticed: friends come first,
// enemies second.
void BattleEventController::setLastSkillTargetIndex(const std::vector<BattleCharacterBase*>& friendEffectTargets,
                                                    const std::vector<BattleCharacterBase*>& enemyEffectTargets) {
  if (scriptServices) scriptServices->setLastSkillTargetIndex(friendEffectTargets, enemyEffectTargets);
}

}  // namespace Orvel::Battle
