#pragma once
// Helpers of the data layer about maps and the screen: the map that places an event, and
// the screen point of an already projected position.
#include "data/guid.h"
#include "xna/matrix.h"
#include "xna/vector3.h"

namespace Orvel::Common {
class Catalog;
namespace Rom {
class Map;
}
}  // namespace Orvel::Common

namespace Orvel::Common::Util {

// The first map (read-only maps left out) that places the event; null when none does.
Rom::Map* searchEventContainsMap(const Catalog& catalog, const Guid& guid);

// x and y of a projected position v in a viewport of W x H, corrected for the aspect of
// the host screen (screenW x screenH); returns v.z, below 1 meaning "not visible". The
// two matrices are not used.
float getScreenPos(const xna::Matrix& projection, const xna::Matrix& view, const xna::Vector3& v, int& x, int& y, int W,
                   int H, int screenW, int screenH);
// (The form that takes the host window as the screen is binding/screen_pos.h.)

}  // namespace Orvel::Common::Util
