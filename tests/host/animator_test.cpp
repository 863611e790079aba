/*
 * Runs the animator on a one-second clip built in code, then on a skinned column model imported
 * from a temporary folder. In the first three tests, parameters set by name take effect at the
 * next update, which advances the state's time, moves the animated node and reports state exits to
 * a behaviour on the controller. The model tests build an object tree from the imported asset,
 * check what a clone shares with its template, and finally pose, tint and draw the model into an
 * offscreen target. That last test goes through the global scene manager, so it clears it at both
 * ends.
 */
#include <gtest/gtest.h>

#include "host/animator.h"
#include "host/mesh_renderer.h"
#include "host/model_import.h"
#include "host/scene_manager.h"
#include "host/scene_render.h"
#include "scene3d_fixtures.h"
#include "support/golden_3d.h"
#include "support/gltf_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace {

// Stands in for a listener on state exits. The test reaches the instance through the animator's
// getBehaviour, so it can preset the count as well as read it.
struct ExitCounter : host::StateMachineBehaviour {
  int count = 0;
  void onStateExit(host::Animator&, const host::AnimatorStateInfo&, int) override { ++count; }
};

// The curve moves "Arm" from x = 0 to x = 4 over one second, so the arm's x is four times the
// normalized time: 0.25 gives 1, 0.75 gives 3. The node name has to match the child that ArmRig
// creates.
std::shared_ptr<host::AnimationClip> oneSecondClip(host::WrapMode wrap) {
  auto c = std::make_shared<host::AnimationClip>();
  c->name = "Walk";
  c->length = 1.0f;
  c->wrapMode = wrap;
  host::NodeCurve curve;
  curve.node = "Arm";
  curve.positionTimes = {0, 1};
  curve.positions = {{0, 0, 0}, {4, 0, 0}};
  c->curves.push_back(curve);
  return c;
}

// A controller of our own with the motion controller's shape and a counter on its state.
std::shared_ptr<host::AnimatorOverrideController> countingController() {
  // The names "loop" and "init" used by the state must also be declared as parameters below,
  // because setting an undeclared name has no effect.
  auto base = std::make_shared<host::AnimatorController>("Counting");
  base->states().push_back({"Take 001", "Take 001", "loop", "init", {}, {}});
  base->addBehaviourOnce(0, "counter", [] { return std::make_unique<ExitCounter>(); });
  base->addBehaviourOnce(0, "counter", [] { return std::make_unique<ExitCounter>(); });  // once only
  base->bools()["loop"] = false;
  base->triggers().push_back("init");
  return std::make_shared<host::AnimatorOverrideController>(base);
}

// A model with one arm, its animator on the counting controller with a one-second clip.
struct ArmRig {
  // The counter comes from the controller's state, so it can be looked up only after
  // setController. Each rig builds a fresh controller, which keeps the counts of the tests apart.
  explicit ArmRig(host::WrapMode wrap) {
    auto ctl = countingController();
    ctl->setClip("Take 001", oneSecondClip(wrap));
    anim.setController(ctl);
    counter = anim.getBehaviour<ExitCounter>();
  }
  // Must stay the first member: arm and anim are references obtained from root, and members are
  // initialized in the order of their declaration.
  host::SceneObject root{"model"};
  host::SceneObject& arm = root.createChild("Arm");
  host::Animator& anim = root.addComponent<host::Animator>();
  ExitCounter* counter = nullptr;
};

