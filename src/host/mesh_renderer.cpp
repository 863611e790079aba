/*
 * Gives renderers their materials and skinning matrices, and turns model descriptions or existing
 * object trees into new scene objects. Building and cloning both run in two passes: the first
 * creates the objects and records which one stands for each source node, the second adds
 * components, because a bone may point to an object anywhere in the tree. Meshes are passed on as
 * shared pointers, so built and cloned renderers show the same mesh data. Materials are shared as
 * well, until a renderer asks for its own copy.
 */
#include "host/mesh_renderer.h"

#include <map>

#include "host/animator.h"

namespace host {

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<const Material>> m) {
  shared_ = std::move(m);
  // Without this, material() would go on returning the copy of a material that is no longer in the
  // list.
  own_.reset();
}

void Renderer::setSharedMaterial(std::shared_ptr<const Material> m) {
  if (shared_.empty())
    shared_.push_back(std::move(m));
  else
    shared_[0] = std::move(m);
  own_.reset();
}

Material* Renderer::material() {
  if (own_) return own_.get();
  if (shared_.empty() || !shared_[0]) return nullptr;
  own_ = shared_[0]->instantiate();
  // The copy replaces slot 0 of the list, so readers of sharedMaterials() see the changes made
  // through it. The other slots stay shared.
  shared_[0] = own_;
  return own_.get();
}

const Mesh* Renderer::drawnMesh() const {
  if (!object()) return nullptr;
  auto* f = object()->getComponent<MeshFilter>();
  return f ? f->mesh.get() : nullptr;
}

std::vector<Mat4> SkinnedMeshRenderer::skinMatrices() const {
  std::vector<Mat4> out;
  if (!sharedMesh) return out;
  const auto& bind = sharedMesh->bindPoses();
  out.reserve(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    // A null bone follows the renderer's own object, or identity without one. The slot is still
    // filled, so the bone indices stored in the vertices keep matching.
    Mat4 world = bones[i] ? bones[i]->localToWorld() : (object() ? object()->localToWorld() : Mat4::identity());
    // The bind pose acts first, taking a vertex from mesh space into bone space. With a bind
    // offset of -2 in y and a bone at y = 3, a vertex at y = 2.5 goes to 0.5 and then to 3.5.
    out.push_back(i < bind.size() ? world * bind[i] : world);
  }
  return out;
}

namespace {

void place(SceneObject& o, const ModelNodeDesc& n) {
  o.setLocalPosition(n.position);
  o.setLocalRotation(n.rotation);
  o.setLocalScale(n.scale);
}

// A new root object: a child of parent when there is one, else owned by holder; null with neither.
SceneObject* newRoot(const std::string& name, SceneObject* parent, std::unique_ptr<SceneObject>* holder) {
  if (parent) return &parent->createChild(name);
  if (!holder) return nullptr;
  *holder = std::make_unique<SceneObject>(name);
  return holder->get();
}

}  // namespace

SceneObject* buildModelObject(const ModelAsset& asset, SceneObject* parent, std::unique_ptr<SceneObject>* holder) {
  if (asset.nodes.empty()) return nullptr;
  SceneObject* root = newRoot(asset.nodes[0].name, parent, holder);
  if (root) buildModelInto(asset, *root);
  return root;
}

