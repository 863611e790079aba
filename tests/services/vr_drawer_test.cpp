/*
 * Checks how the static VrDrawer lays out a textured screen quad and the flat fills around it for
 * a viewer. Init makes one draw record per id. A draw call then turns a basis (forward, up, right,
 * centre) into six vertices, a shader and a plane object in the record of its id, and the tests
 * read those records instead of pixels. Records, renders and scenes are static state shared by the
 * whole process, so the fixture rebuilds them around each test and the tests call Init themselves.
 */
#include "services/vr_drawer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "binding/render.h"
#include "binding/scene_util.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "services/graphics.h"
#include "services/vr_camera_data.h"
#include "support/test_runtime.h"

namespace {

using Orvel::Engine::Graphics;
using Orvel::Engine::VrCameraData;
using Orvel::Engine::VrDrawer;
using Id = VrDrawer::DrawDataId;
using VantorGfx::Color;
using VantorGfx::Render;
using VantorMath::Vector3;

// The tolerance absorbs the rounding of the rotations: the cosine of a float quarter turn is not
// exactly 0.
void expectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// The renders and the scene bridge of start-up, the graphics facade for the viewport.
class VrDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::testRuntime();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    Render::reset();
    Render::InitializeRender();
    SceneUtil::Initialize();
    VrDrawer::reset();
  }
  // The drawer lets go of its records first, and pending destroys are flushed while the scene
  // manager still has its scenes; only then are the renders and scenes reset.
  void TearDown() override {
    VrDrawer::reset();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    Render::reset();
    SceneUtil::reset();
    host::SceneManager::instance().reset();
  }
  // There is no bounds check: only the ids 0 to 8 may be passed, not Num or Unknown.
  static VrDrawer::DrawData& record(Id id) { return VrDrawer::m_DrawData[static_cast<size_t>(id)]; }
  // Init alone gives a record its m_DrawInfo; the plane object is what shows a draw got through.
  // The first test keeps this usable before Init, when the pointer is null.
  static bool drawn(Id id) { return record(id).m_DrawInfo && record(id).m_DrawInfo->planeObject() != nullptr; }
  // A plain basis: centre at the origin, up +y, right +x one unit.
  static constexpr VrDrawer::Basis kBasis{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  const Color kRed{1, 0, 0, 0.5f};
};

TEST_F(VrDrawerTest, BeforeInitNothingIsDrawnAndInitMakesNineRecords) {
  // The colour is visible and the id valid, so only the missing Init can stop this draw.
  VrDrawer::DrawVrPolygon(Render::getDefaultRender(), kRed, 0, nullptr, Id::PolyFillRect1_U, kBasis);
  EXPECT_FALSE(record(Id::PolyFillRect1_U).m_DrawInfo);
  EXPECT_FALSE(VrDrawer::m_bInit);
  VrDrawer::Init();
  EXPECT_TRUE(VrDrawer::m_bInit);
  EXPECT_TRUE(VrDrawer::m_VrSimpleDrawable && VrDrawer::m_ShaderTex && VrDrawer::m_ShaderNoTex);
  for (const auto& d : VrDrawer::m_DrawData) EXPECT_TRUE(d.m_DrawInfo);
}

// Without a ready runtime every entry point returns before touching a render or a record.
TEST_F(VrDrawerTest, EveryDrawReturnsAtOnceWithoutARuntime) {
  // Init comes first so that missing records cannot be the reason nothing is drawn.
  VrDrawer::Init();
  VrCameraData vcd;
  Render* r = Render::getDefaultRender();
  const auto before = r->viewMatrix.elements();
  VrDrawer::DrawSimple(16.0f / 9.0f);
  VrDrawer::DrawVr(VrDrawer::m_VrSimpleDrawable.get(), &vcd);
  VrDrawer::DrawVr(VrDrawer::m_VrSimpleDrawable.get(), &vcd, VantorMath::Matrix4::identity(),
                   VantorMath::Matrix4::translate(1, 2, 3));
  EXPECT_EQ(r->viewMatrix.elements(), before);
  for (int id = 0; id < 9; ++id) EXPECT_FALSE(drawn(static_cast<Id>(id))) << id;
}

