/*
 * Finds the map that places an event, and turns a projected position into viewport pixels.
 */
#include "data/util_map.h"

#include <cmath>

#include "data/catalog.h"
#include "data/float_to_int.h"
#include "data/map.h"

namespace Orvel::Common::Util {

Rom::Map* searchEventContainsMap(const Catalog& catalog, const Guid& guid) {
  // Each map's events are walked by index until getEvent gives null.
  for (Rom::Map* map : catalog.getFilteredItemList<Rom::Map>(true))
    for (int i = 0; const Rom::Map::EventRef* ref = map->getEvent(i); ++i)
      if (ref->guId == guid) return map;
  return nullptr;
}

float getScreenPos(const xna::Matrix&, const xna::Matrix&, const xna::Vector3& v, int& x, int& y, int W, int H,
                   int screenW, int screenH) {
  // It is 1 when viewport and screen have the same shape; v.X = 2 then gives x = W.
  float a = (static_cast<float>(H) / static_cast<float>(W)) /
            (static_cast<float>(screenH) / static_cast<float>(screenW));
  x = truncateToInt32((0.5f + a * v.X * 0.25f) * static_cast<float>(W));
  // Pixels count downward, hence the minus: v.Y = 2 gives 0.
  y = truncateToInt32((0.5f - 0.25f * v.Y) * static_cast<float>(H));
  return v.Z;
}

}  // namespace Orvel::Common::Util
