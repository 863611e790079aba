#include "binding/terrain_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VantorGfx {

namespace {
std::vector<uint32_t> wholeTriangles(size_t count) {
  std::vector<uint32_t> idx(count);
  for (size_t i = 0; i < count; ++i) idx[i] = static_cast<uint32_t>(i);
  // Trailing vertices stay in the vertex list but belong to no triangle.
  idx.resize(count - count % 3);
  return idx;
}

// The vertices in order as whole triangles, with normals from the faces; no colours when
// col is empty.
std::shared_ptr<host::Mesh> triangleListMesh(std::vector<host::Vec3> pos, std::vector<host::Vec2> uv,
                                             std::vector<host::Color32> col) {
  auto mesh = std::make_shared<host::Mesh>();
  const size_t n = pos.size();
  mesh->setVertices(std::move(pos));
  mesh->setUv(std::move(uv));
  if (!col.empty()) mesh->setColors32(std::move(col));
  mesh->setTriangles(wholeTriangles(n));
  mesh->recalculateNormals();
  return mesh;
}
}  // namespace

uint8_t terrainColorByte(float vertexComponent, float drawComponent) {
  float v = vertexComponent * drawComponent * 255.0f;
  if (std::isnan(v)) return 0;
  // Converted to an integer and taken modulo 256, as the editor shows it; the clamp only
  // keeps the conversion defined for products beyond the int64 range.
  v = std::clamp(v, -9.0e18f, 9.0e18f);
  return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(v)) & 0xFFu);
}

std::shared_ptr<host::Mesh> buildTerrainHostMesh(const VertexBuffer& vb, VantorMath::Vector3 offset,
                                                 const Color& color) {
  std::vector<host::Vec3> pos;
  std::vector<host::Vec2> uv;
  std::vector<host::Color32> col;
  const bool both = vb.buf && vb.buf2;
  const int count = vb.vtxcount > 0 ? vb.vtxcount : 0;
  for (int i = 0; i < count && !both; ++i) {
    const Color* c = nullptr;
    const VantorMath::Vector3* p = nullptr;
    const VantorMath::Vector2* t = nullptr;
    // A count past the array's end takes no vertex (a released or refilled buffer).
    if (vb.buf2) {
      if (static_cast<size_t>(i) >= vb.buf2->size()) break;
      const auto& v = (*vb.buf2)[static_cast<size_t>(i)];
      c = &v.color, p = &v.pos, t = &v.tc;
    } else if (vb.buf) {
      if (static_cast<size_t>(i) >= vb.buf->size()) break;
      const auto& v = (*vb.buf)[static_cast<size_t>(i)];
      c = &v.color, p = &v.pos, t = &v.tc;
    } else {
      break;
    }
    pos.push_back({-(p->x + offset.x), p->y + offset.y, p->z + offset.z});
    uv.push_back({t->x, t->y});
    col.push_back({terrainColorByte(c->r, color.r), terrainColorByte(c->g, color.g), terrainColorByte(c->b, color.b),
                   terrainColorByte(c->a, color.a)});
  }
  return triangleListMesh(std::move(pos), std::move(uv), std::move(col));
}

std::shared_ptr<host::Mesh> buildVolatileHostMesh(const std::vector<VertexPositionTextureColor>& vertices) {
  std::vector<host::Vec3> pos;
  std::vector<host::Vec2> uv;
  for (const auto& v : vertices) {
    pos.push_back({-v.pos.x, v.pos.y, v.pos.z});
    uv.push_back({v.tc.x, v.tc.y});
  }
  return triangleListMesh(std::move(pos), std::move(uv), {});
}

}  // namespace VantorGfx