TEST_F(VrDrawerTest, BasisFollowsTheHeadsetDirectionAndTheCameraTurn) {
  // Headset looking along +z (the host-boundary form mirrors x and y), aspect 2.
  VrDrawer::Basis b = VrDrawer::PolygonBasis({1, 2, 3}, nullptr, 3.5f, {0, 0, 1}, VantorMath::Matrix4::identity(), 2);
  expectNear(b.f, {0, 0, 1});
  expectNear(b.u, {0, -1, 0});
  // The aspect stretches right alone; forward and up keep length 1.
  expectNear(b.r, {2, 0, 0});
  // The centre is the position moved 3.5 along forward: z = 3 + 3.5.
  expectNear(b.c, {1, 2, 6.5f});
  // A camera turned a quarter about y turns forward and right with it.
  VrCameraData vcd;
  // A quarter turn about y takes +z to +x and +x to -z, and leaves the up axis as it was.
  vcd.m_CombinedOffsetRotateMatrix = VantorMath::Matrix4::rotateY(std::numbers::pi_v<float> / 2);
  b = VrDrawer::PolygonBasis({0, 0, 0}, &vcd, 3.5f, {0, 0, 1}, VantorMath::Matrix4::identity(), 1);
  expectNear(b.f, {1, 0, 0});
  expectNear(b.u, {0, -1, 0});
  expectNear(b.r, {0, 0, -1});
  expectNear(b.c, {3.5f, 0, 0});
}

// Corners of the unit basis: TL (-1, 0.5), TR (1, 0.5), BL (-1, -1.5), BR (1, -1.5).
TEST_F(VrDrawerTest, QuadAndFillsLieAroundTheScreen) {
  VrDrawer::Init();
  // Six corners make two triangles sharing a diagonal: top-left, bottom-left, top-right, then
  // bottom-left, top-right, bottom-right. Side fills reach 2 beyond the quad (-1 - 2 = -3), upper
  // and lower ones 5 (0.5 + 5 = 5.5, -1.5 - 5 = -6.5). The latter span -3 to 3, closing the
  // corners. PolyFillRect2_D lists its far edge, -6.5, first.
  struct Case {
    Id id;
    std::array<Vector3, 6> pos;
  } cases[] = {
      {Id::Poly2D, {{{-1, .5f, 0}, {-1, -1.5f, 0}, {1, .5f, 0}, {-1, -1.5f, 0}, {1, .5f, 0}, {1, -1.5f, 0}}}},
      {Id::PolyFillRect1_U, {{{-3, 5.5f, 0}, {-3, .5f, 0}, {3, 5.5f, 0}, {-3, .5f, 0}, {3, 5.5f, 0}, {3, .5f, 0}}}},
      {Id::PolyFillRect2_D,
       {{{-3, -6.5f, 0}, {-3, -1.5f, 0}, {3, -6.5f, 0}, {-3, -1.5f, 0}, {3, -6.5f, 0}, {3, -1.5f, 0}}}},
      {Id::PolyFillRect1_L,
       {{{-3, .5f, 0}, {-3, -1.5f, 0}, {-1, .5f, 0}, {-3, -1.5f, 0}, {-1, .5f, 0}, {-1, -1.5f, 0}}}},
      {Id::PolyFillRect2_R, {{{1, .5f, 0}, {1, -1.5f, 0}, {3, .5f, 0}, {1, -1.5f, 0}, {3, .5f, 0}, {3, -1.5f, 0}}}},
  };
  VantorGfx::Texture screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id));
    const bool textured = c.id == Id::Poly2D;
    VrDrawer::DrawVrPolygon(Render::getDefaultRender(), kRed, 0, textured ? &screen : nullptr, c.id, kBasis);
    const VrDrawer::DrawData& d = record(c.id);
    // (u, 1 - v) of (0, 0), (0, 1), (1, 0), (0, 1), (1, 0), (1, 1).
    const float tc[6][2] = {{0, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (size_t i = 0; i < 6; ++i) {
      expectNear(d.m_Vertices[i].pos, c.pos[i]);
      // Exact comparison works here, as 0, 1 and 1 - v have no rounding.
      EXPECT_EQ(d.m_Vertices[i].tc.x, tc[i][0]);
      EXPECT_EQ(d.m_Vertices[i].tc.y, tc[i][1]);
      EXPECT_EQ(d.m_Vertices[i].color.a, kRed.a);
    }
    EXPECT_EQ(d.m_DrawInfo->getBlend(), VantorGfx::BLENDTYPE::kPREMULTIPLIED);
    EXPECT_EQ(d.m_DrawInfo->indexCount, 6);
    EXPECT_EQ(d.m_DrawInfo->shader, textured ? VrDrawer::m_ShaderTex.get() : VrDrawer::m_ShaderNoTex.get());
    EXPECT_EQ(d.m_DrawInfo->texture, textured ? &screen : nullptr);
    EXPECT_TRUE(drawn(c.id));
  }
}

