#pragma once
// The host meshes of the binding's geometry: terrain from a vertex buffer and the dynamic
// quad from submitted vertices, both mirrored in x at the host boundary.
#include <cstdint>
#include <memory>
#include <vector>

#include "binding/vertex_buffer.h"
#include "host/mesh.h"

namespace VantorGfx {

// One colour byte of a terrain vertex: vertex component times draw component times 255,
// truncated to an integer and taken modulo 256 (so 1.0 under a draw colour of 1.5 gives 126).
uint8_t terrainColorByte(float vertexComponent, float drawComponent);

// Positions (-(pos.x + offset.x), pos.y + offset.y, pos.z + offset.z), coordinates tc,
// colour bytes from the vertex and draw colours, one index per vertex trimmed to whole
// triangles, normals recomputed. A buffer holding both arrays gives an empty mesh.
std::shared_ptr<host::Mesh> buildTerrainHostMesh(const VertexBuffer& vb, VantorMath::Vector3 offset,
                                                 const Color& color);

// Positions (-pos.x, pos.y, pos.z) and coordinates tc; the vertex colours are not used.
std::shared_ptr<host::Mesh> buildVolatileHostMesh(const std::vector<VertexPositionTextureColor>& vertices);

}  // namespace VantorGfx
