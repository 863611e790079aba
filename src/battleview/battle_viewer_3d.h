#pragma once
// The battle shown on a 3D stage map. Only the stage centre lives here so far: the actors
// stand around it.
#include "battle/battle_character_position.h"
#include "xna/vector2.h"

namespace Orvel::BattleView {

class BattleViewer3D {
 public:
  // The stage centre in cells; set from the battle setting when a stage loads.
  static inline xna::Vector2 CenterOfField = Battle::BattleCharacterPosition::DEFAULT_BATTLE_FIELD_CENTER;
  static void resetCenter() { CenterOfField = Battle::BattleCharacterPosition::DEFAULT_BATTLE_FIELD_CENTER; }
};

}  // namespace Orvel::BattleView