TEST(Animator, LoopingStateExitsAtEachEndAndInitRestarts) {
  ArmRig rig(host::WrapMode::Loop);
  host::SceneObject& arm = rig.arm;
  host::Animator& anim = rig.anim;
  ExitCounter* counter = rig.counter;
  ASSERT_NE(counter, nullptr);

  anim.setBool("loop", true);
  anim.setTrigger("init");
  counter->count = -1;  // as the motion player does after changing the clip
  struct Step {
    float dt;
    int exits;
    float normalized;
    float armX;
  };
  // The init trigger leaves the state once (-1 -> 0); each pass over 1 s leaves it again.
  for (Step s : {Step{0.25f, 0, 0.25f, 1.0f}, Step{0.5f, 0, 0.75f, 3.0f}, Step{0.5f, 1, 0.25f, 1.0f},
                 Step{2.0f, 3, 0.25f, 1.0f}}) {
    // The total time runs 0.25, 0.75, 1.25, 3.25, and normalizedTime keeps only the fraction. The
    // last update passes the ends at 2 and 3 in one go and must count both, taking the exits from
    // 1 to 3.
    anim.update(s.dt);
    EXPECT_EQ(counter->count, s.exits) << "after dt " << s.dt;
    EXPECT_NEAR(anim.currentState().normalizedTime, s.normalized, 1e-5f);
    EXPECT_NEAR(arm.localPosition().x, s.armX, 1e-4f);
  }
  // A second init restarts from the start: one more exit, time back to 0 + dt.
  anim.setTrigger("init");
  // Without the restart the time would read 0.35, the 0.25 left from the loop above plus this 0.1.
  anim.update(0.1f);
  EXPECT_EQ(counter->count, 4);
  EXPECT_NEAR(anim.currentState().normalizedTime, 0.1f, 1e-5f);
  // Unknown parameters are ignored.
  anim.setBool("speed", true);
  EXPECT_FALSE(anim.getBool("speed"));
}

TEST(Animator, NonLoopingStateHoldsItsLastPoseAndItsTimeGrowsPastOne) {
  ArmRig rig(host::WrapMode::ClampForever);
  host::SceneObject& arm = rig.arm;
  host::Animator& anim = rig.anim;
  ExitCounter* counter = rig.counter;
  ASSERT_NE(counter, nullptr);
  anim.setTrigger("init");
  anim.update(0.5f);
  // The count starts at 0 here instead of -1, so the exit caused by init shows as 1.
  EXPECT_EQ(counter->count, 1);
  anim.update(1.0f);
  EXPECT_EQ(counter->count, 1);  // no exit at the end
  // Only the pose is held at the last key; the time goes on as 0.5 + 1.0.
  EXPECT_NEAR(anim.currentState().normalizedTime, 1.5f, 1e-5f);
  EXPECT_NEAR(arm.localPosition().x, 4.0f, 1e-4f);
  // A disabled animator stands still.
  anim.enabled = false;
  // The update is called directly, so it is the animator itself that has to honour the enabled
  // flag.
  anim.update(1.0f);
  EXPECT_NEAR(anim.currentState().normalizedTime, 1.5f, 1e-5f);
}

TEST(Animator, MotionControllerIsSharedAndAnEmptySlotPlaysNothing) {
  auto a = host::AnimatorController::named("Motion Controller");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, host::AnimatorController::named("Motion Controller"));
  EXPECT_EQ(a->states().at(0).clipSlot, "Take 001");
  EXPECT_FALSE(host::AnimatorController::named("Other Controller"));
  host::SceneObject root("m");
  auto& anim = root.addComponent<host::Animator>();
  anim.setController(std::make_shared<host::AnimatorOverrideController>(a));
  anim.update(0.5f);
  EXPECT_EQ(anim.currentClip(), nullptr);
  // The time does not stay at 0 for want of a clip: after this update it reads 1, the value a clip
  // has at its end.
  EXPECT_FLOAT_EQ(anim.currentState().normalizedTime, 1.0f);
}

TEST(ModelObjects, CloneKeepsTreeAndRemapsBonesAndOwnMaterialsStayOwn) {
  testing_support::TempDir dir;
  ASSERT_TRUE(testing_support::writeSkinnedColumn(dir.file("column.gltf")));
  auto asset = host::importModel(dir.file("column.gltf"));
  ASSERT_TRUE(asset);
  std::unique_ptr<host::SceneObject> tmpl;
  // With no parent given, the tree is owned through the last argument; the returned pointer only
  // looks into it, so tmpl must outlive t. The clone below works the same way.
  host::SceneObject* t = host::buildModelObject(*asset, nullptr, &tmpl);
  ASSERT_TRUE(t);
  std::unique_ptr<host::SceneObject> inst;
  host::SceneObject* c = host::cloneObjectTree(*t, nullptr, &inst);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name(), "column");
  host::SceneObject* body = c->child(0)->child(0);
  ASSERT_EQ(body->name(), "Body");
  auto* skin = body->getComponent<host::SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->bones.size(), 2u);
  EXPECT_EQ(skin->bones[1]->name(), "Bone1");
  // Compares pointers because both trees hold a bone of this name; the name check above would also
  // pass for a bone of the template.
  EXPECT_EQ(skin->bones[1], c->child(0)->child(1)->child(0));  // in the copy, not the template
  // Changing the clone's own material leaves the template's alone.
  host::Material* own = skin->material();
  ASSERT_TRUE(own);
  // The suffix shows that material() handed out a copy belonging to this renderer, which is why
  // the colour set next stays local.
  EXPECT_EQ(own->name(), "ColumnMat (Instance)");
  own->setColor("_BiasColor", {1, 0, 0, 0});
  auto* tskin = t->child(0)->child(0)->getComponent<host::SkinnedMeshRenderer>();
  EXPECT_EQ(tskin->sharedMaterial()->getColor("_BiasColor"), (host::Color{0, 0, 0, 0}));
}

