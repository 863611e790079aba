#include "battle/command_target_selecter.h"

#include <algorithm>

#include "battle/battle_enemy_data.h"
#include "battle/battle_player_data.h"

namespace Orvel::Battle {

void CommandTargetSelecter::AddPlayer(BattlePlayerData* player) {
  if (player) candidates_.push_back(player);
}

void CommandTargetSelecter::AddMonster(BattleEnemyData* monster) {
  if (monster) candidates_.push_back(monster);
}

bool CommandTargetSelecter::SetSelect(const BattleCharacterBase* character) {
  auto it = std::find(candidates_.begin(), candidates_.end(), character);
  if (!character || it == candidates_.end()) return false;
  selected_ = *it;
  return true;
}

BattleCharacterBase* CommandTargetSelecter::CurrentSelectCharacter() const {
  if (!selected_ || std::find(candidates_.begin(), candidates_.end(), selected_) == candidates_.end()) return nullptr;
  return selected_;
}

}  // namespace Orvel::Battle
