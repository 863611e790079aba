/*
 * Checks the scene manager and its object tree: lookup by name and tag, parenting, world and local
 * placement, asynchronous scene loads and component ownership. Objects are created as roots of a
 * scene or as children of other objects, and the manager's searches walk that tree, passing over
 * inactive branches. A load hands back an operation that waits for permission to activate; only
 * then does the scene appear under its number and path, and listeners hear of it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/scene_manager.h"
#include "support/vec3_near.h"

namespace {

using host::Quat;
using host::SceneManager;
using host::SceneObject;
using host::Vec3;

using testing_support::expectVec;

// The manager is a single shared instance, so it is reset on both sides of each test and no scene
// or object leaks into the next.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { SceneManager::instance().reset(); }
  void TearDown() override { SceneManager::instance().reset(); }
};

TEST_F(SceneTest, TheEntrySceneHoldsTheNamedObjects) {
  SceneManager& sm = SceneManager::instance();
  EXPECT_EQ(sm.active(), &sm.entry());
  EXPECT_EQ(sm.entry().name(), "Entry");
  EXPECT_EQ(sm.entry().number(), 0);
  for (const char* name : {"MapScene", "BattleScene", "Sound", "Template", "Main Camera", "Directional Light"})
    EXPECT_NE(sm.find(name), nullptr) << name;
  SceneObject* cam = sm.findWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->name(), "Main Camera");
  EXPECT_NE(cam->getComponent<host::CameraComponent>(), nullptr);
  EXPECT_NE(sm.find("Directional Light")->getComponent<host::LightComponent>(), nullptr);
}

TEST_F(SceneTest, SearchesSkipInactiveObjectsAndTheirChildren) {
  SceneManager& sm = SceneManager::instance();
  SceneObject& a = sm.active()->createRoot("a");
  SceneObject& b = a.createChild("b");
  b.setTag("T");
  EXPECT_EQ(sm.find("b"), &b);
  a.setActive(false);
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_TRUE(b.activeSelf());
  EXPECT_EQ(sm.find("b"), nullptr);
  EXPECT_EQ(sm.findWithTag("T"), nullptr);
  int all = 0, active = 0;
  // The flag says whether inactive objects are visited. Here a and b are the only ones switched
  // off, b through its parent, hence the difference of 2.
  sm.forEachObject([&](SceneObject&) { ++all; }, true);
  sm.forEachObject([&](SceneObject&) { ++active; }, false);
  EXPECT_EQ(all, active + 2);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPlacement) {
  SceneManager& sm = SceneManager::instance();
  SceneObject& parent = sm.active()->createRoot("parent");
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalRotation(Quat::euler(0, 90, 0));  // +z turns to +x
  parent.setLocalScale({2, 2, 2});
  SceneObject& obj = sm.active()->createRoot("obj");
  obj.setLocalPosition({1, 2, 3});
  // Keeping the world placement means solving for the local one: (1, 2, 3) less the parent's (10,
  // 0, 0) is (-9, 2, 3), turned back by 90 degrees (-3, 2, -9), and halved (-1.5, 1, -4.5). The
  // scale becomes 1 / 2 in the same way.
  ASSERT_TRUE(obj.setParent(&parent));
  EXPECT_EQ(obj.parent(), &parent);
  expectVec(obj.position(), {1, 2, 3});
  expectVec(obj.lossyScale(), {1, 1, 1});
  expectVec(obj.localScale(), {0.5f, 0.5f, 0.5f});
  // Local (0, 0, 1) under the parent lies at 10 + 2 along x.
  obj.setLocalPosition({0, 0, 1});
  expectVec(obj.position(), {12, 0, 0});
  // Back to the root without keeping: the local placement becomes the world one.
  ASSERT_TRUE(obj.setParent(nullptr, false));
  EXPECT_EQ(obj.scene(), sm.active());
  expectVec(obj.position(), {0, 0, 1});
  // No object may go below itself.
  SceneObject& child = parent.createChild("child");
  // Either call would close a loop in the tree, so it is refused and the parent stays a root.
  EXPECT_FALSE(parent.setParent(&child));
  EXPECT_FALSE(parent.setParent(&parent));
  EXPECT_EQ(parent.parent(), nullptr);
}

TEST_F(SceneTest, WorldRotationComposesWithTheParent) {
  SceneObject& parent = SceneManager::instance().active()->createRoot("p");
  parent.setLocalRotation(Quat::euler(0, 90, 0));
  SceneObject& c = parent.createChild("c");
  // Sets the world rotation; the local one is what remains after undoing the parent's, 180 - 90 =
  // 90 degrees.
  c.setRotation(Quat::euler(0, 180, 0));
  Vec3 f = c.rotation().rotate({0, 0, 1});
  expectVec(f, {0, 0, -1});
  Vec3 lf = c.localRotation().rotate({0, 0, 1});
  expectVec(lf, {1, 0, 0});  // a further 90 degrees about y
}

TEST_F(SceneTest, LoadsCompleteOnceActivationIsAllowedAndNotifyInOrder) {
  SceneManager& sm = SceneManager::instance();
  std::vector<std::string> seen;
  int l1 = sm.onSceneLoaded([&](host::Scene& s, host::SceneLoadMode) { seen.push_back("loaded " + s.name()); });
  int l2 = sm.onActiveSceneChanged(
      [&](host::Scene* prev, host::Scene* next) { seen.push_back("active " + prev->name() + ">" + next->name()); });
  int l3 = sm.onSceneUnloaded([&](host::Scene& s) { seen.push_back("unloaded " + s.name()); });
  // A path gets a number above 0, which the entry scene holds, and asking again gives the same
  // number.
  int n = sm.numberOfPath("Assets/map/field1.scene");
  EXPECT_GT(n, 0);
  EXPECT_EQ(sm.numberOfPath("Assets/map/field1.scene"), n);
  EXPECT_EQ(sm.loadAsync(-1), nullptr);
  auto op = sm.loadAsync(n);
  ASSERT_NE(op, nullptr);
  // Progress rests at 0.9 and the scene cannot be found by number until activation is allowed.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_EQ(sm.byNumber(n), nullptr);
  // Allowing activation finishes the load within this call, with no frame step between.
  op->setAllowSceneActivation(true);
  EXPECT_TRUE(op->isDone());
  host::Scene* s = sm.byNumber(n);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name(), "field1");
  EXPECT_EQ(s->rootCount(), 0u);
  EXPECT_EQ(sm.byPath("Assets/map/field1.scene"), s);
  EXPECT_TRUE(sm.setActive(s));
  SceneObject& o = s->createRoot("x");
  EXPECT_EQ(o.scene(), s);
  // Moved out before the unload, so x now belongs to the entry scene.
  sm.entry().moveHere(o);
  EXPECT_EQ(o.scene(), &sm.entry());
  EXPECT_TRUE(sm.unload(n));
  // Unloading the active scene falls back to the entry scene, yet the list below shows no second
  // "active" notice for it.
  EXPECT_EQ(sm.active(), &sm.entry());
  EXPECT_FALSE(sm.unload(n));
  EXPECT_FALSE(sm.unload(0));  // the last scene stays
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded field1", "active Entry>field1", "unloaded field1"}));
  // The listeners write to a local list by reference, so they are removed before it goes out of
  // scope.
  for (int id : {l1, l2, l3}) sm.removeListener(id);
}

TEST_F(SceneTest, ComponentsBelongToTheirObject) {
  SceneObject& o = SceneManager::instance().active()->createRoot("o");
  auto& cam = o.addComponent<host::CameraComponent>();
  EXPECT_EQ(cam.object(), &o);
  EXPECT_EQ(o.getComponent<host::LightComponent>(), nullptr);
  EXPECT_TRUE(o.destroyComponent(&cam));
  EXPECT_EQ(o.getComponent<host::CameraComponent>(), nullptr);
  EXPECT_EQ(host::layerFromName("UI"), host::kLayerUi);
  EXPECT_EQ(host::layerFromName("nope"), -1);
}

}  // namespace
