#include <gtest/gtest.h>

#include "binding/draw_info.h"
#include "binding/terrain_mesh.h"
#include "binding/texture.h"
#include "binding/volatile_premitive.h"
#include "binding3d_fixture.h"
#include "binding/render.h"
#include "host/material.h"
#include "host/mesh_renderer.h"

namespace {

using VantorGfx::BLENDTYPE;
using VantorGfx::DrawInfo;
using VantorGfx::VertexBuffer;
using VantorGfx::VertexPositionNormalTexture2Color;

class DrawInfoTest : public testing_support::Binding3DTest {};

VertexPositionNormalTexture2Color vtx(float x, float y, float z) {
  VertexPositionNormalTexture2Color v;
  v.color = {1, 0.5f, 0, 1};
  v.pos = {x, y, z};
  return v;
}

void fill(VertexBuffer& vb) { vb.setData({vtx(1, 2, 3), vtx(0, 0, 1), vtx(1, 0, 0)}); }

const host::Mesh* meshOf(VantorGfx::TerrainMesh& t) {
  auto* f = t.GetSceneObject()->getComponent<host::MeshFilter>();
  return f ? f->mesh.get() : nullptr;
}

TEST_F(DrawInfoTest, EnumerationsAndConstructorDefaults) {
  EXPECT_EQ(static_cast<int>(BLENDTYPE::kPREMULTIPLIED), 3);
  EXPECT_EQ(static_cast<int>(VantorGfx::FUNCTYPE::kPREMULTIPLIED), 2);
  EXPECT_EQ(static_cast<int>(VantorGfx::FUNCTYPE::kEQUAL), 4);
  EXPECT_EQ(static_cast<int>(VantorGfx::CULLTYPE::kBACK), 1);
  EXPECT_EQ(static_cast<int>(VantorGfx::STENCILOP::kINC), 2);
  EXPECT_EQ(static_cast<int>(VantorGfx::CommonPrimitive::CULLTYPE::BACK), 0);
  DrawInfo d;
  EXPECT_TRUE(d.depthWrite);
  EXPECT_EQ(d.funcType, VantorGfx::FUNCTYPE::kLEQUAL);
  EXPECT_EQ(d.blendType, BLENDTYPE::kOPAQUE);
  EXPECT_EQ(d.cullType, VantorGfx::CULLTYPE::kNONE);
  EXPECT_EQ(d.layer, 0);
  EXPECT_EQ(d.color.a, 0.0f);
  EXPECT_EQ(d.m_l2w.m33(), 0.0f);  // all zero until set
  EXPECT_FALSE(d.terrains);
  EXPECT_EQ(d.plane, nullptr);
}

TEST_F(DrawInfoTest, ClusterAndCopyMeshesFollowTheirStateRules) {
  VertexBuffer vb;
  fill(vb);
  DrawInfo d;
  d.setColor({0.6f, 0.6f, 0.6f, 1});
  d.setL2W(VantorMath::Matrix4::translate(32, 0, 16));
  d.setVertexBuffer(&vb, 0, 1, 1);
  d.setVertexBuffer(&vb, 0, 1, 1);
  ASSERT_EQ(d.terrains->size(), 1u);
  EXPECT_EQ(vb.owner, &d);
  VantorGfx::TerrainMesh& t = *(*d.terrains)[0];
  EXPECT_EQ(t.GetSceneObject()->name(), "MapTerrain_1");
  EXPECT_EQ(t.GetSceneObject()->parent()->name(), "MapScene");
  const host::Mesh* m = meshOf(t);
  ASSERT_TRUE(m);
  // (32 - x, y, z + 16) for the buffer vertex (1, 2, 3).
  EXPECT_FLOAT_EQ(m->vertices()[0].x, 31.0f);
  EXPECT_FLOAT_EQ(m->vertices()[0].y, 2.0f);
  EXPECT_FLOAT_EQ(m->vertices()[0].z, 19.0f);
  EXPECT_EQ(m->colors32()[0], (host::Color32{153, 76, 0, 255}));
  auto* r = t.GetSceneObject()->getComponent<host::MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sharedMaterial()->name(), "MapMesh (Instance)");
  // State 1 adds a mesh on every call until 9 x 1 x 1 meshes (of every state) exist.
  for (int i = 0; i < 12; ++i) d.setVertexBuffer(&vb, 1, 1, 1);
  EXPECT_EQ(d.terrains->size(), 9u);
  // Later colour changes do not reach existing meshes.
  d.setColor({1, 1, 1, 1});
  EXPECT_EQ(meshOf(*(*d.terrains)[0])->colors32()[0], (host::Color32{153, 76, 0, 255}));
  // Other states do nothing, but the list exists after any call.
  DrawInfo e;
  e.setVertexBuffer(&vb, 7, 1, 1);
  ASSERT_TRUE(e.terrains);
  EXPECT_TRUE(e.terrains->empty());
}

