/*
 * Keeps each vertex attribute in its own array and, when drawing, interleaves them into one GL
 * vertex buffer beside an index buffer. Setters that change this data only mark it dirty; the next
 * draw with something to show uploads it all again. Positions come first, since setVertices clears
 * everything else and the other attributes must match their count. Triangles come before
 * submeshes, because setTriangles drops the submesh list. Uploading and drawing need a current GL
 * context.
 */
#include "host/mesh.h"

#include <SDL.h>

#include <cstddef>
#include <algorithm>
#include <cstring>

#include "host/gl.h"

namespace host {

namespace {
// Attribute types and counts in upload must match these fields; offsets and stride follow from the
// struct itself.
struct GpuVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
  uint16_t bones[4];
  float weights[4];
};
}  // namespace

Mesh::~Mesh() { releaseGl(); }

void Mesh::releaseGl() const {
  if (!vao_ && !vbo_ && !ibo_) return;
  // Without a context the objects died with it.
  if (SDL_GL_GetCurrentContext()) {
    GlFunctions& g = gl();
    if (vao_) g.DeleteVertexArrays(1, &vao_);
    if (vbo_) g.DeleteBuffers(1, &vbo_);
    if (ibo_) g.DeleteBuffers(1, &ibo_);
  }
  // Zeroed handles make a repeated release do nothing and make the next draw create and fill new
  // objects.
  vao_ = vbo_ = ibo_ = 0;
}

// The old attributes and indices belong to the old vertex count, and kept indices could point past
// the new end.
void Mesh::setVertices(std::vector<Vec3> positions) {
  positions_ = std::move(positions);
  normals_.clear();
  uv_.clear();
  colors_.clear();
  weights_.clear();
  indices_.clear();
  subMeshes_.clear();
  recalculateBounds();
  dirty_ = true;
}

// As in the other attribute setters, a wrong length is refused and the earlier array stays. An
// empty array therefore cannot clear the attribute of a mesh that has vertices.
bool Mesh::setUv(std::vector<Vec2> uv) {
  if (uv.size() != positions_.size()) return false;
  uv_ = std::move(uv);
  dirty_ = true;
  return true;
}

bool Mesh::setColors32(std::vector<Color32> colors) {
  if (colors.size() != positions_.size()) return false;
  colors_ = std::move(colors);
  dirty_ = true;
  return true;
}

bool Mesh::setNormals(std::vector<Vec3> normals) {
  if (normals.size() != positions_.size()) return false;
  normals_ = std::move(normals);
  dirty_ = true;
  return true;
}

bool Mesh::setBoneWeights(std::vector<BoneWeight> weights) {
  if (weights.size() != positions_.size()) return false;
  weights_ = std::move(weights);
  dirty_ = true;
  return true;
}

// Unlike the attribute setters, a bad list leaves the mesh with no triangles at all. Checking
// every index here lets recalculateNormals look up positions without a test.
bool Mesh::setTriangles(std::vector<uint32_t> indices) {
  bool ok = indices.size() % 3 == 0;
  for (uint32_t i : indices)
    if (i >= positions_.size()) ok = false;
  indices_ = ok ? std::move(indices) : std::vector<uint32_t>{};
  subMeshes_.clear();
  dirty_ = true;
  return ok;
}

bool Mesh::setSubMeshes(std::vector<SubMesh> subMeshes) {
  // Testing start first keeps the subtraction from wrapping. With 12 indices, start 6 and count 9
  // fails, since only 6 remain. One bad range rejects the whole list.
  for (const SubMesh& s : subMeshes)
    if (s.start > indices_.size() || s.count > indices_.size() - s.start || s.count % 3 != 0) return false;
  // The buffers do not change, only the range that draw picks, so no upload is needed.
  subMeshes_ = std::move(subMeshes);
  return true;
}

SubMesh Mesh::subMesh(size_t i) const {
  // Without a list, the whole index array acts as submesh 0.
  if (subMeshes_.empty()) return i == 0 ? SubMesh{0, static_cast<uint32_t>(indices_.size())} : SubMesh{};
  return i < subMeshes_.size() ? subMeshes_[i] : SubMesh{};
}

