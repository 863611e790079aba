#pragma once
// Models read with assimp (glTF 2.0 is the verified format; FBX, OBJ, DAE as assimp reads
// them) into a plain description: a node tree with mesh and skinned-mesh renderers, their
// materials and the file's animation clips. Everything is converted to the host's
// left-handed space by mirroring x; the root node is named after the file and scaled by
// 0.01, the unit the binding's x100 expects.
#include <memory>
#include <string>
#include <vector>

#include "host/animation_clip.h"
#include "host/material.h"
#include "host/math3d.h"
#include "host/mesh.h"

namespace host {

struct ModelRendererDesc {
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<const Material>> materials;  // one per sub-mesh
  bool skinned = false;
  std::vector<int> bones;  // node indices, in the mesh's bone order
  int rootBone = -1;
};

struct ModelNodeDesc {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int renderer = -1;  // index into ModelAsset::renderers
};

struct ModelAsset {
  std::string name;
  std::vector<ModelNodeDesc> nodes;  // node 0 is the root
  std::vector<ModelRendererDesc> renderers;
  std::vector<std::shared_ptr<AnimationClip>> clips;
};

// Null on failure, with error saying what failed (file, and assimp's reason).
std::shared_ptr<ModelAsset> importModel(const std::string& path, std::string* error = nullptr);
// The same from bytes held in memory; formatHint is the file extension without its dot (or
// empty to let assimp tell by the content), name names the model and its root node.
// Textures must be embedded.
std::shared_ptr<ModelAsset> importModelFromMemory(const std::vector<uint8_t>& bytes, const std::string& formatHint,
                                                  const std::string& name, std::string* error = nullptr);

// The root node's scale.
constexpr float kModelImportScale = 0.01f;

}  // namespace host