TEST_F(DrawInfoTest, SeaTilesRingTheMapAndReleasingTheBufferRemovesThem) {
  VertexBuffer vb;
  fill(vb);
  DrawInfo d;
  d.setVertexBuffer(&vb, 2, 1, 1);
  ASSERT_EQ(d.terrains->size(), 8u);
  // Border of the 3 x 3 grid, a outer, j inner: offsets (a - 1) x 16 and (j - 1) x 16.
  const int expect[8][2] = {{-16, -16}, {-16, 0}, {-16, 16}, {0, -16}, {0, 16}, {16, -16}, {16, 0}, {16, 16}};
  for (size_t i = 0; i < 8; ++i) {
    VantorGfx::TerrainMesh& t = *(*d.terrains)[i];
    EXPECT_EQ(t.GetSceneObject()->name(), "MapTerrain_" + std::to_string(i + 1));
    const host::Mesh* m = meshOf(t);
    // Buffer vertex (1, 2, 3) at offset (ox, 0, oz): (-(1 + ox), 2, 3 + oz).
    EXPECT_FLOAT_EQ(m->vertices()[0].x, -(1.0f + static_cast<float>(expect[i][0]))) << i;
    EXPECT_FLOAT_EQ(m->vertices()[0].z, 3.0f + static_cast<float>(expect[i][1])) << i;
  }
  d.setVertexBuffer(&vb, 2, 1, 1);  // made already: nothing
  EXPECT_EQ(d.terrains->size(), 8u);
  VertexBuffer empty;
  DrawInfo none;
  none.setVertexBuffer(&empty, 2, -2, 3);  // mHcount + 2 not positive: nothing
  EXPECT_TRUE(none.terrains->empty());

  vb.Release();
  EXPECT_TRUE(d.terrains->empty());
  EXPECT_FALSE(vb.buf);
  EXPECT_TRUE(scenes().find("MapTerrain_1"));  // destroyed at the end of the frame
  frame();
  EXPECT_FALSE(scenes().find("MapTerrain_1"));
}

TEST_F(DrawInfoTest, BuffersAndDrawStatesOutliveEachOtherSafely) {
  auto d = std::make_unique<DrawInfo>();
  VertexBuffer vb;
  fill(vb);
  d->setVertexBuffer(&vb, 0, 1, 1);
  d.reset();
  EXPECT_EQ(vb.owner, nullptr);
  vb.Release();  // no owner left to ask
  DrawInfo e;
  {
    VertexBuffer gone;
    fill(gone);
    e.setVertexBuffer(&gone, 0, 1, 1);
  }
  EXPECT_EQ(e.terrains->size(), 1u);  // the mesh stays until its owner removes it
}

TEST_F(DrawInfoTest, DynamicQuadShowsOnlyInFramesItWasSubmitted) {
  VantorGfx::Texture t0, t1;
  t0.create(2, 2);
  t1.create(2, 2);
  DrawInfo d;
  d.setBlend(BLENDTYPE::kALPHA);
  d.setTexture(0, &t0);
  std::vector<VantorGfx::VertexPositionTextureColor> quad(6);
  for (size_t i = 0; i < quad.size(); ++i) quad[i].pos = {static_cast<float>(i), 0, 0};
  d.setVolatileVertex(quad);
  ASSERT_TRUE(d.plane);
  host::SceneObject* o = d.planeObject();
  ASSERT_TRUE(o);
  EXPECT_EQ(o->name(), "BillBoard");
  auto* r = o->getComponent<host::MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sharedMaterial()->name(), "MatForAlpha (Instance)");
  EXPECT_FLOAT_EQ(r->sharedMaterial()->getFloat("_Mode"), 3.0f);
  EXPECT_TRUE(r->sharedMaterial()->getTexture("_MainTex"));
  EXPECT_FLOAT_EQ(o->getComponent<host::MeshFilter>()->mesh->vertices()[2].x, -2.0f);
  d.setColor({0.5f, 0.25f, 1, 0.5f});
  EXPECT_EQ(r->sharedMaterial()->getColor("_Color"), (host::Color{0.5f, 0.25f, 1, 0.5f}));

  frame();
  EXPECT_TRUE(r->enabled);
  frame();  // not submitted again: hidden
  EXPECT_FALSE(r->enabled);
  d.setVolatileVertex(quad);
  frame();
  EXPECT_TRUE(r->enabled);

  // Any slot reaches the quad; only slot 0 is stored; every index reads slot 0.
  auto before = r->sharedMaterial()->getTexture("_MainTex");
  d.setTexture(1, &t1);
  EXPECT_EQ(d.getTexture(0), &t0);
  EXPECT_EQ(d.getTexture(5), &t0);
  EXPECT_NE(r->sharedMaterial()->getTexture("_MainTex"), before);

  d.Release();
  EXPECT_EQ(d.plane, nullptr);
  frame();
  EXPECT_FALSE(scenes().find("BillBoard"));
  t0.Release();
  t1.Release();
}

