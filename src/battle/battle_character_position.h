#pragma once
// The fixed layout of a battle on the 3D stage: where each hero and each monster stands
// relative to the centre of the battle field, by its index in its group and the group's
// size, and which arrangement slot a monster takes by the same two numbers. Pure tables and
// lookups, no state. The 2D view has its own layout.
#include <array>

#include "battle/battle_enemy_data.h"
#include "xna/vector2.h"

namespace Orvel::Battle {

class BattleCharacterPosition {
 public:
  enum class PosType { FRIEND = 0, ENEMY = 1 };
  using Slot = BattleEnemyData::MonsterArrangementType;

  static constexpr int MAX_FRIENDS = 4;
  static constexpr int MAX_ENEMIES = 6;
  // Every hero stands this many cells from the centre in y.
  static constexpr int FRIEND_POS_Y = 3;
  // The field centre in cells when the stage gives none, and the field's width and depth.
  static inline const xna::Vector2 DEFAULT_BATTLE_FIELD_CENTER{14, 14};
  static inline const xna::Vector2 DEFAULT_BATTLE_FIELD_SIZE{9, 9};

  // Rows by group size (row 0 for a group of one), columns by index in the group; cells
  // past the group's size are unused.
  static constexpr std::array<std::array<int, MAX_FRIENDS>, MAX_FRIENDS> FRIEND_POS_X{{
      {0, 0, 0, 0},
      {-1, 1, 0, 0},
      {-2, 0, 2, 0},
      {-3, -1, 1, 3},
  }};
  static constexpr std::array<std::array<int, MAX_ENEMIES>, MAX_ENEMIES> ENEMY_POS_X{{
      {0, 0, 0, 0, 0, 0},
      {-2, 2, 0, 0, 0, 0},
      {-3, 0, 3, 0, 0, 0},
      {-3, 0, 0, 3, 0, 0},
      {-3, -2, 0, 2, 3, 0},
      {-3, -3, 0, 0, 3, 3},
  }};
  // -1 is the front row, -3 the back row.
  static constexpr std::array<std::array<int, MAX_ENEMIES>, MAX_ENEMIES> ENEMY_POS_Y{{
      {-3, 0, 0, 0, 0, 0},
      {-3, -3, 0, 0, 0, 0},
      {-3, -3, -3, 0, 0, 0},
      {-3, -3, -1, -3, 0, 0},
      {-1, -3, -1, -3, -1, 0},
      {-3, -1, -3, -1, -3, -1},
  }};
  static constexpr std::array<std::array<Slot, MAX_ENEMIES>, MAX_ENEMIES> ENEMY_POS_TYPE{{
      {Slot::BackCenter, Slot::BackCenter, Slot::BackCenter, Slot::BackCenter, Slot::BackCenter, Slot::BackCenter},
      {Slot::BackLeft, Slot::BackRight, Slot::BackCenter, Slot::BackCenter, Slot::BackCenter, Slot::BackCenter},
      {Slot::BackLeft, Slot::BackCenter, Slot::BackRight, Slot::BackCenter, Slot::BackCenter, Slot::BackCenter},
      {Slot::BackLeft, Slot::BackCenter, Slot::ForwardCenter, Slot::BackRight, Slot::BackCenter, Slot::BackCenter},
      {Slot::ForwardLeft, Slot::BackLeft, Slot::ForwardCenter, Slot::BackRight, Slot::ForwardRight, Slot::BackCenter},
      {Slot::BackLeft, Slot::ForwardLeft, Slot::BackCenter, Slot::ForwardCenter, Slot::BackRight, Slot::ForwardRight},
  }};

  // The cell of member num (0-based) of a group of max members (1-based). The size is held
  // to 1..4 for heroes and 1..6 for monsters, and the index to 0..size - 1, so that no
  // lookup reads outside the tables.
  static xna::Vector2 getPosition(const xna::Vector2& centerOfField, PosType type, int num, int max);
  // The arrangement slot of monster num of a group of max, clamped the same way.
  static Slot getPositionType(int num, int max);
};

const char* posTypeName(BattleCharacterPosition::PosType type);
// The arrangement slot's name as written in the code ("BackCenter", ...); "" outside it.
const char* monsterArrangementTypeName(BattleEnemyData::MonsterArrangementType type);

}  // namespace Orvel::Battle
