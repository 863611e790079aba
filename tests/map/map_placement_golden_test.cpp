// One placement convention for the terrain, the objects and the camera: an object on a
// raised cell, drawn by the live map and seen by the host camera from above and from the
// side, stands on that cell's top where the camera sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "binding/box_fill_primitive.h"
#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "data/game_settings.h"
#include "host/gl.h"
#include "host/render3d.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/scene_render.h"
#include "map/map_data.h"
#include "map/map_object_instance.h"
#include "map_test_fixture.h"
#include "services/fog_param.h"
#include "support/camera_frame.h"
#include "support/golden_3d.h"
#include "support/test_runtime.h"

namespace {

using Orvel::Engine::MapData;
using VantorMath::Matrix4;
using VantorMath::Vector3;

constexpr int kW = 320, kH = 180;
constexpr float kPi = 3.1415927f;

class MapPlacementGolden : public testing_support::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    MapData::reset();
    Orvel::Common::Rom::GameSettings::IsDivideMapScene = false;
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    SceneUtil::Initialize();
    VantorGfx::Render::reset();
    VantorGfx::Render::InitializeRender();
  }
  void TearDown() override {
    live.reset();
    MapData::reset();
    Orvel::Engine::FogParam::reset();
    VantorGfx::Render::reset();
    SceneUtil::reset();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    host::SceneManager::instance().reset();
    MapTest::TearDown();
  }
  // The pass for a camera at eye looking at target, as the host cameras draw it.
  std::vector<uint8_t> shoot(MapData& d, Vector3 eye, Vector3 target) {
    VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
    scn->setViewMatrix(Matrix4::perspectiveFOV(15 * kPi / 180, static_cast<float>(kW) / kH, 1, 1000),
                       Matrix4::inverse(Matrix4::lookat(eye, target, {0, 1, 0})));
    d.setShadowCenter(target);
    d.afterViewPositionFixProc(scn);
    d.draw(scn);
    // Cleared to black, as these goldens were drawn.
    return testing_support::drawCameras(host::SceneManager::instance(), testing_support::testRuntime(), kW, kH, 0, 0,
                                        0);
  }
  // The pixel under a game-space point, projected by the host camera as it stands.
  std::vector<int> under(const std::vector<uint8_t>& px, Vector3 g) {
    host::Camera3D cam = host::cameraFrom(
        *host::SceneManager::instance().find("Main Camera")->getComponent<host::CameraComponent>());
    host::Mat4 vp = cam.projection(static_cast<float>(kW) / kH) * cam.view();
    const host::Vec3 p{-g.x, g.y, g.z};  // where the map puts game point g
    host::Vec3 n = vp.transformPoint(p);
    float wv = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
    int x = static_cast<int>((n.x / wv * 0.5f + 0.5f) * kW), y = static_cast<int>((1 - (n.y / wv * 0.5f + 0.5f)) * kH);
    return testing_support::pixelAt(px, kW, x, y);
  }
  static bool isBox(const std::vector<int>& c) { return c[2] > c[0] + 40 && c[2] > c[1] + 40; }
};

TEST_F(MapPlacementGolden, AnObjectOnARaisedCellStandsOnItsTopFromAboveAndFromTheSide) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  MapChip& ground = addChip(48, 48);
  Map& m = addMap(9, 9);
  putChip(m, 0, ground);
  m.setTerrainHeight(4, 4, 3);  // two levels above the rest
  auto& post = addObject(1, {{0, 0, 1}});
  post.path = "res/none.gltf";  // no model: the map shows its box, 0.45 x 0.9 x 0.45
  post.maxy = 1;
  place(m, post, 4, 4);
  live = std::make_unique<MapData>(catalog);
  Vantor::Coroutine r = live->setRomImpl(&m, false);
  while (!r.done()) r.step();
  ASSERT_EQ(live->mapobjects.size(), 1u);

  auto top = shoot(*live, {4.5f, 30, 4.6f}, {4.5f, 3, 4.5f});
  testing_support::expectGolden(top, kW, kH, "tests/map/golden/placement_above.png");
  EXPECT_TRUE(isBox(under(top, {4.5f, 3.9f, 4.5f})));  // the box's top over the cell centre
  EXPECT_FALSE(isBox(under(top, {3.5f, 1, 4.5f})));    // the ground beside the raised cell
  EXPECT_FALSE(isBox(under(top, {4.5f, 3, 3.6f})));    // the raised cell's top, beside the box

  auto side = shoot(*live, {4.5f, 3.5f, 20}, {4.5f, 3, 4.5f});
  testing_support::expectGolden(side, kW, kH, "tests/map/golden/placement_side.png");
  EXPECT_TRUE(isBox(under(side, {4.5f, 3.1f, 4.73f})));   // just above the cell's top
  EXPECT_TRUE(isBox(under(side, {4.5f, 3.8f, 4.73f})));   // near the box's top
  EXPECT_FALSE(isBox(under(side, {4.5f, 2.5f, 5.0f})));   // the raised cell's near face below it
  EXPECT_FALSE(isBox(under(side, {4.5f, 4.3f, 4.73f})));  // nothing above the box
}

}  // namespace
