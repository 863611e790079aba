#pragma once
// The target cursor: the candidates of one target choice and the one selected. The battle
// view owns it; the command menu, the monsters' choice and the battle events fill it, and
// the target rules read its choice. The 9 x 9 grid, the keys, touch and the per-combatant
// memory come with the target cursor's own issue; until then the candidates keep the order
// they were added in.
#include <vector>

namespace Orvel::Battle {

class BattleCharacterBase;
class BattlePlayerData;
class BattleEnemyData;

class CommandTargetSelecter {
 public:
  // Empties the candidates; the selection stays as it is (and then holds no combatant).
  void Clear() { candidates_.clear(); }
  void AddPlayer(BattlePlayerData* player);
  void AddMonster(BattleEnemyData* monster);
  // Selects the candidate; false and no change when it is not a candidate.
  bool SetSelect(const BattleCharacterBase* character);
  // The selected candidate; none when nothing is selected or it is no longer a candidate.
  BattleCharacterBase* CurrentSelectCharacter() const;
  int Count() const { return static_cast<int>(candidates_.size()); }
  const std::vector<BattleCharacterBase*>& All() const { return candidates_; }
  void ClearCurrentSelectCharacter() { selected_ = nullptr; }

 private:
  std::vector<BattleCharacterBase*> candidates_;
  BattleCharacterBase* selected_ = nullptr;
};

}  // namespace Orvel::Battle
