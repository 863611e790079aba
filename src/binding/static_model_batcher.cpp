#include "binding/static_model_batcher.h"

namespace VantorGfx {

void StaticModelBatcher::addInstance(const VantorMath::Matrix4& m) {
  host::SceneObject* o = nullptr;
  auto it = instances.find(currentMapObject);
  if (it != instances.end()) o = it->second.get();
  // Not registered yet, or its object is gone (a new map object at a freed address).
  if (!o && currentMapObject && sObjectOfMapObject) {
    o = sObjectOfMapObject(currentMapObject);
    instances[currentMapObject] = o;
  }
  ModelInstance::placeFromMatrix(o, template_, m);
}

}  // namespace VantorGfx