TEST_F(DrawInfoTest, PremultipliedMaterialServesEveryOtherBlend) {
  for (BLENDTYPE b : {BLENDTYPE::kOPAQUE, BLENDTYPE::kADD, BLENDTYPE::kPREMULTIPLIED}) {
    DrawInfo d;
    d.setBlend(b);
    d.setVolatileVertex(std::vector<VantorGfx::VertexPositionTextureColor>(3));
    auto* r = d.planeObject()->getComponent<host::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial()->name(), "MatForPremultiplied (Instance)");
    d.setBlend(BLENDTYPE::kALPHA);  // read only when the quad is made
    d.setVolatileVertex(std::vector<VantorGfx::VertexPositionTextureColor>(3));
    EXPECT_EQ(r->sharedMaterial()->name(), "MatForPremultiplied (Instance)");
    d.Release();
  }
}

TEST_F(DrawInfoTest, ScrollingIgnoresOtherNamesAndNonModelOwners) {
  DrawInfo d;
  d.setVolatileVertex(std::vector<VantorGfx::VertexPositionTextureColor>(3));
  VantorMath::Matrix4 m = VantorMath::Matrix4::translate(0.25f, 0.5f, 0);
  d.setVPMatrix("texcoord0", m);
  d.setVPMatrix("texcoord1", m);
  auto* r = d.planeObject()->getComponent<host::MeshRenderer>();
  EXPECT_FLOAT_EQ(r->sharedMaterial()->getTextureOffset("_MainTex").x, 0.0f);
  d.Release();
}

// The fog a draw state is handed reaches the host's linear fog: the colour the scene's, the
// projected depths back as view depths under the default render's projection.
TEST_F(DrawInfoTest, FogValuesReachTheHostsLinearFog) {
  host::Environment saved = host::sceneEnvironment();
  VantorGfx::Render::InitializeRender();
  const auto proj = VantorMath::Matrix4::perspectiveFOV(0.8f, 16.0f / 9, 1, 1000);
  const auto view = VantorMath::Matrix4::translate(0, 0, -50);  // an identity view is the 2D pass's
  VantorGfx::Render::getDefaultRender()->setViewMatrix(proj, view);
  auto depthOf = [&](float viewZ) {
    VantorMath::Vector4 p = proj * VantorMath::Vector4{0, 0, viewZ, 1};
    return p.z / p.w;
  };
  DrawInfo d;
  d.setFPColor("fogcolor", {1, 0, 0, 1});
  d.setFPValue("fognear", depthOf(-75));
  d.setFPValue("fogfar", depthOf(-135));
  d.setFPValue("fogdensity", 0.5f);  // not a fog value of the host
  host::Environment& env = host::sceneEnvironment();
  EXPECT_TRUE(env.fog);
  EXPECT_EQ(env.fogColor, (host::Color{1, 0, 0, 1}));
  EXPECT_NEAR(env.fogStart, 75.0f, 0.05f);
  EXPECT_NEAR(env.fogEnd, 135.0f, 0.05f);
  EXPECT_EQ(d.fogColor.r, 1.0f);
  EXPECT_EQ(d.fogColor.a, 1.0f);

  // An additive draw state keeps its colour to its own objects; the scene's fog stays red.
  DrawInfo add;
  add.setBlend(BLENDTYPE::kADD);
  add.setVolatileVertex(std::vector<VantorGfx::VertexPositionTextureColor>(3));
  add.setFPColor("fogcolor", {0, 0, 0, 0});
  EXPECT_EQ(env.fogColor, (host::Color{1, 0, 0, 1}));
  auto* r = add.planeObject()->getComponent<host::MeshRenderer>();
  EXPECT_EQ(r->sharedMaterial()->getColor(host::kFogColorProperty), (host::Color{0, 0, 0, 0}));
  EXPECT_TRUE(r->sharedMaterial()->hasColor(host::kFogColorProperty));
  add.Release();

  // Without a projection (all zero) the depths cannot be turned back: the range stays.
  VantorGfx::Render::getDefaultRender()->setViewMatrix(VantorMath::Matrix4(), view);
  d.setFPValue("fognear", 1);
  EXPECT_NEAR(env.fogStart, 75.0f, 0.05f);
  EXPECT_EQ(d.fogNear, 1.0f);
  VantorGfx::Render::reset();
  env = saved;
}

}  // namespace
