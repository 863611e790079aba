#pragma once
// An arrow image drawn scaled and centred on a point while the gesture switch is on. Nothing
// in the game makes one or sets its image; the pad players see is the binding's.
#include "xna/vector2.h"

namespace Orvel::Engine {

class VirtualPad {
 public:
  VirtualPad() = default;
  void Update() {}
  // Draws nothing while the switch is off or while the id names no loaded image.
  void Draw(xna::Vector2 drawPosition, float padImageScale);

  int virtualPadArrowImageId = 0;
};

}  // namespace Orvel::Engine
