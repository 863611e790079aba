#include "field/battle_sequence_manager.h"

namespace Orvel::Field {

bool BattleSequenceManager::isContinuable() const {
  const BattleResultState r = BattleResult();
  return r == BattleResultState::Lose_Continue || r == BattleResultState::Escape ||
         r == BattleResultState::Lose_Advanced_GameOver;
}

void BattleSequenceManagerStandIn::BattleStart(Common::GameData::Party&, const std::vector<Common::Guid>&,
                                               const Common::Rom::Map::BattleSetting&, bool, bool,
                                               const std::vector<xna::Point>&) {
  for (const auto& handler : std::vector<std::function<void()>>(BattleStartEvents)) handler();
  result = endResult;
}

void BattleSequenceManagerStandIn::ReleaseImageData() {
  BattleStartEvents.clear();
  BattleResultWinEvents.clear();
  BattleResultEscapeEvents.clear();
}

namespace {
Vantor::Coroutine nothingToPrepare() { co_return; }
}  // namespace

Vantor::Coroutine BattleSequenceManagerStandIn::prepare() { return nothingToPrepare(); }
Vantor::Coroutine BattleSequenceManagerStandIn::prepare(const Common::Guid&) { return nothingToPrepare(); }

}  // namespace Orvel::Field
