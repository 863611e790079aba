#pragma once
// The information a pre-built scene attaches to its pre-placed objects: what the object is
// (a model of a path, or a terrain cluster), so that the binding can hand it out once.
#include <string>

#include "host/scene_object.h"

class ObjectInfo : public host::SceneComponent {
 public:
  enum class ObjectType { None = 0, Model = 1, Terrain = 2 };
  ObjectType objectType = ObjectType::None;
  int terrainClusterNo = 0;
  std::string modelPath;
};