TEST(ModelObjects, TintedAnimatedInstanceInTheSceneMatchesGolden) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  testing_support::TempDir dir;
  ASSERT_TRUE(testing_support::writeSkinnedColumn(dir.file("column.gltf")));
  auto asset = host::importModel(dir.file("column.gltf"));
  ASSERT_TRUE(asset);
  host::SceneManager& sm = host::SceneManager::instance();
  // Also clears what an earlier test left behind, since a failed ASSERT returns before the reset
  // at the end.
  sm.reset();
  host::SceneObject& holder = sm.entry().createRoot("Holder");
  host::SceneObject& ground = holder.createChild("Ground");
  ground.addComponent<host::MeshFilter>().mesh = fixtures::terrainGrid();
  auto& gr = ground.addComponent<host::MeshRenderer>();
  gr.setSharedMaterial(host::Material::named("MapMesh"));
  // Goes through material() so that the texture lands on the ground's own copy and not on the
  // shared "MapMesh".
  gr.material()->setTexture("_MainTex", fixtures::checker());

  host::SceneObject* model = host::buildModelObject(*asset, &holder, nullptr);
  ASSERT_TRUE(model);
  model->setLocalScale({1, 1, 1});  // 0.01 x 100
  auto& anim = model->addComponent<host::Animator>();
  auto ctl = std::make_shared<host::AnimatorOverrideController>(host::AnimatorController::named("Motion Controller"));
  ctl->setClip("Take 001", asset->clips[0]);
  anim.setController(ctl);
  anim.setTrigger("init");
  host::stepAnimators(sm, 0.5f);  // half way: Bone1 at 45 degrees
  host::SceneObject* body = model->child(0)->child(0);
  auto* skin = body->getComponent<host::SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  // A tint of (0.5 x 0.6, 0.5 x 0.2, 0, 0): the binding's alpha draw colour (0.6, 0.2, 0, 0.5).
  skin->material()->setColor("_BiasColor", {0.3f, 0.1f, 0, 0});

  std::vector<host::DrawItem> items;
  // A deque leaves its existing elements in place when more are appended, so references to earlier
  // matrix lists stay valid while items are collected. Both containers have to live until render
  // returns.
  std::deque<std::vector<host::Mat4>> skins;
  host::collectDrawItems(sm, items, skins);
  EXPECT_EQ(items.size(), 3u);  // ground, column, prop
  testing_support::OffscreenTarget target(fixtures::kWidth, fixtures::kHeight);
  target.clear(fixtures::kSky[0], fixtures::kSky[1], fixtures::kSky[2]);
  host::Renderer3D renderer;
  host::DirectionalLight light = fixtures::light();
  ASSERT_TRUE(renderer.render(fixtures::camera(), &light, fixtures::environment(), items, target.width(),
                              target.height(), target.framebuffer()));
  auto px = target.pixels();
  testing_support::expectGolden(px, target.width(), target.height(), "tests/host/golden/tinted_instance.png");
  // The lower half is unbent: front face (176, 88, 18) plus the tint (77, 26, 0).
  int x = 0, y = 0;
  ASSERT_TRUE(fixtures::project(fixtures::camera(), {0, 0.5f, -0.2f}, x, y));
  auto p = testing_support::pixelAt(px, fixtures::kWidth, x, y);
  // The tint is added to the lit colour: 0.3 x 255 is about 77 and 176 + 77 = 253; 0.1 x 255 is
  // about 26 and 88 + 26 = 114; blue gets nothing and stays 18. The tolerance of 1 absorbs
  // rounding. This holds independently of the golden image.
  EXPECT_NEAR(p[0], 253, 1);
  EXPECT_NEAR(p[1], 114, 1);
  EXPECT_NEAR(p[2], 18, 1);
  sm.reset();
}

}  // namespace
