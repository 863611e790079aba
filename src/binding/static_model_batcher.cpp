#include "binding/static_model_batcher.h"

#include "binding/app_link.h"

namespace VantorGfx {

void StaticModelBatcher::addInstance(const VantorMath::Matrix4& m) {
  host::SceneObject* o = nullptr;
  auto it = instances.find(currentMapObject);
  if (it != instances.end()) o = it->second.get();
  // Not registered yet, or its object is gone (a new map object at a freed address).
  // The map code above knows the map object's type; it answers through the application link.
  Vantor::AppLink* app = Vantor::AppLink::installed();
  if (!o && currentMapObject && app) {
    o = app->objectOfMapObject(currentMapObject);
    instances[currentMapObject] = o;
  }
  ModelInstance::placeFromMatrix(o, template_, m);
}

}  // namespace VantorGfx
