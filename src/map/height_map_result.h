#pragma once
// A map object's collision map turned by its placement's quarter turns. It is indexed as the
// object's own map: entry (half + dx, half + dz) is the cell at offset (dx, dz) from the
// object's anchor, so an object's half size may not exceed SZ / 2.
#include <array>

#include "data/map_object.h"

namespace Orvel::Engine {

class HeightMapResult {
 public:
  static constexpr int SZ = 64;
  using CollisionInfo = Common::Rom::MapObject::CollisionInfo;

  // Unchecked, as the buffer: x and y from 0 to SZ - 1, i from 0 to SZ * SZ - 1.
  CollisionInfo& operator()(int x, int y) { return buffer[static_cast<std::size_t>(x + SZ * y)]; }
  const CollisionInfo& operator()(int x, int y) const { return buffer[static_cast<std::size_t>(x + SZ * y)]; }
  CollisionInfo& operator[](int i) { return buffer[static_cast<std::size_t>(i)]; }
  const CollisionInfo& operator[](int i) const { return buffer[static_cast<std::size_t>(i)]; }

  std::array<CollisionInfo, SZ * SZ> buffer{};
};

}  // namespace Orvel::Engine
