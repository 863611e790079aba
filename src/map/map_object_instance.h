#pragma once
// One placed map object as the live map keeps it: the placement, the map-object resource it
// places (null when the placement's GUID names no such resource) and its model (null when the
// model did not load).
#include <memory>

#include "data/map.h"
#include "data/map_object.h"
#include "services/modified_model_instance.h"

// At global scope, where the binding's static model placer names it.
class MapObjectInstance {
 public:
  std::shared_ptr<Orvel::Common::Rom::Map::MapObjectRef> info;
  const Orvel::Common::Rom::MapObject* mo = nullptr;
  std::unique_ptr<Orvel::Engine::ModifiedModelInstance> minst;
};
