// One drawing pass of a live map loaded by the built route: what it draws in which order and
// how often, the camera step before it, and the object step's placement and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "binding/box_fill_primitive.h"
#include "binding/draw_info.h"
#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "binding/static_model_batcher.h"
#include "binding/texture.h"
#include "data/game_settings.h"
#include "host/scene3d.h"
#include "host/texture.h"
#include "host/scene_manager.h"
#include "map/map_data.h"
#include "map/map_object_instance.h"
#include "map_test_fixture.h"
#include "services/fog_param.h"
#include "services/modified_model_data.h"

namespace {

using Orvel::Common::Rom::GameSettings;
using Orvel::Engine::MapData;
using VantorMath::Matrix4;
using VantorMath::Vector3;

constexpr float kPi = 3.1415927f;

class MapDrawTest : public testing_support::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    savedFog = host::sceneEnvironment();
    MapData::reset();
    GameSettings::IsDivideMapScene = false;
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    SceneUtil::Initialize();
    VantorGfx::Render::reset();
    VantorGfx::Render::InitializeRender();
    scn = VantorGfx::Render::getDefaultRender();
  }
  void TearDown() override {
    live.reset();
    VantorGfx::StaticModelBatcher::reset();
    MapData::reset();
    Orvel::Engine::FogParam::reset();
    VantorGfx::Render::reset();
    SceneUtil::reset();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    host::SceneManager::instance().reset();
    host::sceneEnvironment() = savedFog;
    MapTest::TearDown();
  }
  // m loaded to its end by the built route.
  MapData& load(Map& m) {
    live = std::make_unique<MapData>(catalog);
    Vantor::Coroutine r = live->setRomImpl(&m, false);
    while (!r.done()) r.step();
    return *live;
  }
  // A camera at eye looking at target, with a 90-degree projection of aspect 2.
  void look(Vector3 eye, Vector3 target, Vector3 up = {0, 1, 0}) {
    scn->setViewMatrix(Matrix4::perspectiveFOV(kPi / 2, 2, 1, 1000),
                       Matrix4::inverse(Matrix4::lookat(eye, target, up)));
  }
  VantorGfx::Render* scn = nullptr;
  host::Environment savedFog;
};

TEST_F(MapDrawTest, SeaTerrainCopiesByOutsideType) {
  struct Case {
    Map::OutsideType outside;
    int seaTiles, calls, repeated;
  };
  // 30 x 30 cells: origins -128 to 144 in steps of 16 (18 x 18), four inside the map.
  const Case cases[] = {{Map::OutsideType::MAPCHIP, 320, 1, 0},
                        {Map::OutsideType::REPEAT, 0, 10, 8},
                        {Map::OutsideType::NOTHING, 0, 1, 0}};
  MapChip& sea = addChip(48, 48);
  MapChip& ground = addChip(48, 48);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outside));
    Map& m = addMap(30, 30, c.outside);
    putChip(m, 0, ground);
    m.bgChip = sea.guId;
    MapData& d = load(m);
    look({15, 20, 45}, {15, 0, 15});
    d.afterViewPositionFixProc(scn);
    d.draw(scn);
    EXPECT_EQ(d.lastPass.seaTiles, c.seaTiles);
    EXPECT_EQ(d.lastPass.drawTerrainCalls, c.calls);
    EXPECT_EQ(d.lastPass.drawTerrainRepeatCalls, c.repeated);
    // Four clusters per copy (2 x 2), the centre copy twice on a repeating map.
    EXPECT_EQ(d.lastPass.clusterDraws, 4 * c.calls);
    live.reset();
  }
}

TEST_F(MapDrawTest, APassWithoutClustersDrawsNothingAndCallsNoHandler) {
  MapData d(catalog);
  int calls = 0;
  d.mapDrawCallBack.push_back([&](VantorGfx::Render*, bool) { ++calls; });
  d.draw(scn);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(d.elapsedCount, 0);
  // Loaded, every pass calls the handler once with "no shadow pass" and counts one frame.
  Map& m = addMap(16, 16);
  Vantor::Coroutine r = d.setRomImpl(&m, false);
  while (!r.done()) r.step();
  std::vector<bool> shadow;
  d.mapDrawCallBack.push_back([&](VantorGfx::Render* s, bool sh) {
    EXPECT_EQ(s, scn);
    shadow.push_back(sh);
  });
  d.draw(scn);
  d.draw(scn);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(shadow, (std::vector<bool>{false, false}));
  EXPECT_EQ(d.elapsedCount, 2);
}

