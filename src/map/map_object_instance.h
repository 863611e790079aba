#pragma once
// One placed map object as the live map keeps it: the placement and the map-object resource
// it places (null when the placement's GUID names no such resource).
#include <memory>

#include "data/map.h"
#include "data/map_object.h"

// At global scope, where the binding's static model placer names it.
class MapObjectInstance {
 public:
  std::shared_ptr<Orvel::Common::Rom::Map::MapObjectRef> info;
  const Orvel::Common::Rom::MapObject* mo = nullptr;
};
