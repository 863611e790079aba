#include "field/battle_sequence_manager.h"

#include <iterator>

namespace Orvel::Field {

void BattleSequenceManager::Notification::unsubscribe(const void* key) {
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
    if (it->first == key) {
      handlers_.erase(std::next(it).base());
      return;
    }
}

void BattleSequenceManager::Notification::raise() const {
  const auto handlers = handlers_;
  for (const auto& h : handlers)
    if (h.second) h.second();
}

bool BattleSequenceManager::isContinuable() const {
  const BattleResultState r = BattleResult();
  return r == BattleResultState::Lose_Continue || r == BattleResultState::Escape ||
         r == BattleResultState::Lose_Advanced_GameOver;
}

void BattleSequenceManagerStandIn::BattleStart(Common::GameData::Party&, const std::vector<Common::Guid>&,
                                               const Common::Rom::Map::BattleSetting&, bool, bool,
                                               const std::vector<xna::Point>&) {
  BattleStartEvents.raise();
  result = endResult;
}

void BattleSequenceManagerStandIn::ReleaseImageData() {
  BattleStartEvents.clear();
  BattleResultWinEvents.clear();
  BattleResultLoseGameOverEvents.clear();
  BattleResultEscapeEvents.clear();
}

namespace {
Vantor::Coroutine nothingToPrepare() { co_return; }
}  // namespace

Vantor::Coroutine BattleSequenceManagerStandIn::prepare() { return nothingToPrepare(); }
Vantor::Coroutine BattleSequenceManagerStandIn::prepare(const Common::Guid&) { return nothingToPrepare(); }

}  // namespace Orvel::Field