TEST_F(MapDrawTest, TwentyPassesMakeOneFrameRateEstimate) {
  MapData d(catalog);
  EXPECT_EQ(d.lastElapsed, 60);
  for (int i = 0; i < 19; ++i) d.advanceFrameEstimate(0.001f);
  EXPECT_EQ(d.lastElapsed, 60);
  EXPECT_EQ(d.elapsedCount, 19);
  d.advanceFrameEstimate(0.001f);
  EXPECT_NEAR(d.lastElapsed, 1000, 0.01f);  // 20 / 0.02
  EXPECT_EQ(d.elapsedCount, 0);
  EXPECT_EQ(d.elapsedSum, 0);
}

TEST_F(MapDrawTest, BillboardAngleFromTheCamerasHorizontalAxis) {
  auto angle = [](Vector3 f, Vector3 up = {0, 1, 0}) {
    return MapData::billboardAngle(Matrix4::inverse(Matrix4::lookat({0, 0, 0}, f, up)));
  };
  EXPECT_NEAR(angle({0, 0, 1}), kPi, 1e-5f);              // acos(1) + pi
  EXPECT_NEAR(angle({-1, 0, 0}), -1.5f * kPi, 1e-5f);     // -(acos(0) + pi)
  EXPECT_EQ(angle({0, -1, 0}, {0, 0, 1}), 0.0f);          // straight down: placed turns stay
  EXPECT_EQ(angle({0.05f, -1, 0.05f}, {0, 0, 1}), 0.0f);  // 0.07 of horizontal length
}

TEST_F(MapDrawTest, CameraStepSetsViewRangeFogAndLightRadius) {
  Map& m = addMap(16, 16);
  MapData& d = load(m);
  ASSERT_TRUE(d.getLight());
  d.setShadowCenter({0, 0, 0});
  // 50 units from the centre under a projection with tan(fov / 2) = 0.5 and aspect 2: the
  // view's half-extent there is 50 x 0.5 x 2 = 50, the light radius 150.
  const float fov = 2 * std::atan(0.5f);
  scn->setViewMatrix(Matrix4::perspectiveFOV(fov, 2, 1, 1000),
                     Matrix4::inverse(Matrix4::lookat({0, 0, 50}, {0, 0, 0}, {0, 1, 0})));
  d.afterViewPositionFixProc(scn);
  EXPECT_NEAR(d.lastLightRadius, 150, 0.05f);
  EXPECT_EQ(d.clusterviewrange, std::numeric_limits<float>::max());
  // The fog depths are the projected view depths -75 and -135.
  const float a = -(1000.0f + 1) / (1000 - 1), b = -2.0f * 1000 * 1 / (1000 - 1);
  EXPECT_NEAR(MapData::fognear, (a * -75 + b) / 75, 1e-5f);
  EXPECT_NEAR(MapData::fogfar, (a * -135 + b) / 135, 1e-5f);
  d.isExpandViewRange = true;
  EXPECT_EQ(d.lightRadiusFor(10), 45);
  EXPECT_EQ(d.lightRadiusFor(20), 60);
  d.afterViewPositionFixProc(scn);
  EXPECT_EQ(d.clusterviewrange, std::numeric_limits<float>::infinity());
  EXPECT_NEAR(d.lastLightRadius, 150, 0.05f);  // D = 50 is not below 15
}

