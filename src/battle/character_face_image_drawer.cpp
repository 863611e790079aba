/*
 * Chooses the face tint by equality on Status, not a bit test, so DOWN combined with another
 * ailment gives white.
 */
#include "battle/character_face_image_drawer.h"

#include "battle/battle_player_data.h"

namespace Orvel::Battle {

xna::Color CharacterFaceImageDrawer::GetImageColor(const BattlePlayerData& hero) {
  return hero.Status == StatusAilments::DOWN ? xna::Color::DarkSlateGray : xna::Color::White;
}

}  // namespace Orvel::Battle
