#pragma once
// The party faces' drawer. The battle logic uses its colour rule when it updates knocked-out
// heroes; the drawing comes with the battle view.
#include "xna/color.h"

namespace Orvel::Battle {

class BattlePlayerData;

class CharacterFaceImageDrawer {
 public:
  // Dark slate grey while the hero's Status is exactly DOWN, white otherwise.
  static xna::Color GetImageColor(const BattlePlayerData& hero);
};

}  // namespace Orvel::Battle
