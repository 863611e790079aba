/*
 * Builds the sea tile once, in the constructor, from the background chip's texture coordinates,
 * and hands the vertices to a vertex buffer that Reset releases.
 */
#include "map/water_mesh.h"

#include "map/map_cluster_builder.h"
#include "map/map_data.h"

namespace Orvel::Engine {

WaterMesh::WaterMesh(MapData& owner) {
  const auto* chip = owner.getBgChip();
  // Leaves both vtx and vb null, so users have to test them.
  if (chip == nullptr) return;
  const int key = owner.getChipIndex(chip, true);
  const VantorMath::Vector2 tl = owner.getTerrainTexCoordTopLeft(key, 0);
  const VantorMath::Vector2 br = owner.getTerrainTexCoordBottomRight(key, 0);
  const VantorGfx::Color color = MapClusterBuilder::getColorByHeight(1);
  // A liquid chip's surface lies 0.1 below the full cell height.
  const float y = owner.getTerrainLiquidArea(key) ? 0.9f : 1.0f;
  constexpr int N = MapData::TIPS_IN_CLUSTER;
  vtx = std::make_shared<std::vector<VantorGfx::VertexPositionNormalTextureColor>>(N * N * 6);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      // Six vertices per cell, row by row: with N at 16, cell i = 2, j = 1 starts at (16 + 2) * 6
      // = 108.
      auto* v = &(*vtx)[static_cast<size_t>((j * N + i) * 6)];
      const float x0 = static_cast<float>(i), x1 = x0 + 1, z0 = static_cast<float>(j), z1 = z0 + 1;
      const VantorMath::Vector3 p[6] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x1, y, z1}, {x0, y, z1}, {x0, y, z0}};
      // Entries pair with p by index, so both arrays must change together.
      const VantorMath::Vector2 t[6] = {tl, {br.x, tl.y}, br, br, {tl.x, br.y}, tl};
      for (int k = 0; k < 6; ++k) {
        v[k].color = color;
        v[k].normal = {0, 1, 0};
        v[k].pos = p[k];
        v[k].tc = t[k];
      }
    }
  vb = std::make_unique<VantorGfx::VertexBuffer>();
  vb->setData(vtx);
}

void WaterMesh::Reset() {
  if (vb) vb->Release();
  vb.reset();
}

}  // namespace Orvel::Engine
