#pragma once
// A terrain mesh: the host scene object that shows the geometry of one vertex buffer with
// the packaged material "MapMesh".
#include <memory>
#include <string>

#include "binding/color.h"
#include "binding/vector3.h"
#include "binding/vertex_buffer.h"
#include "host/scene_object.h"

namespace VantorGfx {

class Texture;

class TerrainMesh {
 public:
  // The source buffer: an empty placeholder until a draw state hands over its buffer.
  // Only compared after the mesh is made, never followed.
  VertexBuffer* vb = nullptr;
  Texture* tex = nullptr;  // not owned
  host::SceneRef obj;

  explicit TerrainMesh(const std::string& name);
  void makeTerrainMesh(VantorMath::Vector3 offset, const Color& color);
  void setTexture(Texture* maptexture);
  host::SceneObject* GetSceneObject() const { return obj.get(); }
  // Destroys the object at the end of the frame.
  void release();

 private:
  std::unique_ptr<VertexBuffer> placeholder_;
};

}  // namespace VantorGfx