void buildModelInto(const ModelAsset& asset, SceneObject& rootRef) {
  if (asset.nodes.empty()) return;
  SceneObject* root = &rootRef;
  std::vector<SceneObject*> objs(asset.nodes.size(), nullptr);
  // Node 0 is the existing object, so nodes whose parent is 0 hang directly under it.
  objs[0] = root;
  place(*root, asset.nodes[0]);
  // Nodes are stored parents first.
  for (size_t i = 1; i < asset.nodes.size(); ++i) {
    const ModelNodeDesc& n = asset.nodes[i];
    // Only a lower index has its object already. Node 3 with parent 5 would find a null entry, so
    // it goes under the root instead.
    SceneObject* p = n.parent >= 0 && static_cast<size_t>(n.parent) < i ? objs[static_cast<size_t>(n.parent)] : root;
    objs[i] = &p->createChild(n.name);
    place(*objs[i], n);
  }
  for (size_t i = 0; i < asset.nodes.size(); ++i) {
    int ri = asset.nodes[i].renderer;
    if (ri < 0 || static_cast<size_t>(ri) >= asset.renderers.size()) continue;
    const ModelRendererDesc& r = asset.renderers[static_cast<size_t>(ri)];
    if (r.skinned) {
      auto& s = objs[i]->addComponent<SkinnedMeshRenderer>();
      s.sharedMesh = r.mesh;
      s.setSharedMaterials(r.materials);
      // A bad index becomes null rather than being dropped, since removing it would shift the
      // later bones out of the mesh's order.
      for (int b : r.bones)
        s.bones.push_back(b >= 0 && static_cast<size_t>(b) < objs.size() ? objs[static_cast<size_t>(b)] : nullptr);
      s.rootBone = r.rootBone >= 0 ? objs[static_cast<size_t>(r.rootBone)] : nullptr;
      if (r.mesh) s.localBounds = r.mesh->bounds();
    } else {
      objs[i]->addComponent<MeshFilter>().mesh = r.mesh;
      objs[i]->addComponent<MeshRenderer>().setSharedMaterials(r.materials);
    }
  }
}

namespace {

SceneObject& copyNode(const SceneObject& src, SceneObject& dst, std::map<const SceneObject*, SceneObject*>& map) {
  // Recorded for every node, so that the component pass can translate bone pointers into the copy.
  map[&src] = &dst;
  dst.setTag(src.tag());
  dst.setLayer(src.layer());
  dst.setActive(src.activeSelf());
  dst.setLocalPosition(src.localPosition());
  dst.setLocalRotation(src.localRotation());
  dst.setLocalScale(src.localScale());
  for (size_t i = 0; i < src.childCount(); ++i) {
    const SceneObject* c = src.child(i);
    copyNode(*c, dst.createChild(c->name()), map);
  }
  return dst;
}

void copyRenderer(const Renderer& from, Renderer& to) {
  to.enabled = from.enabled;
  to.castShadows = from.castShadows;
  to.receiveShadows = from.receiveShadows;
  // Hands over the list but not the private copy: if the source has one, it sits in slot 0 and the
  // target's first material() call copies it again.
  to.setSharedMaterials(from.sharedMaterials());
}

}  // namespace

SceneObject* cloneObjectTree(const SceneObject& source, SceneObject* parent, std::unique_ptr<SceneObject>* holder) {
  SceneObject* root = newRoot(source.name(), parent, holder);
  if (root) cloneObjectTreeInto(source, *root);
  return root;
}

void cloneObjectTreeInto(const SceneObject& source, SceneObject& rootRef) {
  SceneObject* root = &rootRef;
  std::map<const SceneObject*, SceneObject*> map;
  copyNode(source, *root, map);
  // The map is ordered by address, not by tree position, so nothing here may rely on a parent
  // being handled before its child.
  for (const auto& [src, dst] : map) {
    for (size_t i = 0; i < src->componentCount(); ++i) {
      SceneComponent* c = src->component(i);
      if (auto* f = dynamic_cast<MeshFilter*>(c)) {
        dst->addComponent<MeshFilter>().mesh = f->mesh;
      } else if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(c)) {
        auto& t = dst->addComponent<SkinnedMeshRenderer>();
        copyRenderer(*s, t);
        t.sharedMesh = s->sharedMesh;
        t.localBounds = s->localBounds;
        for (SceneObject* b : s->bones) {
          // Bones inside the copied tree are redirected to their copies. A bone outside it, or a
          // null one, is not in the map and is kept as it is.
          auto it = map.find(b);
          t.bones.push_back(it == map.end() ? b : it->second);
        }
        auto it = map.find(s->rootBone);
        t.rootBone = it == map.end() ? s->rootBone : it->second;
      } else if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
        copyRenderer(*m, dst->addComponent<MeshRenderer>());
      } else if (auto* a = dynamic_cast<Animator*>(c)) {
        auto& t = dst->addComponent<Animator>();
        t.enabled = a->enabled;
        t.setController(a->controller());
      }
    }
  }
}

}  // namespace host
