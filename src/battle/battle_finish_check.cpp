// Whether one side of the battle has won.
#include <algorithm>

#include "app/game_main.h"
#include "battle/battle_sequence_manager.h"
#include "data/game_data_manager.h"
#include "data/start_settings.h"

namespace Orvel::Battle {

BattleResultState BattleSequenceManager::CheckBattleFinish() {
  // A battle event's game over or return to the title comes first.
  if (battleEvents) {
    const BattleResultState reserved = battleEvents->reservedResult();
    if (reserved != BattleResultState::NonFinish) return reserved;
  }
  const bool heroStands = std::any_of(playerData.begin(), playerData.end(),
                                      [](const BattlePlayerData* p) { return p->HitPoint > 0; });
  const bool monsterStands = std::any_of(enemyMonsterData.begin(), enemyMonsterData.end(),
                                         [](const BattleEnemyData* m) { return m->HitPoint > 0; });
  if (heroStands) return monsterStands ? BattleResultState::NonFinish : BattleResultState::Win;
  // A defeat wins over a simultaneous victory.
  if (!gameoverOnLose) return BattleResultState::Lose_Continue;
  using GameOverType = Common::GameOverSettings::GameOverType;
  const Common::StartSettings* start = owner && owner->data ? owner->data->start.get() : nullptr;
  const GameOverType type = start ? start->gameOverSettings.gameOverType : GameOverType::DEFAULT;
  return type == GameOverType::DEFAULT ? BattleResultState::Lose_GameOver : BattleResultState::Lose_Advanced_GameOver;
}

}  // namespace Orvel::Battle
