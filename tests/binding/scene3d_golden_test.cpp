#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "binding/draw_info.h"
#include "binding/model_data.h"
#include "binding/render.h"
#include "host/gl.h"
#include "host/scene_render.h"
#include "binding3d_fixture.h"
#include "host/packaged_resources.h"
#include "host/render3d.h"
#include "host/scene3d.h"
#include "support/golden_3d.h"
#include "support/gltf_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace {

using VantorGfx::BLENDTYPE;
using VantorGfx::DrawInfo;
using VantorMath::Matrix4;

constexpr int kW = 320, kH = 180;
constexpr float kPi = 3.14159265358979f;

// Per-quad colours of the game-space terrain (x, z from -4 in steps of 2).
VantorGfx::Color quadColor(int qx, int qz) {
  static const VantorGfx::Color table[4] = {
      {0.8f, 0.4f, 0.2f, 1}, {0.25f, 0.65f, 0.25f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.35f, 0.5f, 0.8f, 1}};
  return table[(qx + qz) % 4];
}

// The whole binding path: terrain from a vertex buffer, two dynamic quads, a posed and
// tinted model instance, the camera placed by Render::setViewMatrix, drawn by the host's
// cameras under the scene light with its shadow.
class Scene3DGolden : public testing_support::Binding3DTest {
 protected:
  void SetUp() override {
    Binding3DTest::SetUp();
    VantorGfx::Render::reset();
    VantorGfx::Render::InitializeRender();
    std::filesystem::create_directories(dir.path() / "res" / "chr");
    ASSERT_TRUE(testing_support::writeSkinnedColumn(dir.file("res/chr/hero.gltf")));
    resources = std::make_unique<host::PackagedResources>(dir.path());
    host::ModelStore::instance().setResources(resources.get());
  }
  void TearDown() override {
    VantorGfx::Render::reset();
    Binding3DTest::TearDown();
  }
  testing_support::TempDir dir;
  std::unique_ptr<host::PackagedResources> resources;
};

TEST_F(Scene3DGolden, TerrainQuadsAndTintedModelMatchGolden) {
  host::Runtime& rt = testing_support::testRuntime();
  ASSERT_TRUE(rt.isOpen());
  ASSERT_GE(rt.windowWidth(), kW);
  // Objects and the camera go to the host at (-x, y, z): the game camera at (0, 8, -10) above
  // the terrain is the host camera at (0, 8, -10), upright, looking at the origin, with a
  // vertical field of 50 degrees (twice the projection's angle).
  Matrix4 proj = Matrix4::perspectiveFOV(25.0f * kPi / 180.0f, static_cast<float>(kW) / kH, 0.3f, 1000.0f);
  Matrix4 view = Matrix4::inverse(Matrix4::lookat({0, 8, -10}, {0, 0, 0}, {0, 1, 0}));
  VantorGfx::Render::getDefaultRender()->setViewMatrix(proj, view);
  // The host light shines along (0.663, -0.643, 0.383).
  host::SceneObject* light = scenes().find("Directional Light");
  light->setRotation(host::Quat::lookRotation({0.663f, -0.643f, 0.383f}));
  light->getComponent<host::LightComponent>()->intensity = 0.5f;
  scenes().renderSettings().ambient = {0.5f, 0.5f, 0.5f, 1};

  VantorGfx::VertexBuffer vb;
  std::vector<VantorGfx::VertexPositionNormalTexture2Color> verts;
  for (int qz = 0; qz < 4; ++qz)
    for (int qx = 0; qx < 4; ++qx) {
      float x0 = -4.0f + qx * 2.0f, z0 = -4.0f + qz * 2.0f;
      const float corners[6][2] = {{x0, z0}, {x0, z0 + 2}, {x0 + 2, z0 + 2}, {x0, z0}, {x0 + 2, z0 + 2}, {x0 + 2, z0}};
      for (auto& c : corners) {
        VantorGfx::VertexPositionNormalTexture2Color v;
        v.color = quadColor(qx, qz);
        v.pos = {c[0], 0, c[1]};
        verts.push_back(v);
      }
    }
  vb.setData(verts);
  DrawInfo ground;
  ground.setColor({1, 1, 1, 1});
  ground.setL2W(Matrix4::identity());
  ground.setVertexBuffer(&vb, 0, 1, 1);

  auto quad = [](float x0, float x1) {
    std::vector<VantorGfx::VertexPositionTextureColor> q;
    const float c[6][2] = {{x0, 0.2f}, {x0, 2.2f}, {x1, 2.2f}, {x0, 0.2f}, {x1, 2.2f}, {x1, 0.2f}};
    for (auto& p : c) {
      VantorGfx::VertexPositionTextureColor v;
      v.pos = {p[0], p[1], -2.5f};
      q.push_back(v);
    }
    return q;
  };
  DrawInfo alpha, pre;
  alpha.setBlend(BLENDTYPE::kALPHA);
  pre.setBlend(BLENDTYPE::kPREMULTIPLIED);

  auto model = VantorGfx::ModelData::load("res/chr/hero.fbx");
  VantorGfx::ModelInstance inst(model.get());
  inst.setL2W(Matrix4::translate(0, 0, 0));
  inst.addMotion("Bend", model.get(), 0, 30, false);
  inst.playMotion("bend", 0);
  DrawInfo* tint = inst.getDrawInfo(0);
  tint->setBlend(BLENDTYPE::kALPHA);
  tint->setColor({0.6f, 0.2f, 0, 0.5f});

  // One frame as the game runs it: submissions, the host's step, update, draw, the cameras.
  alpha.setVolatileVertex(quad(-3.5f, -1.5f));
  pre.setVolatileVertex(quad(1.5f, 3.5f));
  // A colour reaches a quad that exists; billboards set theirs with every submission.
  alpha.setColor({1, 0, 0, 0.5f});
  pre.setColor({0, 0, 0.5f, 0.5f});
  host::stepBehaviours(scenes(), 0.5f);
  host::stepAnimators(scenes(), 0.5f);
  inst.update(0.5f);
  inst.draw(VantorGfx::Render::getDefaultRender());
  std::vector<uint8_t> px = drawCameras(rt, kW, kH);
  testing_support::expectGolden(px, kW, kH, "tests/binding/golden/scene3d.png");

  // A terrain point in full light: quad (0, 0)'s colour bytes (204, 102, 51) x 0.8214.
  auto at = [&](host::Vec3 hostPoint) { return pixelUnder(px, kW, kH, hostPoint); };
  // Game (-2.5, 0, -3.5) is host (2.5, 0, -3.5).
  auto lit = at({2.5f, 0, -3.5f});
  EXPECT_NEAR(lit[0], 168, 1);  // 204 x 0.8214 = 167.6
  EXPECT_NEAR(lit[1], 84, 1);   // 102 x 0.8214 = 83.8
  EXPECT_NEAR(lit[2], 42, 1);   // 51 x 0.8214 = 41.9
  // Game (3.2, 2.0, -2.5), inside the premultiplied quad (host x -3.2) over the sky
  // (51, 77, 102): (0, 0, 0.5) + 0.5 x sky = (25.5, 38.3, 178.5).
  auto blue = at({-3.2f, 2.0f, -2.5f});
  EXPECT_NEAR(blue[0], 26, 1);
  EXPECT_NEAR(blue[1], 38, 1);
  EXPECT_NEAR(blue[2], 178, 1);
  inst.Release();
  alpha.Release();
  pre.Release();
  vb.Release();
}

}  // namespace
