/*
 * Turns the scene graph into what a frame needs: it steps the animators and copies renderers,
 * lights and cameras into the plain structs of the 3D renderer. The copies hold the placement of
 * the moment, so whatever moves objects has to run before them.
 */
#include "host/scene_render.h"

#include "host/animator.h"
#include "host/mesh_renderer.h"

namespace host {

void stepAnimators(SceneManager& scenes, float dt) {
  // Gathered first and updated after the walk, so an update that changes the tree cannot disturb
  // the traversal. The pointers are raw, so no update may destroy an animator still waiting in the
  // list.
  std::vector<Animator*> animators;
  scenes.forEachObject(
      [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (size_t i = 0; i < o.componentCount(); ++i)
          if (auto* a = dynamic_cast<Animator*>(o.component(i)); a && a->enabled) animators.push_back(a);
      },
      false);
  for (Animator* a : animators) a->update(dt);
}

void collectDrawItems(const SceneManager& scenes, std::vector<DrawItem>& items, std::deque<std::vector<Mat4>>& skins) {
  scenes.forEachObject(
      [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (size_t i = 0; i < o.componentCount(); ++i) {
          auto* r = dynamic_cast<Renderer*>(o.component(i));
          if (!r || !r->enabled) continue;
          const Mesh* mesh = r->drawnMesh();
          if (!mesh) continue;
          DrawItem item;
          item.mesh = mesh;
          item.world = o.localToWorld();
          item.castShadows = r->castShadows;
          item.receiveShadows = r->receiveShadows;
          if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            // A deque leaves its elements in place when it grows at the end, so the pointers in
            // earlier items stay valid; a vector could move them.
            skins.push_back(s->skinMatrices());
            item.skin = &skins.back();
          }
          const auto& mats = r->sharedMaterials();
          for (size_t m = 0; m < mesh->subMeshCount(); ++m) {
            if (mats.empty()) break;
            item.subMesh = m;
            // The last material serves the remaining submeshes: 2 materials and 4 submeshes give
            // indices 0, 1, 1, 1. A null material leaves its submesh out.
            item.material = mats[std::min(m, mats.size() - 1)].get();
            if (item.material) items.push_back(item);
          }
        }
      },
      false);
}

DirectionalLight lightFrom(const LightComponent& light) {
  DirectionalLight d;
  // A component without an object keeps the default placement of DirectionalLight.
  if (light.object()) {
    d.rotation = light.object()->rotation();
    d.position = light.object()->position();
    d.enabled = light.object()->activeInHierarchy();
  }
  d.color = light.color;
  d.intensity = light.intensity;
  d.range = light.range;
  return d;
}

Camera3D cameraFrom(const CameraComponent& camera) {
  Camera3D c;
  if (camera.object()) {
    c.position = camera.object()->position();
    c.rotation = camera.object()->rotation();
  }
  c.fieldOfView = camera.fieldOfView;
  c.nearClip = camera.nearClip;
  c.farClip = camera.farClip;
  c.hasProjectionOverride = camera.hasProjectionOverride;
  c.projectionOverride = camera.projectionOverride;
  c.clipOffsetX = camera.clipOffsetX;
  c.clipOffsetY = camera.clipOffsetY;
  return c;
}

}  // namespace host
