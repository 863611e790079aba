#pragma once
// Scene components that show meshes: the mesh holder, the mesh renderer and the skinned
// mesh renderer, plus building a scene-object tree from an imported model and copying such a
// tree (names, tags, layers, active flags, placements, these components and animators).
#include <memory>
#include <string>
#include <vector>

#include "host/material.h"
#include "host/mesh.h"
#include "host/model_import.h"
#include "host/scene_object.h"

namespace host {

class MeshFilter : public SceneComponent {
 public:
  std::shared_ptr<Mesh> mesh;
};

class Renderer : public SceneComponent {
 public:
  bool enabled = true;
  bool castShadows = true;
  bool receiveShadows = true;

  // The materials as shared with other renderers (one per sub-mesh).
  const std::vector<std::shared_ptr<const Material>>& sharedMaterials() const { return shared_; }
  void setSharedMaterials(std::vector<std::shared_ptr<const Material>> m);
  const Material* sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0].get(); }
  void setSharedMaterial(std::shared_ptr<const Material> m);
  // This renderer's own copy of its first material, made on first use (named
  // "<name> (Instance)"); later changes reach this renderer only. Null without a material.
  Material* material();

  // The mesh this renderer draws (the holder's, or the skinned renderer's own).
  virtual const Mesh* drawnMesh() const;

 private:
  std::vector<std::shared_ptr<const Material>> shared_;
  std::shared_ptr<Material> own_;
};

class MeshRenderer : public Renderer {};

class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // The bone objects, in the mesh's bone order; they live in the same model tree.
  std::vector<SceneObject*> bones;
  SceneObject* rootBone = nullptr;
  Bounds localBounds;

  const Mesh* drawnMesh() const override { return sharedMesh.get(); }
  // Bone local-to-world times bind pose, one per bone.
  std::vector<Mat4> skinMatrices() const;
};

// Builds the model's objects under parent (or as a free object when parent is null, then
// owned by the returned pointer's holder). Returns the model's root object.
SceneObject* buildModelObject(const ModelAsset& asset, SceneObject* parent, std::unique_ptr<SceneObject>* holder);

// Builds the model's content into an existing object: its placement, children and
// renderers (the object keeps its name).
void buildModelInto(const ModelAsset& asset, SceneObject& root);

// Copies source's placement, tag, layer, active flag, children and components into an
// existing object (which keeps its name).
void cloneObjectTreeInto(const SceneObject& source, SceneObject& root);

// Copies an object tree under parent (or into holder when parent is null); bone references
// of skinned renderers point into the copy. The copy's root is named as the source.
SceneObject* cloneObjectTree(const SceneObject& source, SceneObject* parent, std::unique_ptr<SceneObject>* holder);

}  // namespace host
