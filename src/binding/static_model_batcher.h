#pragma once
// The placer of static map objects. Batching is off in this build, so each map object stays
// its own model instance and the placer only positions it.
#include <functional>
#include <map>
#include <memory>

#include "binding/draw_info.h"
#include "binding/matrix4.h"
#include "binding/model_data.h"
#include "host/scene_object.h"

class MapObjectInstance;

namespace VantorGfx {

class StaticModelBatcher {
 public:
  ModelData* template_ = nullptr;
  static inline std::map<MapObjectInstance*, host::SceneRef> instances;
  static inline MapObjectInstance* currentMapObject = nullptr;
  static void reset() {
    instances.clear();
    currentMapObject = nullptr;
  }

  StaticModelBatcher(ModelData* model, int v) : template_(model) { (void)v; }
  // A new draw state on every call; the caller owns it.
  std::unique_ptr<DrawInfo> getDrawInfo(int) { return std::make_unique<DrawInfo>(); }
  void addInstance(const VantorMath::Matrix4& m);
  static void setNextDrawInstance(MapObjectInstance* p) { currentMapObject = p; }
  bool isAvailable() const { return false; }
  void draw(Render*) {}
  void clearInstances() {}
  // Kept only: each map object shows its own instance.
  void setMaxInstanceCount(int n) { maxInstanceCount = n; }
  int maxInstanceCount = 0;
  void Release() {}
};

}  // namespace VantorGfx
