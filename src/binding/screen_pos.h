#pragma once
// The screen point of an already projected position with the host's window as the screen:
// the data layer's Util::getScreenPos takes the screen size as an argument, and this form
// reads it from the window (the viewport's own size when no window is open).
#include "data/util_map.h"

namespace Orvel::Common::Util {

float getScreenPos(const xna::Matrix& projection, const xna::Matrix& view, const xna::Vector3& v, int& x, int& y, int W,
                   int H);

}  // namespace Orvel::Common::Util