void Mesh::recalculateNormals() {
  std::vector<Vec3> n(positions_.size());
  for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const Vec3& a = positions_[indices_[t]];
    const Vec3& b = positions_[indices_[t + 1]];
    const Vec3& c = positions_[indices_[t + 2]];
    // Clockwise triangles face the viewer in this left-handed space.
    Vec3 face = cross(b - a, c - a);
    n[indices_[t]] += face;
    n[indices_[t + 1]] += face;
    n[indices_[t + 2]] += face;
  }
  for (Vec3& v : n) {
    v = normalize(v);
    // Vertices in no triangle, or whose faces cancel out, get an upward normal.
    if (v == Vec3{}) v = {0, 1, 0};
  }
  normals_ = std::move(n);
  dirty_ = true;
}

void Mesh::recalculateBounds() {
  if (positions_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box. An x range of -1 to 3 gives
  // centre 1 and extent 2.
  Vec3 lo = positions_[0], hi = positions_[0];
  for (const Vec3& p : positions_) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::upload() const {
  GlFunctions& g = gl();
  if (!vao_) {
    g.GenVertexArrays(1, &vao_);
    g.GenBuffers(1, &vbo_);
    g.GenBuffers(1, &ibo_);
  }
  std::vector<GpuVertex> v(positions_.size());
  for (size_t i = 0; i < v.size(); ++i) {
    GpuVertex& o = v[i];
    // Missing uv, bone indices and weights thus read as zero.
    std::memset(&o, 0, sizeof o);
    o.pos[0] = positions_[i].x, o.pos[1] = positions_[i].y, o.pos[2] = positions_[i].z;
    Vec3 n = i < normals_.size() ? normals_[i] : Vec3{0, 1, 0};
    o.normal[0] = n.x, o.normal[1] = n.y, o.normal[2] = n.z;
    if (i < uv_.size()) o.uv[0] = uv_[i].x, o.uv[1] = uv_[i].y;
    Color32 c = i < colors_.size() ? colors_[i] : Color32{255, 255, 255, 255};
    o.color[0] = c.r, o.color[1] = c.g, o.color[2] = c.b, o.color[3] = c.a;
    if (i < weights_.size()) {
      for (int k = 0; k < 4; ++k) {
        o.bones[k] = weights_[i].index[k];
        o.weights[k] = weights_[i].weight[k];
      }
    } else {
      // An unweighted vertex follows bone 0 fully; weights that are all zero would collapse it
      // under skinning.
      o.weights[0] = 1;
    }
  }
  // Bound before the rest because the vertex array records the index buffer binding and the
  // attribute layout, which draw gets back by binding it alone.
  g.BindVertexArray(vao_);
  g.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  g.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(GpuVertex)), v.data(), GL_STATIC_DRAW);
  g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  g.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
               GL_STATIC_DRAW);
  auto off = [](size_t o) { return reinterpret_cast<const void*>(o); };
  const GLsizei stride = sizeof(GpuVertex);
  g.EnableVertexAttribArray(0);
  g.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, off(offsetof(GpuVertex, pos)));
  g.EnableVertexAttribArray(1);
  g.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, off(offsetof(GpuVertex, normal)));
  g.EnableVertexAttribArray(2);
  g.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, off(offsetof(GpuVertex, uv)));
  g.EnableVertexAttribArray(3);
  // GL_TRUE scales bytes to 0..1, so 255 reaches the shader as 1.0.
  g.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, off(offsetof(GpuVertex, color)));
  g.EnableVertexAttribArray(4);
  // The integer variant hands bone indices over without conversion to float.
  g.VertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, stride, off(offsetof(GpuVertex, bones)));
  g.EnableVertexAttribArray(5);
  g.VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, off(offsetof(GpuVertex, weights)));
  dirty_ = false;
}

void Mesh::draw(size_t subMeshIndex) const {
  if (positions_.empty() || indices_.empty()) return;
  SubMesh s = subMesh(subMeshIndex);
  if (s.count == 0) return;
  if (dirty_ || !vao_) upload();
  GlFunctions& g = gl();
  g.BindVertexArray(vao_);
  // The last argument is a byte offset into the bound index buffer: start 6 becomes 24.
  g.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<size_t>(s.start) * sizeof(uint32_t)));
}

}  // namespace host
