#pragma once
// The party faces of the 2D battle (and of the result screen): the trimmed face picture at
// the hero's place, in its tint or fade, moved by its two motion tweens, mirrored for heroes
// on the right. The colour rule the driver uses lives with the battle logic.
#include "battle/character_face_image_drawer.h"
#include "xna/rectangle.h"

namespace Orvel::Battle {
class BattlePlayerData;
}

namespace Orvel::BattleView {

class CharacterFaceImageDrawer : public Battle::CharacterFaceImageDrawer {
 public:
  // Nothing while the hero has no face image.
  void Draw(const Battle::BattlePlayerData& hero);
  // Where and what of the face image the hero's face takes: the destination with the motion
  // offsets, the trimming (mirrored: x 320, width -320).
  static void GetDrawRect(const Battle::BattlePlayerData& hero, xna::Rectangle& destination, xna::Rectangle& source);
  // The part of a face image shown in battle.
  static xna::Rectangle GetTrimming() { return {0, 64, 320, 448}; }
};

}  // namespace Orvel::BattleView
