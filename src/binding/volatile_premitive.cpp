/*
 * Shows a mesh by means of a flag that lasts for one update: setVolatileVertex installs a new mesh
 * and raises the flag, update copies it to the renderer and lowers it again. initialize has to
 * succeed first, because the setters do nothing while the filter or renderer is null.
 */
#include "binding/volatile_premitive.h"

#include "binding/scene_util.h"
#include "binding/terrain_mesh_builder.h"
#include "binding/texture.h"
#include "host/material.h"
#include "host/texture_source.h"

namespace VantorGfx {

void VolatilePremitive::initialize(BLENDTYPE blendType) {
  host::SceneObject* o = object();
  // Without a scene object both pointers stay null, which the other methods accept.
  if (!o) return;
  filter = &o->addComponent<host::MeshFilter>();
  meshRenderer = &o->addComponent<host::MeshRenderer>();
  meshRenderer->setSharedMaterial(
      host::Material::named(blendType == BLENDTYPE::kALPHA ? "MatForAlpha" : "MatForPremultiplied"));
  if (host::Material* m = meshRenderer->material()) m->setFloat("_Mode", 3.0f);
}

void VolatilePremitive::setTexture(Texture* texture) {
  if (host::Material* m = meshRenderer ? meshRenderer->material() : nullptr)
    m->setTexture("_MainTex", host::textureSourceOf(texture ? texture->mObj : nullptr));
}

void VolatilePremitive::setColor(const Color& color) {
  if (host::Material* m = meshRenderer ? meshRenderer->material() : nullptr)
    m->setColor("_Color", SceneUtil::convertToHostColor(color));
}

void VolatilePremitive::setVolatileVertex(const std::vector<VertexPositionTextureColor>& vertices) {
  if (!filter) return;
  filter->mesh = buildVolatileHostMesh(vertices);  // the previous mesh goes with its last holder
  visible = true;
}

void VolatilePremitive::update(float) {
  if (meshRenderer && meshRenderer->enabled != visible) meshRenderer->enabled = visible;
  // Lowered after use, so the next update hides the mesh unless new vertices arrive in between.
  visible = false;
}

}  // namespace VantorGfx
