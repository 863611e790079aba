/*
 * Turns a member's index and its group's size into a stage position or an arrangement slot by
 * table lookup, and turns two enums into text. Both lookups first run their numbers through
 * clampToTable, and getPosition then adds the field centre to the table's offset. Nothing is kept
 * between calls.
 */
#include "battle/battle_character_position.h"

#include <algorithm>

namespace Orvel::Battle {

namespace {

// Group size to 1..limit, then index to 0..size - 1: the row and column of the tables.
void clampToTable(int& num, int& max, int limit) {
  // The size is clamped first because the index's upper bound comes from it. With limit 6, num 7
  // and max 9 become 5 and 6; a max of 0 becomes 1 and forces num to 0.
  max = std::clamp(max, 1, limit);
  num = std::clamp(num, 0, max - 1);
}

}  // namespace

xna::Vector2 BattleCharacterPosition::getPosition(const xna::Vector2& centerOfField, PosType type, int num, int max) {
  if (type == PosType::FRIEND) {
    clampToTable(num, max, MAX_FRIENDS);
    return {centerOfField.X + static_cast<float>(FRIEND_POS_X[max - 1][num]),
            centerOfField.Y + static_cast<float>(FRIEND_POS_Y)};
  }
  clampToTable(num, max, MAX_ENEMIES);
  return {centerOfField.X + static_cast<float>(ENEMY_POS_X[max - 1][num]),
          centerOfField.Y + static_cast<float>(ENEMY_POS_Y[max - 1][num])};
}

BattleCharacterPosition::Slot BattleCharacterPosition::getPositionType(int num, int max) {
  clampToTable(num, max, MAX_ENEMIES);
  return ENEMY_POS_TYPE[max - 1][num];
}

const char* posTypeName(BattleCharacterPosition::PosType type) {
  switch (type) {
    case BattleCharacterPosition::PosType::FRIEND:
      return "FRIEND";
    case BattleCharacterPosition::PosType::ENEMY:
      return "ENEMY";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

const char* monsterArrangementTypeName(BattleEnemyData::MonsterArrangementType type) {
  using T = BattleEnemyData::MonsterArrangementType;
  switch (type) {
    case T::ForwardCenter:
      return "ForwardCenter";
    case T::ForwardLeft:
      return "ForwardLeft";
    case T::ForwardRight:
      return "ForwardRight";
    case T::MiddleCenter:
      return "MiddleCenter";
    case T::MiddleLeft:
      return "MiddleLeft";
    case T::MiddleRight:
      return "MiddleRight";
    case T::BackCenter:
      return "BackCenter";
    case T::BackLeft:
      return "BackLeft";
    case T::BackRight:
      return "BackRight";
    case T::Manual:
      return "Manual";
  }
  return "";
}

}  // namespace Orvel::Battle
