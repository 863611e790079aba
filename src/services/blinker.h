#pragma once
// A colour that moves back and forth between two colours: from toColor to fromColor over
// one half period and back over the next, stepped once per frame by its owner.
#include "xna/color.h"

namespace Orvel::Engine {

class Blinker {
 public:
  // Transparent black, no period; setColor must follow before updates.
  Blinker() = default;
  Blinker(xna::Color a, xna::Color b, int t) : fromColor(a), toColor(b), nowColor(a), time(static_cast<float>(t)) {}

  // Keeps the position in the period.
  void setColor(xna::Color a, xna::Color b, int t);
  // Advances by the frame's 60-fps factor. A step past the whole period is wrapped once
  // only; the channels then leave 0..255 and wrap as bytes.
  void update();
  xna::Color getColor() const { return nowColor; }

  xna::Color fromColor;
  xna::Color toColor;
  xna::Color nowColor;
  float time = 0;  // half period in frames
  float now = 0;   // position in the period, 0 to 2 x time
};

}  // namespace Orvel::Engine
