// Box triggers and the ray through a screen point: where a ray enters a placed box, which box
// of a scene is met first, and the camera's ray through the screen.
#include "host/box_trigger.h"

#include <gtest/gtest.h>

#include "host/scene_manager.h"

namespace {

using host::BoxTrigger;
using host::Ray;
using host::Vec3;

TEST(BoxTrigger, TheRayEntersThePlacedBoxAtItsNearFace) {
  host::SceneObject o("box");
  // A unit cube in local space, moved to z 10, scaled by 2 and turned a quarter about y:
  // in the world it spans -1 .. 1 in x and y and 9 .. 11 in z.
  o.setLocalPosition({0, 0, 10});
  o.setLocalScale({2, 2, 2});
  o.setLocalRotation(host::Quat::axisAngle({0, 1, 0}, 90));
  BoxTrigger& box = o.addComponent<BoxTrigger>(Vec3{0, 0, 0}, Vec3{1, 1, 1});
  struct Case {
    const char* what;
    Ray ray;
    float t;  // < 0: a miss
  } const cases[] = {
      {"straight on", {{0, 0, 0}, {0, 0, 1}}, 9},
      {"a longer direction gives a smaller t", {{0, 0, 0}, {0, 0, 3}}, 3},
      {"beside", {{1.5f, 0, 0}, {0, 0, 1}}, -1},
      {"pointing away", {{0, 0, 0}, {0, 0, -1}}, -1},
      {"starting inside", {{0, 0, 10}, {1, 0, 0}}, 0},
      {"parallel to a face, outside", {{0, 2, 0}, {0, 0, 1}}, -1},
      {"slanted into the side", {{-5, 0, 10}, {1, 0, 0}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<float> t = host::hitDistance(c.ray, box);
    EXPECT_EQ(t.has_value(), c.t >= 0);
    if (t && c.t >= 0) {
      EXPECT_NEAR(*t, c.t, 1e-4f);
    }
  }
  // The centre is in local units too.
  box.center = {0, 1, 0};
  EXPECT_FALSE(host::hitDistance({{0, 0, 0}, {0, 0, 1}}, box));
  EXPECT_TRUE(host::hitDistance({{0, 2, 0}, {0, 0, 1}}, box));
}

TEST(BoxTrigger, TheNearestActiveBoxOfTheScenesIsHitThroughTheCamera) {
  host::SceneManager& scenes = host::SceneManager::instance();
  scenes.reset();
  host::Scene& scene = scenes.entry();
  host::SceneObject& nearBox = scene.createRoot("near");
  nearBox.setPosition({0, 0, 5});
  nearBox.addComponent<BoxTrigger>(Vec3{0, 0, 0}, Vec3{1, 1, 1});
  host::SceneObject& farBox = scene.createRoot("far");
  farBox.setPosition({0, 0, 8});
  farBox.addComponent<BoxTrigger>(Vec3{0, 0, 0}, Vec3{1, 1, 1});
  host::SceneObject& parent = scene.createRoot("parent");
  host::SceneObject& child = parent.createChild("child");
  child.setPosition({3, 0, 5});
  child.addComponent<BoxTrigger>(Vec3{0, 0, 0}, Vec3{1, 1, 1});

  host::SceneObject* cameraObj = scenes.findWithTag("MainCamera");
  ASSERT_TRUE(cameraObj);
  const host::CameraComponent& camera = *cameraObj->getComponent<host::CameraComponent>();
  // The screen's middle looks straight ahead; x 3 at depth 5 is at 760 of 960 (60 degrees
  // high, 16:9).
  const auto ray = host::screenRay(camera, 480, 270, 960, 540);
  ASSERT_TRUE(ray);
  EXPECT_EQ(host::nearestTrigger(scenes, *ray), &nearBox);
  nearBox.setActive(false);
  EXPECT_EQ(host::nearestTrigger(scenes, *ray), &farBox);
  const auto right = host::screenRay(camera, 760, 270, 960, 540);
  ASSERT_TRUE(right);
  EXPECT_EQ(host::nearestTrigger(scenes, *right), &child);
  parent.setActive(false);
  EXPECT_EQ(host::nearestTrigger(scenes, *right), nullptr) << "under an inactive parent";
  // Outside the camera's viewport there is no ray.
  EXPECT_FALSE(host::screenRay(camera, 961, 270, 960, 540));
  EXPECT_FALSE(host::screenRay(camera, 10, 10, 0, 0));
  scenes.reset();
}

}  // namespace
