#include "binding/box_fill_primitive.h"

#include <memory>
#include <vector>

#include "binding/scene_util.h"
#include "host/material.h"
#include "host/mesh.h"
#include "host/mesh_renderer.h"
#include "host/scene3d.h"

namespace VantorGfx {

namespace {

// Six faces of four corners each, so every face gets its own flat normal.
std::shared_ptr<host::Mesh> boxMesh(VantorMath::Vector3 s) {
  const float hx = s.x / 2, hz = s.z / 2, h = s.y;
  const host::Vec3 c[8] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz},
                           {-hx, h, -hz}, {hx, h, -hz}, {hx, h, hz}, {-hx, h, hz}};
  // Each face wound clockwise seen from outside (the host's front faces).
  const int faces[6][4] = {{4, 7, 6, 5}, {0, 1, 2, 3}, {0, 4, 5, 1}, {2, 6, 7, 3}, {3, 7, 4, 0}, {1, 5, 6, 2}};
  std::vector<host::Vec3> pos;
  std::vector<uint32_t> idx;
  for (const auto& f : faces) {
    const auto base = static_cast<uint32_t>(pos.size());
    for (int k : f) pos.push_back(c[k]);
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
  }
  auto mesh = std::make_shared<host::Mesh>();
  mesh->setVertices(std::move(pos));
  mesh->setTriangles(std::move(idx));
  mesh->recalculateNormals();
  return mesh;
}

}  // namespace

BoxFillPrimitive::BoxFillPrimitive(const Color& color, VantorMath::Vector3 size, const std::string&,
                                   CommonPrimitive::CULLTYPE)
    : color_(color), size_(size) {}

BoxFillPrimitive::~BoxFillPrimitive() { Release(); }

void BoxFillPrimitive::draw(Render*) {
  host::SceneObject* o = obj_.get();
  if (!o) {
    o = SceneUtil::createObject(SceneUtil::ParentType::OBJECT, "TentativeBox");
    o->addComponent<host::MeshFilter>().mesh = boxMesh(size_);
    auto& r = o->addComponent<host::MeshRenderer>();
    r.setSharedMaterial(host::Material::named("Standard"));
    if (host::Material* m = r.material()) {
      m->setColor("_Color", {color_.r, color_.g, color_.b, color_.a});
      host::RenderState st = m->state();
      st.cull = host::CullMode::Off;  // seen from inside as well when the camera stands in it
      m->setState(st);
    }
    obj_ = o;
  }
  // Placed objects stand at (-x, y, z) in the host.
  o->setLocalPosition({-l2w_.m30(), l2w_.m31(), l2w_.m32()});
}

void BoxFillPrimitive::Release() {
  host::destroyAtEndOfFrame(obj_.get());
  obj_ = {};
}

}  // namespace VantorGfx
