#pragma once
// The dynamic quad: a mesh rebuilt on every submission that shows only in frames in which it
// was submitted.
#include <vector>

#include "binding/color.h"
#include "binding/draw_info.h"
#include "binding/vertex_buffer.h"
#include "host/behaviour.h"
#include "host/mesh_renderer.h"

namespace VantorGfx {

class VolatilePremitive : public host::Behaviour {
 public:
  bool visible = false;
  host::MeshFilter* filter = nullptr;
  host::MeshRenderer* meshRenderer = nullptr;

  void initialize(BLENDTYPE blendType);
  void setTexture(Texture* texture);
  void setColor(const Color& color);
  void setVolatileVertex(const std::vector<VertexPositionTextureColor>& vertices);
  // Shows the renderer exactly when submitted since the last update.
  void update(float dt) override;
};

}  // namespace VantorGfx
