/*
 * Holds the battle driver's notification lists and result names, and a substitute driver that
 * decides a battle without playing it. The outcome is chosen beforehand in endResult, which choose
 * can fill from text. BattleStart marks the battle NonFinish, and the next Update copies endResult
 * into result, which BattleResult reports. BattleStart must come first, since Update does nothing
 * in any other state.
 */
#include "field/battle_sequence_manager.h"

#include <charconv>
#include <iterator>
#include <system_error>
#include <utility>

#include "app/game_main.h"
#include "data/game_data_manager.h"
#include "data/start_settings.h"
#include "field/map_scene.h"

namespace Orvel::Field {

void BattleSequenceManager::Notification::unsubscribe(const void* key) {
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
    if (it->first == key) {
      // A reverse iterator's base() points one element further on, so the step by next is needed
      // to erase the match itself: in a list of three with the match at index 2, it.base() is
      // end() and next(it).base() is index 2.
      handlers_.erase(std::next(it).base());
      return;
    }
}

void BattleSequenceManager::Notification::raise() const {
  // The loop runs over a copy, so a handler may subscribe, unsubscribe or clear without
  // invalidating it. A handler removed during the raise still runs this once.
  const auto handlers = handlers_;
  for (const auto& h : handlers)
    if (h.second) h.second();
}

bool BattleSequenceManager::isContinuable() const {
  const BattleResultState r = BattleResult();
  return r == BattleResultState::Lose_Continue || r == BattleResultState::Escape ||
         r == BattleResultState::Lose_Advanced_GameOver;
}

void BattleSequenceManagerStandIn::BattleStart(Common::GameData::Party& party,
                                               const std::vector<Common::Guid>& monsters,
                                               const Common::Rom::Map::BattleSetting& settings, bool escapeAvailable,
                                               bool gameoverOnLose, const std::vector<xna::Point>& monsterLayout) {
  // Party and settings are kept as addresses and must outlive any use of started; the two lists
  // are copied.
  started = {&party, monsters, &settings, escapeAvailable, gameoverOnLose, monsterLayout};
  ++battlesStarted;
  // Set before the event, so that a handler asking for BattleResult already finds the new battle
  // unfinished.
  result = BattleResultState::NonFinish;
  BattleStartEvents.raise();
}

void BattleSequenceManagerStandIn::Update() {
  // Once the battle is decided, later calls return here, so the events and the script step happen
  // once per battle.
  if (result != BattleResultState::NonFinish) return;
  result = endResult;
  if (result == BattleResultState::Lose_GameOver && owner && owner->owner && owner->owner->data &&
      owner->owner->data->start &&
      owner->owner->data->start->gameOverSettings.gameOverType != Common::GameOverSettings::GameOverType::DEFAULT)
    result = BattleResultState::Lose_Advanced_GameOver;
  if (result == BattleResultState::Win)
    BattleResultWinEvents.raise();
  else if (result == BattleResultState::Escape)
    BattleResultEscapeEvents.raise();
  // The battle scene stops being shown here.
  if (owner) owner->ProcParallelScript();
}

bool BattleSequenceManagerStandIn::choose(const std::string& text) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t colon = text.find(':', from);
    parts.push_back(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  // The limit also keeps the index into amounts within its two places. parts[0] exists even for an
  // empty text, because the loop stores a piece before it can end.
  if (parts.size() > 3) return false;
  const std::optional<BattleResultState> r = resultFromName(parts[0]);
  if (!r) return false;
  int amounts[2] = {0, 0};
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), amounts[i - 1]);
    // from_chars stops at the first character it can't use, so the end is compared too: "Win:12x"
    // fails there, "Win:" on the empty part, and a number too large for int through ec. The
    // members are written only after every part has passed.
    if (p.empty() || ec != std::errc() || ptr != p.data() + p.size() || amounts[i - 1] < 0) return false;
  }
  endResult = *r;
  exp = amounts[0];
  money = amounts[1];
  return true;
}

namespace {
constexpr std::pair<BattleSequenceManager::BattleResultState, const char*> kResultNames[] = {
    {BattleSequenceManager::BattleResultState::Standby, "Standby"},
    {BattleSequenceManager::BattleResultState::NonFinish, "NonFinish"},
    {BattleSequenceManager::BattleResultState::Win, "Win"},
    {BattleSequenceManager::BattleResultState::Lose_GameOver, "Lose_GameOver"},
    {BattleSequenceManager::BattleResultState::Lose_Continue, "Lose_Continue"},
    {BattleSequenceManager::BattleResultState::Escape, "Escape"},
    {BattleSequenceManager::BattleResultState::Lose_Advanced_GameOver, "Lose_Advanced_GameOver"},
    {BattleSequenceManager::BattleResultState::Escape_ToTitle, "Escape_ToTitle"},
};
}  // namespace

const char* BattleSequenceManager::resultName(BattleResultState result) {
  for (const auto& [r, name] : kResultNames)
    if (r == result) return name;
  return "Standby";
}

std::optional<BattleSequenceManager::BattleResultState> BattleSequenceManager::resultFromName(const std::string& name) {
  for (const auto& [r, n] : kResultNames)
    if (name == n) return r;
  return std::nullopt;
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
