#include "services/blinker.h"

#include <cstdint>

#include "data/float_to_int.h"
#include "services/frame_clock.h"

namespace Orvel::Engine {

void Blinker::setColor(xna::Color a, xna::Color b, int t) {
  fromColor = nowColor = a;
  toColor = b;
  time = static_cast<float>(t);
}

void Blinker::update() {
  now += FrameClock::getRelativeParam60FPS();
  if (now > 2 * time) now -= 2 * time;
  // Without a half period there is nothing to blink between: the first colour stays.
  if (!(time > 0)) {
    nowColor = fromColor;
    return;
  }
  const float w = now < time ? now / time : 1 - (now - time) / time;
  // Through int, so that a weight outside 0..1 wraps the byte instead of being undefined.
  auto blend = [w](uint8_t to, uint8_t from) {
    return static_cast<uint8_t>(Common::truncateToInt32((1 - w) * to + w * from));
  };
  nowColor.R = blend(toColor.R, fromColor.R);
  nowColor.G = blend(toColor.G, fromColor.G);
  nowColor.B = blend(toColor.B, fromColor.B);
  nowColor.A = blend(toColor.A, fromColor.A);
}

}  // namespace Orvel::Engine
