#pragma once
// The target cursor: the candidates of one target choice in a 9 x 9 grid laid out like the
// battle screen (heroes by their place in the party display, monsters by their formation
// slot), the selected cell, the direction keys and the taps that move it, and the memory of
// each acting combatant's last target for the whole run. The battle view owns it; the
// command menu, the monsters' choice and the battle events fill it, and the target rules
// read its choice. Heroes and monsters are never on the grid together.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Orvel::Engine {
class GameMain;
}

namespace Orvel::Battle {

class BattleCharacterBase;
class BattlePlayerData;
class BattleEnemyData;
class BattleViewer;

class CommandTargetSelecter {
 public:
  static constexpr int TableSize = 9;

  // An empty grid with nothing selected; the creator sets owner and battleViewer.
  CommandTargetSelecter() = default;

  // Empties every cell; the selected indices stay as they are.
  void Clear();
  // Puts the combatant into its cell; the hero layout follows the battle form (2D without an
  // owner). A hero whose viewIndex has no cell is not placed; a manually placed monster
  // outside the grid takes the nearest cell on its edge.
  void AddPlayer(BattlePlayerData* player);
  void AddMonster(BattleEnemyData* monster);
  // Starts a choice for chr: its remembered target when the player keeps cursor positions
  // and that target is on the grid, else the front-most cell of the leftmost occupied
  // column ((0, 0) on an empty grid).
  void ResetSelect(BattleCharacterBase* chr);
  // Selects the cell holding the combatant; false and no change when it is not on the grid.
  bool SetSelect(const BattleCharacterBase* character);
  // One frame of the direction keys (held keys repeat) and, on the 3D stage, of taps. A move
  // plays the select sound; true when the player tapped the combatant already selected.
  bool InputUpdate();
  // Remembers the selected combatant as lastChr's target (when both are set) and ends the
  // choice.
  void saveSelect();

  // The combatant in the selected cell; none when nothing is selected or the cell is empty.
  BattleCharacterBase* CurrentSelectCharacter() const;
  // The combatant in that cell; none while nothing is selected or outside the grid.
  BattleCharacterBase* GetCharacter(int horizontal, int vertical) const;
  bool GetTableIndex(const BattleCharacterBase* inCh, int& vertical, int& horizontal) const;
  // The combatants on the grid in row order, and their number.
  std::vector<BattleCharacterBase*> All() const;
  int Count() const { return static_cast<int>(All().size()); }
  void ClearCurrentSelectCharacter() { horizontalIndex = -1; }

  // Forgets the remembered targets of and to these combatants (their battle is over).
  static void forgetBattle(const std::vector<BattleCharacterBase*>& released);
  // Forgets every remembered target (tests).
  static void reset();
  // The number of remembered targets.
  static std::size_t rememberedCount();

  // ---- fields ----
  Engine::GameMain* owner = nullptr;
  BattleViewer* battleViewer = nullptr;
  // Table[row][column]; row 0 is the back of the monster formation.
  std::array<std::array<BattleCharacterBase*, TableSize>, TableSize> Table{};
  int horizontalIndex = -1;
  int verticalIndex = 0;
  BattleCharacterBase* lastChr = nullptr;

 private:
  bool isKeep() const;
  bool is2D() const;
  void put(int row, int column, BattleCharacterBase* c);
  // The first occupied cell column by column from the left, each column from row 8 up.
  bool searchFirst(int& vertical, int& horizontal) const;
  bool occupied(int row, int column) const;
  // The tapped combatant on the 3D stage, by the view; none in 2D or without a tap.
  BattleCharacterBase* touchedCharacter();
  void playSelectSound() const;
  // Combatant serial to target serial, for the whole run.
  static std::map<std::uint64_t, std::uint64_t>& recentSelectedTarget();
};

}  // namespace Orvel::Battle