TEST_F(MapDrawTest, ObjectsStandOnTheirCellsTurnedAndAMissingModelIsABox) {
  Map& m = addMap(16, 16);
  m.setTerrainHeight(3, 3, 2);
  m.setTerrainHeight(5, 5, 2);
  // A 3 x 2 footprint two high, with no model file behind it.
  auto& wide = addObject(3, {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {0, 1, 2}, {1, 1, 2}, {2, 1, 2}});
  wide.path = "res/none.gltf";
  wide.maxy = 2;
  auto& deck = addObject(1, {{0, 0, 1}}, true);  // a foothold one level high
  deck.path = "res/none.gltf";
  place(m, wide, 8, 8, 3);
  place(m, deck, 3, 3);
  place(m, deck, 5, 5);
  place(m, wide, 5, 5);  // a non-foothold object on the foothold: its furniture height
  MapData& d = load(m);
  ASSERT_EQ(d.mapobjects.size(), 4u);
  for (const auto& o : d.mapobjects) ASSERT_TRUE(o->mTentativeBox);
  const Vector3 box = d.mapobjects[0]->mTentativeBox->size();
  EXPECT_FLOAT_EQ(box.x, 1.35f);
  EXPECT_FLOAT_EQ(box.y, 1.35f);
  EXPECT_FLOAT_EQ(box.z, 0.9f);
  EXPECT_FLOAT_EQ(d.mapobjects[0]->mTentativeBox->color().b, 1);
  look({8, 30, 20}, {8, 0, 8});
  d.afterViewPositionFixProc(scn);
  d.draw(scn);
  EXPECT_EQ(d.lastPass.placeholderBoxes, 4);
  auto pos = [&](size_t i) { return d.mapobjects[i]->lastPosition; };
  EXPECT_EQ(pos(0).y, 1);  // plain ground
  EXPECT_EQ(pos(1).y, 2);  // a foothold sits on the terrain
  EXPECT_EQ(pos(3).y, d.getFurnitureHeight(5, 5, -1));
  EXPECT_EQ(pos(3).y, 3);
  // The box stands at the cell centre on the base, unturned: host (-(x + 0.5), y, z + 0.5).
  host::SceneObject* o = d.mapobjects[0]->mTentativeBox->sceneObject();
  ASSERT_TRUE(o);
  EXPECT_FLOAT_EQ(o->localPosition().x, -8.5f);
  EXPECT_FLOAT_EQ(o->localPosition().y, 1);
  EXPECT_FLOAT_EQ(o->localPosition().z, 8.5f);
  // An instance whose resource is gone is skipped, never read.
  d.mapobjects[1]->mo = nullptr;
  d.draw(scn);
  EXPECT_EQ(d.lastPass.skippedObjects, 1);
  EXPECT_EQ(d.lastPass.placeholderBoxes, 3);
}

TEST_F(MapDrawTest, BatcherLimitsCountObjectsPerModelUpToThirtyTwo) {
  MapData d(catalog);
  Orvel::Engine::ModifiedModelData five, forty;
  for (auto* md : {&five, &forty}) md->batcher = std::make_unique<VantorGfx::StaticModelBatcher>(nullptr, 0);
  auto add = [&](Orvel::Engine::ModifiedModelData& md, int n) {
    for (int i = 0; i < n; ++i) {
      auto inst = std::make_shared<MapObjectInstance>();
      inst->minst = std::make_unique<Orvel::Engine::ModifiedModelInstance>(&md);
      d.mapobjects.push_back(inst);
    }
  };
  add(five, 2);
  add(forty, 40);
  add(five, 3);
  d.mapobjects.push_back(std::make_shared<MapObjectInstance>());  // no model: left out
  d.recalcMapObjectInstanceMaxCount();
  EXPECT_EQ(five.batcher->maxInstanceCount, 5);
  EXPECT_EQ(forty.batcher->maxInstanceCount, 32);
  EXPECT_EQ(five.userCount, 0);
  EXPECT_EQ(forty.userCount, 0);
  for (auto& o : d.mapobjects) o->minst.reset();
}

TEST_F(MapDrawTest, NearestFilteringReachesOnlyTheFirstHundredDrawStates) {
  // 120 draw states, each with a texture of its own, and a few without one.
  std::vector<std::unique_ptr<VantorGfx::DrawInfo>> states;
  std::vector<std::unique_ptr<VantorGfx::Texture>> textures;
  for (int i = 0; i < 120; ++i) {
    states.push_back(std::make_unique<VantorGfx::DrawInfo>());
    if (i % 10 == 5) continue;  // no texture: nothing to switch
    textures.push_back(std::make_unique<VantorGfx::Texture>());
    textures.back()->create(1, 1);
    states.back()->setTexture(0, textures.back().get());
  }
  auto filter = [&](const VantorGfx::DrawInfo& d) {
    return d.texture ? d.texture->mObj->filter() : host::TextureFilter::Bilinear;
  };
  auto all = [&](int i) { return i < 120 ? states[static_cast<size_t>(i)].get() : nullptr; };
  EXPECT_EQ(MapData::nearestFilterDrawStates(all), 100);
  for (int i = 0; i < 120; ++i)
    EXPECT_EQ(filter(*states[static_cast<size_t>(i)]) == host::TextureFilter::Point, i < 100 && i % 10 != 5) << i;
  // A list that ends early is walked to its end.
  auto three = [&](int i) { return i < 3 ? states[static_cast<size_t>(i)].get() : nullptr; };
  EXPECT_EQ(MapData::nearestFilterDrawStates(three), 4);
  // A batcher hands out a fresh draw state for every index: the walk still ends at 100.
  VantorGfx::StaticModelBatcher batcher(nullptr, 0);
  std::unique_ptr<VantorGfx::DrawInfo> held;
  EXPECT_EQ(MapData::nearestFilterDrawStates([&](int j) {
              held = batcher.getDrawInfo(j);
              return held.get();
            }),
            100);
  for (auto& t : textures) t->Release();
}

}  // namespace
