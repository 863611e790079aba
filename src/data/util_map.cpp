#include "data/util_map.h"

#include <cmath>

#include "data/catalog.h"
#include "data/map.h"

namespace Orvel::Common::Util {

namespace {

// Truncation toward zero without the undefined conversion of NaN or values beyond int.
int truncate(float v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0f) return INT32_MIN;
  if (v >= 2147483520.0f) return INT32_MAX;
  return static_cast<int>(v);
}

}  // namespace

Rom::Map* searchEventContainsMap(const Catalog& catalog, const Guid& guid) {
  for (Rom::Map* map : catalog.getFilteredItemList<Rom::Map>(true))
    for (int i = 0; const Rom::Map::EventRef* ref = map->getEvent(i); ++i)
      if (ref->guId == guid) return map;
  return nullptr;
}

float getScreenPos(const xna::Matrix&, const xna::Matrix&, const xna::Vector3& v, int& x, int& y, int W, int H,
                   int screenW, int screenH) {
  float a = (static_cast<float>(H) / static_cast<float>(W)) /
            (static_cast<float>(screenH) / static_cast<float>(screenW));
  x = truncate((0.5f + a * v.X * 0.25f) * static_cast<float>(W));
  y = truncate((0.5f - 0.25f * v.Y) * static_cast<float>(H));
  return v.Z;
}

}  // namespace Orvel::Common::Util