TEST_F(VrDrawerTest, TransparentColourAndUnknownIdsDrawNothing) {
  VrDrawer::Init();
  Graphics::sViewportWidth = 960;
  Graphics::sViewportHeight = 540;
  VrDrawer::DrawVrPolygon(Render::getDefaultRender(), {0, 0, 0}, Color(1, 1, 1, 0), 0, nullptr, nullptr,
                          Id::PolyFillRect1_U, 3.5f);
  VrDrawer::DrawVrPolygon(Render::getDefaultRender(), Color(1, 1, 1, 0), 0, nullptr, Id::PolyFillRect1_D, kBasis);
  // With kRed the colour is visible, so these two calls are stopped by their id alone.
  VrDrawer::DrawVrPolygon(Render::getDefaultRender(), kRed, 0, nullptr, Id::Num, kBasis);
  VrDrawer::DrawVrPolygon(Render::getDefaultRender(), kRed, 0, nullptr, Id::Unknown, kBasis);
  for (int id = 0; id < 9; ++id) {
    EXPECT_FALSE(drawn(static_cast<Id>(id))) << id;
    // A write by either kRed call would have left alpha 0.5 here.
    EXPECT_EQ(record(static_cast<Id>(id)).m_Vertices[0].color.a, 0) << id;
  }
  // TearDown does not touch Graphics, so the size would otherwise carry over into later tests.
  Graphics::sViewportWidth = Graphics::sViewportHeight = 0;
}

// The main layer fills records 1 to 4, the second 5 to 8; the 2D quad needs the GUI
// render's picture, which no render keeps here.
TEST_F(VrDrawerTest, FillsPickTheirLayerAndTheQuadWaitsForAPicture) {
  VrDrawer::Init();
  VrDrawer::DrawVr2dPolygon(Render::getDefaultRender(), {0, 0, 0}, kRed, true, nullptr);
  for (int id = 0; id < 9; ++id) EXPECT_EQ(drawn(static_cast<Id>(id)), id >= 1 && id <= 4) << id;
  VrDrawer::DrawVrFillRectPolygon(Render::getDefaultRender(), {0, 0, 0}, kRed, false, 1, nullptr);
  // Records 1 to 4 stay drawn from the call before, hence no upper bound.
  for (int id = 0; id < 9; ++id) EXPECT_EQ(drawn(static_cast<Id>(id)), id >= 1) << id;
  // The drawable draws the quad on the eye render only, and the quad has no picture.
  VrDrawer::m_VrSimpleDrawable->draw(Render::getRender2D());
  VrDrawer::m_VrSimpleDrawable->draw(Render::getDefaultRender());
  EXPECT_FALSE(drawn(Id::Poly2D));
}

}  // namespace
