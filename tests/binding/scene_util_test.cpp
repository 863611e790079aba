/*
 * Checks how SceneUtil turns game matrices into host transforms and how it keeps the host's object
 * tree and scenes in order. The matrix cases call pure functions; the rest run on a fixture whose
 * scene SceneUtil has already initialized. Those tests share static state: the parents array, the
 * current scene type and the list of loaded scene numbers. New objects are attached through
 * parents, changeScene decides which of the first two entries takes them, and loading or unloading
 * acts for whichever type is current. A test that needs pre-built map scenes therefore calls
 * restart(true) before anything else.
 */
#include "binding/scene_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "binding/object_info.h"
#include "binding_fixture.h"
#include "support/vec3_near.h"

namespace {

using VantorMath::Matrix4;
using VantorMath::Vector3;

constexpr float kPi = 3.14159265358979f;

using testing_support::expectVec;

// Takes the elements row by row, with the translation in the last row: 5, 6, 7 there comes out as
// position (-5, -6, 7).
Matrix4 rows(std::array<float, 16> e) { return Matrix4(e); }

using SceneUtilTest = testing_support::BindingTest;

// The expected rotation is given as the images of +z and +y instead of as a quaternion, because q
// and -q are the same rotation and a component comparison could fail on the sign alone.
struct DecomposeCase {
  const char* name;
  Matrix4 m;
  host::Vec3 scale, position, forward, up;
};

TEST(SceneUtilMatrix, DecomposesIntoHostScaleRotationAndPosition) {
  const DecomposeCase cases[] = {
      {"identity", Matrix4::identity(), {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {"translation: x and y negated, z kept",
       Matrix4::translate(1, 2, 3),
       {1, 1, 1},
       {-1, -2, 3},
       {0, 0, 1},
       {0, 1, 0}},
      // rotateY(pi/2): row 2 is (-1, 0, 0).
      {"quarter turn about y", Matrix4::rotateY(kPi / 2), {1, 1, 1}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
      // rotateX(pi/2): row 1 (0, 0, -1), row 2 (0, 1, 0).
      {"quarter turn about x", Matrix4::rotateX(kPi / 2), {1, 1, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {"scale rows",
       rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}),
       {2, 3, 4},
       {-5, -6, 7},
       {0, 0, 1},
       {0, 1, 0}},
      {"a row's length counts its fourth element",
       rows({3, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
       {5, 1, 1},
       {0, 0, 0},
       {0, 0, 1},
       {0, 1, 0}},
      {"zero rows fall back to +z forward and +y up",
       rows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 1},
       {0, 1, 0}},
      // up not perpendicular to forward: the closest perpendicular direction.
      {"skewed up",
       rows({1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
       {1, std::sqrt(2.0f), 1},
       {0, 0, 0},
       {0, 0, 1},
       {0, 1, 0}},
  };
  // Position changes the sign of x and y, but rotation takes rows 2 and 1 as they are for forward
  // and up. Scale is the length of a whole row, so (3, 0, 0, 4) gives 5. In the skewed case up is
  // (0, 1, 1): its length √2 is the scale, and dropping the part along forward leaves (0, 1, 0).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectVec(SceneUtil::ExtractScale(c.m), c.scale);
    expectVec(SceneUtil::ExtractPosition(c.m), c.position);
    host::Quat q = SceneUtil::ExtractRotation(c.m);
    expectVec(q.rotate({0, 0, 1}), c.forward);
    expectVec(q.rotate({0, 1, 0}), c.up);
  }
}

// The object hangs under the map parent, which is moved to x = 100. Writing the matrix position as
// a local one would put the object at x = 99, so the expected -1 holds only for a world placement.
TEST_F(SceneUtilTest, CalcTransformFromMatrixPlacesInWorldSpace) {
  host::SceneObject* o = SceneUtil::createObject(SceneUtil::ParentType::OBJECT, "m");
  SceneUtil::parents[0]->setLocalPosition({100, 0, 0});
  // The product keeps (1, 2, 3) as its translation: the turn acts first and does not swing the
  // offset around.
  Matrix4 m = Matrix4::translate(1, 2, 3) * Matrix4::rotateY(kPi / 2);
  SceneUtil::calcTransformFromMatrix(o, m);
  expectVec(o->position(), {-1, -2, 3});
  expectVec(o->rotation().rotate({0, 0, 1}), {-1, 0, 0});
}

// Fixes which index holds which parent. Other tests address the array by number, so reordering it
// breaks them as well.
TEST_F(SceneUtilTest, InitializeFindsTheFiveParents) {
  const char* names[] = {"MapScene", "BattleScene", "Sound", "Template", "Main Camera"};
  for (int i = 0; i < 5; ++i) {
    // Stops the test on an empty entry, since the next line dereferences it.
    ASSERT_TRUE(SceneUtil::parents[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(SceneUtil::parents[static_cast<size_t>(i)]->name(), names[i]);
  }
  // With pre-built map scenes the two scene parents are renamed.
  restart(true);
  EXPECT_EQ(SceneUtil::parents[0]->name(), "qel_dynamic_map");
  EXPECT_EQ(SceneUtil::parents[1]->name(), "qel_dynamic_battle");
  // The old name is gone, so the parent was renamed and not joined by a second object.
  EXPECT_EQ(host::SceneManager::instance().find("MapScene"), nullptr);
}

// One flag: the bridge reads the game settings' own.
TEST_F(SceneUtilTest, DivideMapSceneIsTheGameSettingsFlag) {
  // Written on one side and read on the other, in both directions. A copy taken at start-up would
  // fail one of the two checks.
  Orvel::Common::Rom::GameSettings::IsDivideMapScene = true;
  EXPECT_TRUE(SceneUtil::sDivideMapScene);
  SceneUtil::sDivideMapScene = false;
  EXPECT_FALSE(Orvel::Common::Rom::GameSettings::IsDivideMapScene);
}

// Initialize depends on finding MapScene. Renaming that object hides it from the lookup, and then
// no entry is filled, not even those of the other four names.
TEST_F(SceneUtilTest, InitializeWithoutMapSceneSetsNothing) {
  SceneUtil::reset();
  host::SceneManager::instance().find("MapScene")->setName("elsewhere");
  SceneUtil::Initialize();
  for (auto& p : SceneUtil::parents) EXPECT_FALSE(p);
  // Objects then stay at the root instead of failing.
  host::SceneObject* o = SceneUtil::createObject(SceneUtil::ParentType::SOUND, "s");
  EXPECT_EQ(o->parent(), nullptr);
}

TEST_F(SceneUtilTest, ObjectsGoUnderTheParentOfTheirKind) {
  using PT = SceneUtil::ParentType;
  // SOUND and TEMPLATE have fixed parents, while OBJECT follows the current scene type: index 0
  // for the map, index 1 once changeScene has switched to the battle. ROOT and CAMERA objects get
  // no parent.
  EXPECT_EQ(SceneUtil::createObject(PT::SOUND, "a")->parent(), SceneUtil::parents[2].get());
  EXPECT_EQ(SceneUtil::createObject(PT::TEMPLATE, "b")->parent(), SceneUtil::parents[3].get());
  EXPECT_EQ(SceneUtil::createObject(PT::OBJECT, "c")->parent(), SceneUtil::parents[0].get());
  EXPECT_EQ(SceneUtil::createObject(PT::ROOT, "d")->parent(), nullptr);
  EXPECT_EQ(SceneUtil::createObject(PT::CAMERA, "e")->parent(), nullptr);
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, false);
  EXPECT_EQ(SceneUtil::createObject(PT::OBJECT, "f")->parent(), SceneUtil::parents[1].get());
  // Re-parenting keeps the world placement.
  SceneUtil::parents[2]->setLocalPosition({5, 0, 0});
  host::SceneObject* g = SceneUtil::createObject(PT::ROOT, "g");
  g->setLocalPosition({1, 1, 1});
  SceneUtil::setParent(PT::SOUND, g);
  expectVec(g->position(), {1, 1, 1});
  // World x stays 1 under a parent at x = 5, so the local x becomes 1 - 5 = -4.
  expectVec(g->localPosition(), {-4, 1, 1});
}

// The returned reference is to one shared list that the next call refills. A caller that needs a
// result beyond that must copy it.
TEST_F(SceneUtilTest, GetChildrenReusesOneListAndSkipsInactiveOnRequest) {
  host::SceneObject* root = SceneUtil::createObject(SceneUtil::ParentType::ROOT, "root");
  host::SceneObject& a = root->createChild("a");
  host::SceneObject& b = a.createChild("b");
  host::SceneObject& c = root->createChild("c");
  c.setActive(false);
  std::vector<host::SceneObject*>& first = SceneUtil::getChildren(root, true);
  // Parents come before their children and siblings keep creation order; the starting object
  // itself is not in the list.
  EXPECT_EQ(first, (std::vector<host::SceneObject*>{&a, &b, &c}));
  std::vector<host::SceneObject*>& second = SceneUtil::getChildren(&a, false);
  EXPECT_EQ(&first, &second);
  // Read through the first reference, yet it shows the second call's result.
  EXPECT_EQ(first, (std::vector<host::SceneObject*>{&b}));
  EXPECT_EQ(SceneUtil::getChildren(root, false), (std::vector<host::SceneObject*>{&a, &b}));
  // Below an inactive object nothing is active.
  root->setActive(false);
  // Object b is still switched on itself. It is left out because an ancestor is off, so the filter
  // looks at the whole chain and not just at the object's own flag.
  EXPECT_TRUE(SceneUtil::getChildren(&a, false).empty());
  EXPECT_EQ(SceneUtil::getChildren(&a, true), (std::vector<host::SceneObject*>{&b}));
}

// The tag hides only the tagged object itself: the search still goes down into its children. That
// is why inner, below the ignored a, is found before the later sibling of the same name. The start
// object can match too, case matters, and a null start gives null.
TEST_F(SceneUtilTest, FindChildSearchesDepthFirstAndSkipsIgnoredObjects) {
  host::SceneObject* root = SceneUtil::createObject(SceneUtil::ParentType::ROOT, "root");
  host::SceneObject& a = root->createChild("x");
  a.setTag("IgnoreForFind");
  host::SceneObject& inner = a.createChild("x");
  inner.setActive(false);
  root->createChild("x");
  EXPECT_EQ(SceneUtil::findChild(root, "x"), &inner);  // inactive ones count
  EXPECT_EQ(SceneUtil::findChild(root, "root"), root);
  EXPECT_EQ(SceneUtil::findChild(root, "X"), nullptr);
  EXPECT_EQ(SceneUtil::findChild(nullptr, "x"), nullptr);
}

// A successful find uses the object up, so two objects with one model path satisfy two calls and
// the third gets null. Terrain works the same way by cluster number, and asking for number 2 does
// not use up number 3.
TEST_F(SceneUtilTest, PlacedObjectsAreHandedOutOnce) {
  for (const char* name : {"one", "two"}) {
    host::SceneObject* o = SceneUtil::createObject(SceneUtil::ParentType::ROOT, name);
    auto& info = o->addComponent<ObjectInfo>();
    info.objectType = ObjectInfo::ObjectType::Model;
    info.modelPath = "res/model/tree.fbx";
  }
  host::SceneObject* t = SceneUtil::createObject(SceneUtil::ParentType::ROOT, "terrain");
  auto& ti = t->addComponent<ObjectInfo>();
  ti.objectType = ObjectInfo::ObjectType::Terrain;
  ti.terrainClusterNo = 3;
  host::SceneObject* first = SceneUtil::findPlacedModelObject("res/model/tree.fbx");
  host::SceneObject* second = SceneUtil::findPlacedModelObject("res/model/tree.fbx");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Which of the two comes first is left open; they just have to differ.
  EXPECT_NE(first, second);
  EXPECT_EQ(SceneUtil::findPlacedModelObject("res/model/tree.fbx"), nullptr);
  EXPECT_EQ(SceneUtil::findTerrainObject(2), nullptr);
  EXPECT_EQ(SceneUtil::findTerrainObject(3), t);
  EXPECT_EQ(SceneUtil::findTerrainObject(3), nullptr);
}

// The scene type starts as MAP, so the first call changes nothing and raises no resolution step.
// Each real switch adds one step and leaves just one of the two scene parents active.
TEST_F(SceneUtilTest, ChangeSceneSwitchesTheParentsOnceAndRaisesTheResolution) {
  SceneUtil::changeScene(SceneUtil::SceneType::MAP, false);
  EXPECT_EQ(resolutionSteps, 0);
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, false);
  EXPECT_EQ(resolutionSteps, 1);
  EXPECT_EQ(SceneUtil::currentScene, SceneUtil::SceneType::BATTLE);
  EXPECT_FALSE(SceneUtil::parents[0]->activeSelf());
  EXPECT_TRUE(SceneUtil::parents[1]->activeSelf());
  SceneUtil::changeScene(SceneUtil::SceneType::MAP, true);
  EXPECT_EQ(resolutionSteps, 2);
  EXPECT_TRUE(SceneUtil::parents[0]->activeSelf());
  EXPECT_FALSE(SceneUtil::parents[1]->activeSelf());
}

// The decoy camera is created after start-up, so only a new lookup can pick it. The call for the
// unchanged type must leave the old camera in place; the switch to BATTLE then takes the new one.
TEST_F(SceneUtilTest, ChangeSceneToTheSameTypeDoesNotReFindTheCamera) {
  restart(true);
  host::SceneObject* before = VantorGfx::Render::mainCamera.get();
  // A pre-built scene camera that a re-find would take.
  host::SceneObject& s = host::SceneManager::instance().active()->createRoot("qel_static");
  host::SceneObject& cam = s.createChild("Main Camera");
  SceneUtil::changeScene(SceneUtil::SceneType::MAP, false);
  EXPECT_EQ(VantorGfx::Render::mainCamera.get(), before);
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, false);
  EXPECT_EQ(VantorGfx::Render::mainCamera.get(), &cam);
}

// The list of scene numbers has one slot per type, map first, with -1 for none. A scene is freed
// only when no slot names it any more, which the test follows from {n, n} through {n, -1} to the
// final unload.
TEST_F(SceneUtilTest, ASceneSharedByBothTypesLoadsOnceAndStaysForTheOther) {
  restart(true);
  host::SceneManager& sm = host::SceneManager::instance();
  Orvel::Common::Guid guid = *Orvel::Common::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  SceneUtil::loadSceneAsync("", guid);
  int n = SceneUtil::getCurrentScene();
  EXPECT_GT(n, 0);
  EXPECT_EQ(sm.pathOfNumber(n),
            std::string("Assets/map/00112233-4455-6677-8899-aabbccddeeff") + SceneUtil::kSceneExtension);
  EXPECT_TRUE(SceneUtil::isLoadScene());  // our loader completes at once
  ASSERT_NE(sm.byNumber(n), nullptr);
  EXPECT_EQ(sm.active(), sm.byNumber(n));
  EXPECT_EQ(SceneUtil::parents[0]->scene(), sm.byNumber(n));

  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, true);
  // Kept for comparison: an unchanged operation shows that the second request reused the loaded
  // scene.
  auto previousOp = SceneUtil::sSceneAsyncOperation;
  SceneUtil::loadSceneAsync("", guid);
  EXPECT_EQ(SceneUtil::sSceneAsyncOperation, previousOp);  // no second load
  EXPECT_EQ(SceneUtil::sSceneBuildIndexList, (std::array<int, 2>{n, n}));
  EXPECT_TRUE(SceneUtil::isLoadScene());
  EXPECT_EQ(SceneUtil::parents[1]->scene(), sm.byNumber(n));

  // Unloading for the battle leaves it loaded for the map.
  SceneUtil::unloadSceneAsync();
  // The battle parent moves back to the entry scene, so it would not be lost with the scene it had
  // been placed in.
  EXPECT_EQ(SceneUtil::parents[1]->scene(), &sm.entry());
  EXPECT_EQ(SceneUtil::sSceneBuildIndexList, (std::array<int, 2>{n, -1}));
  EXPECT_TRUE(SceneUtil::isUnloadScene());
  EXPECT_NE(sm.byNumber(n), nullptr);

  // Unloading for the map frees it.
  SceneUtil::changeScene(SceneUtil::SceneType::MAP, true);
  SceneUtil::unloadSceneAsync();
  EXPECT_EQ(SceneUtil::parents[0]->scene(), &sm.entry());
  EXPECT_EQ(sm.byNumber(n), nullptr);
  EXPECT_TRUE(SceneUtil::isUnloadScene());
  EXPECT_EQ(SceneUtil::getCurrentScene(), -1);
  // With nothing recorded, unloading does nothing and waiting ends at once.
  SceneUtil::unloadSceneAsync();
  EXPECT_TRUE(SceneUtil::isUnloadScene());
}

TEST_F(SceneUtilTest, NamedScenesAndStaticContentNotifications) {
  restart(true);
  host::SceneManager& sm = host::SceneManager::instance();
  host::SceneObject* entryCam = SceneUtil::parents[4].get();
  // The loader reads these members by name from whatever record type it is given, so a local
  // struct with the same spelling is enough.
  struct MapRecord {
    std::string mapSceneName = "town";
    Orvel::Common::Guid guId;
  } town0;
  SceneUtil::loadSceneAsync(town0);
  int n = SceneUtil::getCurrentScene();
  EXPECT_EQ(sm.pathOfNumber(n), std::string("Assets/map/town") + SceneUtil::kSceneExtension);
  EXPECT_TRUE(SceneUtil::isLoadScene());
  host::Scene* town = sm.byNumber(n);
  ASSERT_NE(town, nullptr);
  // The scene came up empty; give it static content and make it active again.
  host::SceneObject& st = town->createRoot("qel_static");
  st.setActive(false);
  EXPECT_FALSE(SceneUtil::isSceneActive(n));
  // Going through the entry scene makes town's activation a real change, and that change is what
  // switches the static content on and hides the entry camera.
  sm.setActive(&sm.entry());
  sm.setActive(town);
  EXPECT_TRUE(SceneUtil::isSceneActive(n));
  EXPECT_FALSE(entryCam->activeSelf());
  // Here -1 selects the current scene, not a scene number.
  EXPECT_EQ(SceneUtil::getStaticSceneObjects(-1), (std::vector<host::SceneObject*>{&st}));
  EXPECT_FALSE(SceneUtil::isSceneActive(999));
  // Unloaded: the entry camera shows again.
  SceneUtil::unloadSceneAsync();
  EXPECT_TRUE(entryCam->activeSelf());
}

}  // namespace
