#pragma once
// One 16 x 16-cell tile of flat sea quads at the level of the map's background chip, which the
// drawing repeats around a map whose outside is a map chip.
#include <memory>
#include <vector>

#include "binding/vertex_buffer.h"

namespace Orvel::Engine {

class MapData;

class WaterMesh {
 public:
  explicit WaterMesh(MapData& owner);
  void Reset();

  std::shared_ptr<std::vector<VantorGfx::VertexPositionNormalTextureColor>> vtx;
  std::unique_ptr<VantorGfx::VertexBuffer> vb;  // null without a background chip
};

}  // namespace Orvel::Engine
