#pragma once
// A triangle mesh built at run time from arrays, uploaded to GL on first draw after a change.
// Meshes are shared between clones (std::shared_ptr); each renderer names the one it shows.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/math3d.h"

namespace host {

// Up to four bone influences of one vertex; weights sum to 1 for skinned vertices.
struct BoneWeight {
  std::array<uint16_t, 4> index{};
  std::array<float, 4> weight{};
};

// A range of the index list drawn with one material.
struct SubMesh {
  uint32_t start = 0;
  uint32_t count = 0;
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Setting the positions clears every other array: the others must match its length.
  void setVertices(std::vector<Vec3> positions);
  // Each of these is ignored (returns false) unless it has one entry per vertex.
  bool setUv(std::vector<Vec2> uv);
  bool setColors32(std::vector<Color32> colors);
  bool setNormals(std::vector<Vec3> normals);
  bool setBoneWeights(std::vector<BoneWeight> weights);
  // A triangle list. Refused (returns false, keeps no triangles) when an index is past the
  // vertices or the count is not a multiple of 3: a bad index would read outside the buffers.
  bool setTriangles(std::vector<uint32_t> indices);
  // Several ranges of the index list, one per material.
  bool setSubMeshes(std::vector<SubMesh> subMeshes);
  // Bone-space matrices of the bind pose, one per bone of a skinned mesh.
  void setBindPoses(std::vector<Mat4> bindPoses) { bindPoses_ = std::move(bindPoses); }

  // Area-weighted face normals summed per vertex; a vertex in no triangle gets (0, 1, 0).
  void recalculateNormals();
  void recalculateBounds();

  const std::vector<Vec3>& vertices() const { return positions_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Color32>& colors32() const { return colors_; }
  const std::vector<uint32_t>& triangles() const { return indices_; }
  const std::vector<BoneWeight>& boneWeights() const { return weights_; }
  const std::vector<Mat4>& bindPoses() const { return bindPoses_; }
  const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
  size_t subMeshCount() const { return subMeshes_.empty() ? 1 : subMeshes_.size(); }
  SubMesh subMesh(size_t i) const;
  const Bounds& bounds() const { return bounds_; }
  bool hasColors() const { return !colors_.empty(); }
  bool isSkinned() const { return !weights_.empty(); }

  // Binds the vertex array (uploading it when changed) and draws one sub-mesh.
  void draw(size_t subMesh) const;

 private:
  void upload() const;
  void releaseGl() const;

  std::string name_;
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uv_;
  std::vector<Color32> colors_;
  std::vector<BoneWeight> weights_;
  std::vector<uint32_t> indices_;
  std::vector<SubMesh> subMeshes_;
  std::vector<Mat4> bindPoses_;
  Bounds bounds_;

  mutable bool dirty_ = true;
  mutable unsigned vao_ = 0;
  mutable unsigned vbo_ = 0;
  mutable unsigned ibo_ = 0;
};

}  // namespace host
