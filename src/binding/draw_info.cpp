/*
 * Carries the game's draw settings (texture, colour, fog, layer, vertices) over to host objects
 * and materials. A DrawInfo can have three targets: a billboard plane created on first use,
 * terrain meshes built from vertex buffers, and a model mesh found through drawable and
 * indexCount. hostMaterials() gathers the materials of all three for the fog colour and layer
 * setters. The settings are also kept in fields, because a plane or mesh made later reads its
 * texture from there.
 */
#include "binding/draw_info.h"

#include <algorithm>
#include <cmath>

#include "binding/map_constants.h"
#include "binding/model_data.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "binding/terrain_mesh.h"
#include "binding/volatile_premitive.h"
#include "host/material.h"
#include "host/mesh_renderer.h"
#include "host/scene3d.h"

namespace VantorGfx {

void Render::draw(DrawInfo* di) {
  if (di && di->drawable) di->drawable->draw(this);
}

// Defaulted here, where TerrainMesh is a complete type, as destroying unique_ptrs to it requires.
DrawInfo::DrawInfo() = default;
DrawInfo::~DrawInfo() = default;

// plane is a raw pointer into a scene object, so it is handed out only while planeObj_ still
// yields that object.
VolatilePremitive* DrawInfo::livePlane() const { return planeObj_.get() ? plane : nullptr; }

void DrawInfo::setTexture(int texIndex, Texture* tex) {
  if (texIndex == 0) texture = tex;
  if (VolatilePremitive* p = livePlane()) p->setTexture(tex);
}

Texture* DrawInfo::getTexture(int) const { return texture; }

// Terrain meshes already built are not touched; makeMesh() passes on the colour held at that
// moment.
void DrawInfo::setColor(const Color& c) {
  color = c;
  if (VolatilePremitive* p = livePlane()) p->setColor(c);
}

// The mesh keeps vb as a raw pointer, the key by which removeVertexBuffer() later finds it.
void DrawInfo::makeMesh(VertexBuffer* vb, VantorMath::Vector3 offset) {
  auto mesh = std::make_unique<TerrainMesh>("MapTerrain_" + std::to_string(terrains->size() + 1));
  vb->setOwner(this);
  mesh->vb = vb;
  mesh->tex = texture;
  mesh->makeTerrainMesh(offset, color);
  terrains->push_back(std::move(mesh));
}

// State 0 makes one mesh per buffer, state 1 adds a mesh on every call up to a limit, and state 2
// lays one buffer around the map's border once. Other states and a null buffer add nothing.
void DrawInfo::setVertexBuffer(VertexBuffer* vb, int state, int mHcount, int mDcount) {
  if (!terrains) terrains = std::make_unique<std::vector<std::unique_ptr<TerrainMesh>>>();
  if (!vb) return;
  auto madeFrom = [&](const VertexBuffer* b) {
    return std::any_of(terrains->begin(), terrains->end(), [&](const auto& m) { return m->vb == b; });
  };
  switch (state) {
    case 0:
      if (!madeFrom(vb)) makeMesh(vb, m_l2w.translation());
      break;
    case 1: {
      // Meshes of every state count against the limit.
      const long long limit = 9LL * mHcount * mDcount;
      if (static_cast<long long>(terrains->size()) < limit) makeMesh(vb, m_l2w.translation());
      break;
    }
    case 2: {
      if (madeFrom(vb)) break;
      const int t = kTipsInCluster;
      for (int a = 0; a <= mHcount + 1; ++a)
        for (int j = 0; j <= mDcount + 1; ++j) {
          // For mHcount 2 and mDcount 3 the loops visit 4 x 5 cells, of which 14 are border.
          // Subtracting 1 puts the first inner cell at the origin and the ring one cluster outside
          // it.
          const bool border = a == 0 || a == mHcount + 1 || j == 0 || j == mDcount + 1;
          if (border) makeMesh(vb, {static_cast<float>((a - 1) * t), 0.0f, static_cast<float>((j - 1) * t)});
        }
      break;
    }
    default:
      break;
  }
}

void DrawInfo::removeVertexBuffer(VertexBuffer* vb) {
  if (!terrains) return;
  // States 1 and 2 can make many meshes from one buffer. The search starts afresh after each
  // erase, which invalidates the iterator.
  for (;;) {
    auto it = std::find_if(terrains->begin(), terrains->end(), [&](const auto& m) { return m->vb == vb; });
    if (it == terrains->end()) break;
    (*it)->release();
    terrains->erase(it);
  }
}

void DrawInfo::setVolatileVertex(const std::vector<VertexPositionTextureColor>& vertices) {
  // Also true once the plane's object is gone, so a new one is made. It needs the stored texture,
  // as setTexture() reaches only a live plane.
  if (!livePlane()) {
    host::SceneObject* o = SceneUtil::createObject(SceneUtil::ParentType::OBJECT, "BillBoard");
    plane = &o->addComponent<VolatilePremitive>();
    planeObj_ = o;
    plane->initialize(blendType);  // the blend type is read only here
    plane->setTexture(texture);
  }
  plane->setVolatileVertex(vertices);
}

// Only the matrix's x and y translation is used, as the texture offset of a model's mesh; other
// names and drawables are ignored.
void DrawInfo::setVPMatrix(const std::string& name, const VantorMath::Matrix4& m) {
  if (name != "texcoord0") return;
  auto* inst = dynamic_cast<ModelInstance*>(drawable);
  if (!inst) return;
  host::Renderer* r = ModelData::getMesh(inst, indexCount);
  if (!r) return;
  if (host::Material* mat = r->material()) mat->setTextureOffset("_MainTex", {m.m30(), m.m31()});
}

std::vector<host::Material*> DrawInfo::hostMaterials() const {
  std::vector<host::Material*> out;
  auto add = [&](host::Renderer* r) {
    if (host::Material* m = r ? r->material() : nullptr) out.push_back(m);
  };
  if (VolatilePremitive* p = livePlane()) add(p->meshRenderer);
  if (terrains)
    for (const auto& t : *terrains)
      if (host::SceneObject* o = t->GetSceneObject()) add(o->getComponent<host::MeshRenderer>());
  if (auto* inst = dynamic_cast<ModelInstance*>(drawable)) add(ModelData::getMesh(inst, indexCount));
  return out;
}

void DrawInfo::setFPColor(const std::string& name, const Color& c) {
  if (name != "fogcolor") return;
  fogColor = c;
  const host::Color hc{c.r, c.g, c.b, c.a};
  // Additive materials get a fog colour of their own. For other blend types the colour goes to the
  // scene environment, so the latest call holds for the whole scene.
  if (blendType == BLENDTYPE::kADD) {
    for (host::Material* m : hostMaterials()) m->setColor(host::kFogColorProperty, hc);
    return;
  }
  host::Environment& env = host::sceneEnvironment();
  env.fog = true;
  env.fogColor = hc;
}

void DrawInfo::setFPValue(const std::string& name, float v) {
  const bool isNear = name == "fognear";
  if (!isNear && name != "fogfar") return;
  (isNear ? fogNear : fogFar) = v;
  Render* r = Render::getDefaultRender();
  if (!r) return;
  // The view-space point on the axis whose projected depth is v; the host's depth runs
  // forward from the camera, the game's view looks down -z.
  const VantorMath::Vector4 p = VantorMath::Matrix4::inverse(r->ProjMatrix) * VantorMath::Vector4{0, 0, v, 1};
  // Dividing by w undoes the projection: p with z -5 and w 0.5 lies at view z -10, which is depth
  // 10.
  const float depth = -p.z / p.w;
  if (!std::isfinite(depth)) return;  // no projection yet: the host keeps its range
  host::Environment& env = host::sceneEnvironment();
  (isNear ? env.fogStart : env.fogEnd) = depth;
}

void DrawInfo::setLayer(int l) {
  layer = l;
  std::vector<host::Material*> mats = hostMaterials();
  auto* inst = dynamic_cast<ModelInstance*>(drawable);
  if (mats.empty() && inst && l < 0) {
    // A backdrop model whose draw state names no mesh of its own: the whole model goes back.
    std::vector<host::SceneObject*> open{inst->instance.get()};
    // Walks the object tree with an explicit stack; the null test also covers a model without an
    // instance.
    while (!open.empty()) {
      host::SceneObject* o = open.back();
      open.pop_back();
      if (!o) continue;
      if (auto* r = o->getComponent<host::Renderer>())
        if (host::Material* m = r->material()) mats.push_back(m);
      for (size_t i = 0; i < o->childCount(); ++i) open.push_back(o->child(i));
    }
  }
  for (host::Material* m : mats) {
    // st is a copy, so the changes reach the material only through setState() at the end.
    host::RenderState st = m->state();
    if (l < 0) st.queue = 1000;
    st.zWrite = depthWrite;
    // A backdrop is seen from inside (a dome around the camera); the host's mirror in x turns
    // the winding of model faces over, so it is drawn from both sides.
    st.cull = l >= 0 && cullType == CULLTYPE::kBACK ? host::CullMode::Back : host::CullMode::Off;
    st.castShadows = l >= 0 && st.castShadows;
    m->setState(st);
  }
}

// The object lives until the frame ends, but the links are cleared now, so the next
// setVolatileVertex() builds a new plane. Terrain meshes stay.
void DrawInfo::Release() {
  host::destroyAtEndOfFrame(planeObj_.get());
  planeObj_ = {};
  plane = nullptr;
}

}  // namespace VantorGfx
