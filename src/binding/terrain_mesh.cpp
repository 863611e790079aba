/*
 * Shows one vertex buffer's geometry as a scene object. The constructor points vb at an empty
 * buffer owned by the object, so makeTerrainMesh has a valid source until another is assigned.
 * makeTerrainMesh converts that geometry and attaches it with a material. setTexture may come
 * before or after it, since the handle is kept in tex and bound again when the mesh is made.
 */
#include "binding/terrain_mesh.h"

#include "binding/draw_info.h"
#include "binding/scene_util.h"
#include "binding/terrain_mesh_builder.h"
#include "binding/texture.h"
#include "host/material.h"
#include "host/mesh_renderer.h"
#include "host/scene3d.h"
#include "host/texture_source.h"

namespace VantorGfx {

namespace {
host::Texture* hostImage(Texture* t) { return t ? t->mObj : nullptr; }
}  // namespace

TerrainMesh::TerrainMesh(const std::string& name) : placeholder_(std::make_unique<VertexBuffer>()) {
  vb = placeholder_.get();
  obj = SceneUtil::createObject(SceneUtil::ParentType::OBJECT, name);
}

void TerrainMesh::makeTerrainMesh(VantorMath::Vector3 offset, const Color& color) {
  host::SceneObject* o = obj.get();
  if (!o) return;
  auto mesh = vb ? buildTerrainHostMesh(*vb, offset, color) : std::make_shared<host::Mesh>();
  // Existing components are reused, so a repeated call replaces the mesh instead of adding a
  // second filter or renderer.
  auto* filter = o->getComponent<host::MeshFilter>();
  if (!filter) filter = &o->addComponent<host::MeshFilter>();
  auto* renderer = o->getComponent<host::MeshRenderer>();
  if (!renderer) renderer = &o->addComponent<host::MeshRenderer>();
  filter->mesh = mesh;
  if (hostImage(tex)) tex->setMagFilter(TEXTUREFILTER::kNEAREST);
  renderer->setSharedMaterial(host::Material::named("MapMesh"));
  // Each terrain mesh gets its own copy of the material.
  if (host::Material* m = renderer->material()) m->setTexture("_MainTex", host::textureSourceOf(hostImage(tex)));
}

void TerrainMesh::setTexture(Texture* maptexture) {
  tex = maptexture;
  host::SceneObject* o = obj.get();
  auto* renderer = o ? o->getComponent<host::MeshRenderer>() : nullptr;
  // Without a renderer only tex is stored; makeTerrainMesh binds it later.
  if (host::Material* m = renderer ? renderer->material() : nullptr)
    m->setTexture("_MainTex", host::textureSourceOf(hostImage(tex)));
}

void TerrainMesh::release() { host::destroyAtEndOfFrame(obj.get()); }

}  // namespace VantorGfx
