// The demo village's map objects on real models, loaded by the built route and drawn once:
// the lamps light up only on a map that asks for it, and an object turned three quarter
// turns stands on its cell's centre turned as its collision map is turned.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/dynamic_motion.h"
#include "binding/matrix4.h"
#include "binding/model_data.h"
#include "binding/render.h"
#include "binding/static_model_batcher.h"
#include "data/map_object.h"
#include "demo_map_fixture.h"
#include "map/map_object_instance.h"
#include "services/fog_param.h"

namespace {

using demo_map::Map;
using Orvel::Common::Rom::MapObject;
using VantorMath::Matrix4;
using VantorMath::Vector3;

class VillageObjects : public demo_map::DemoMapTest {
 protected:
  void SetUp() override {
    DemoMapTest::SetUp();
    VantorGfx::Render::reset();
    VantorGfx::Render::InitializeRender();
    village = map("Village");
    ASSERT_NE(village, nullptr);
  }
  void TearDown() override {
    live.reset();
    VantorGfx::StaticModelBatcher::reset();
    Orvel::Engine::FogParam::reset();
    VantorGfx::Render::reset();
    DemoMapTest::TearDown();
  }
  // The village in a fresh live map.
  void loadVillage() {
    live = std::make_unique<Orvel::Engine::MapData>(catalog);
    load(village);
  }
  std::vector<MapObjectInstance*> placed(const std::string& name) const {
    std::vector<MapObjectInstance*> out;
    for (const auto& o : live->mapobjects)
      if (o->mo && o->mo->name == name) out.push_back(o.get());
    return out;
  }
  static std::string motion(const MapObjectInstance* o) {
    const VantorGfx::ModelInstance* mi = o->minst ? o->minst->inst.get() : nullptr;
    return mi && mi->dm ? mi->dm->lastMotionName : "";
  }
  Map* village = nullptr;
};

TEST_F(VillageObjects, LampsPlayLightOnOnlyOnAMapThatLightsItsBuildings) {
  ASSERT_TRUE(village->lightOnForBuildings);
  loadVillage();
  std::vector<MapObjectInstance*> lamps = placed("Lamp Post");
  ASSERT_EQ(lamps.size(), 2u);
  for (const MapObjectInstance* lamp : lamps) EXPECT_EQ(motion(lamp), "lighton");
  // The windmill has no "lightON": it keeps its first motion.
  for (const MapObjectInstance* mill : placed("Windmill")) EXPECT_EQ(motion(mill), "spin");

  village->lightOnForBuildings = false;
  loadVillage();
  lamps = placed("Lamp Post");
  ASSERT_EQ(lamps.size(), 2u);
  for (const MapObjectInstance* lamp : lamps) EXPECT_EQ(motion(lamp), "idle");
}

TEST_F(VillageObjects, ThreeQuarterTurnsTurnAnObjectAboutItsCellCentre) {
  const MapObject* fence = catalog.getItemFromName<MapObject>("Fence");
  ASSERT_NE(fence, nullptr);
  ASSERT_FALSE(fence->isAnimated || fence->isBillboard);
  for (int r : {0, 3}) {
    auto ref = std::make_shared<Map::MapObjectRef>();
    ref->guId = fence->guId;
    ref->x = r == 0 ? 9 : 13;  // on open ground
    ref->y = 36;
    ref->r = r;
    village->addMapObject(ref);
  }
  loadVillage();
  VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
  scn->setViewMatrix(Matrix4::perspectiveFOV(0.8f, 16.0f / 9, 1, 500),
                     Matrix4::inverse(Matrix4::lookat({32, 40, 60}, {32, 0, 24}, {0, 1, 0})));
  live->afterViewPositionFixProc(scn);
  live->draw(scn);
  const host::SceneObject* turned[4] = {};
  for (const auto& o : live->mapobjects)
    if (o->mo == fence && o->info->y == 36) turned[o->info->r] = o->minst->inst->instance.get();
  ASSERT_TRUE(turned[0] && turned[3]);
  // The turned collision map takes the object's own +x axis to the map's +z for r = 3 and
  // its +z to -x; the host mirrors x (own +x is host -x unturned), so a host direction
  // (x, y, z) of the unturned fence becomes (z, y, -x): the picture turns as the collision
  // map does.
  for (const host::Vec3 u : {host::Vec3{1, 0, 0}, host::Vec3{0, 0, 1}}) {
    const host::Vec3 plain = turned[0]->localRotation().rotate(u);
    const host::Vec3 three = turned[3]->localRotation().rotate(u);
    EXPECT_NEAR(three.x, plain.z, 1e-4);
    EXPECT_NEAR(three.y, plain.y, 1e-4);
    EXPECT_NEAR(three.z, -plain.x, 1e-4);
  }
  // The fence spans its own x axis: along x unturned at (9, 36), along z turned at (13, 36).
  auto raised = [&](int x, int z) { return live->getCollisionHeight(x, z) > live->getTerrainHeight(x, z); };
  EXPECT_TRUE(raised(8, 36) && raised(10, 36));
  EXPECT_FALSE(raised(9, 35) || raised(9, 37));
  EXPECT_TRUE(raised(13, 35) && raised(13, 37));
  EXPECT_FALSE(raised(12, 36) || raised(14, 36));
  // Both stand on their cells' centres (mirrored in x), on the ground of the village.
  for (int r : {0, 3}) {
    EXPECT_NEAR(turned[r]->localPosition().x, -((r == 0 ? 9 : 13) + 0.5f), 1e-3) << r;
    EXPECT_NEAR(turned[r]->localPosition().z, 36.5f, 1e-3) << r;
  }
}

}  // namespace
