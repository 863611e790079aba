#pragma once
// One placed map object as the live map keeps it: the placement, the map-object resource it
// places (null when the placement's GUID names no such resource) and its model (null when the
// model did not load).
#include <memory>

#include "data/map.h"
#include "data/map_object.h"
#include <vector>

#include "binding/box_fill_primitive.h"
#include "binding/vector3.h"
#include "services/modified_model_instance.h"

// At global scope, where the binding's static model placer names it.
class MapObjectInstance {
 public:
  std::shared_ptr<Orvel::Common::Rom::Map::MapObjectRef> info;
  const Orvel::Common::Rom::MapObject* mo = nullptr;
  std::unique_ptr<Orvel::Engine::ModifiedModelInstance> minst;
  // Drawn in place of a model that did not load; null otherwise.
  std::unique_ptr<VantorGfx::BoxFillPrimitive> mTentativeBox;
  // The base position, recomputed by every drawing pass.
  VantorMath::Vector3 lastPosition;
  std::vector<float> uscroll = std::vector<float>(32, 0.0f);
  std::vector<float> vscroll = std::vector<float>(32, 0.0f);
};
