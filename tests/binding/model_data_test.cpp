/*
 * Drives models through the binding against real files in a temporary game folder. Loading a
 * ModelData puts a template object into the scene; a ModelInstance clones that template, counts a
 * reference on it, and carries placement, visibility, tint and motions over to host components.
 * Several results appear only after frame() has run, because removals, animation and store
 * clean-up are settled there. The model list, the model store, the app link and the batcher's
 * table outlive a single object, so the tests release or reset what they put into them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "binding/app_link.h"
#include "binding/dynamic_motion.h"
#include "binding/loop_counter.h"
#include "binding/model_data.h"
#include "binding/static_model_batcher.h"
#include "binding/vantor_entry.h"
#include "binding3d_fixture.h"
#include "host/log.h"
#include "host/packaged_resources.h"
#include "support/gltf_fixtures.h"
#include "support/temp_dir.h"

// Stands at global scope because the override in the static placer test must name the same type as
// AppLink's declaration. The test needs nothing of it but an address.
class MapObjectInstance {};

namespace {

using VantorGfx::ModelData;
using VantorGfx::ModelInstance;

// A game folder with res/chr/hero.gltf and its separate motion res/chr/motion/hero_walk.gltf
// (both the skinned column of the fixtures: clip "Bend", one second).
class ModelTest : public testing_support::Binding3DTest {
 protected:
  // The files are written before PackagedResources is built, since it indexes the folder when it
  // is created and would not know a file added afterwards. The store gets a plain pointer; the
  // fixture stays the owner.
  void SetUp() override {
    Binding3DTest::SetUp();
    std::filesystem::create_directories(dir.path() / "res" / "chr" / "motion");
    ASSERT_TRUE(testing_support::writeSkinnedColumn(dir.file("res/chr/hero.gltf")));
    ASSERT_TRUE(testing_support::writeSkinnedColumn(dir.file("res/chr/motion/hero_walk.gltf")));
    resources = std::make_unique<host::PackagedResources>(dir.path());
    host::ModelStore::instance().setResources(resources.get());
  }
  // Members are destroyed in reverse order, so the resources go before the folder they read from.
  testing_support::TempDir dir;
  std::unique_ptr<host::PackagedResources> resources;
};

TEST_F(ModelTest, MetaPathLoadsTheSameModelAndTemplatesParkInactive) {
  auto a = ModelData::load("res/chr/hero.fbx.meta");
  auto b = ModelData::load("res/chr/hero.fbx");
  EXPECT_EQ(a->path, "res/chr/hero.fbx.meta");
  ASSERT_TRUE(a->obj.get() && b->obj.get());
  EXPECT_EQ(a->obj.get()->name(), "(Template)hero");
  EXPECT_EQ(b->obj.get()->name(), "(Template)hero");
  EXPECT_FALSE(a->obj.get()->activeSelf());
  EXPECT_EQ(a->obj.get()->parent()->name(), "Template");
  EXPECT_EQ(ModelData::models.size(), 2u);
  // Release drops every entry of the same path: b's path is the shorter one.
  a->Release();
  EXPECT_EQ(ModelData::models, (std::vector<ModelData*>{b.get()}));
  b->Release();
  EXPECT_TRUE(ModelData::models.empty());
  // Release only asks for the template's removal; the object leaves the scene when the frame ends,
  // so the search comes after it.
  frame();
  EXPECT_FALSE(SceneUtil::findChild(scenes().find("Template"), "(Template)hero"));
}

TEST_F(ModelTest, MissingModelGivesTheEmptyTemplateAndItsLogLine) {
  host::setLogEnabled(true);
  testing::internal::CaptureStderr();
  // The path is normalised before the lookup: backslashes become slashes, letters become lower
  // case and the extension is dropped, which gives the res/chr/villain of the log line.
  auto m = ModelData::load("res\\chr\\Villain.fbx");
  std::string err = testing::internal::GetCapturedStderr();
  // Logging is switched off again before the first check that can leave the test early.
  host::setLogEnabled(false);
  EXPECT_NE(err.find("Model data res/chr/villain is not found.\n"), std::string::npos) << err;
  // A failed load still yields a usable object: an active, empty template that is not entered in
  // the model list. Callers can create instances of it without a null check.
  ASSERT_TRUE(m->obj.get());
  EXPECT_EQ(m->obj.get()->name(), "(Template)res/chr/villain");
  EXPECT_TRUE(m->obj.get()->activeSelf());
  EXPECT_TRUE(ModelData::models.empty());
  ModelInstance inst(m.get());
  EXPECT_EQ(m->refcount, 1);
  ASSERT_TRUE(inst.instance.get());
  EXPECT_EQ(inst.instance.get()->childCount(), 0u);
  VantorGfx::DrawInfo* d0 = inst.getDrawInfo(0);
  ASSERT_TRUE(d0);
  // Draw info 0 exists even without a mesh, and asking again returns the same object, so settings
  // made on it last from call to call.
  EXPECT_EQ(inst.getDrawInfo(0), d0);
  EXPECT_EQ(d0->drawable, &inst);
  EXPECT_FALSE(inst.getDrawInfo(1));
  inst.playMotion("walk", 0);  // no motion was ever added: nothing
  EXPECT_EQ(inst.getMotionLoopCount(), 0);
  EXPECT_EQ(inst.getMeshMaterialIndex(3), 0);
}

TEST_F(ModelTest, InstancesCountReferencesAndAreNamedCloned) {
  auto m = ModelData::load("res/chr/hero.fbx");
  {
    ModelInstance a(m.get()), b(m.get());
    EXPECT_EQ(m->refcount, 2);
    host::SceneObject* o = a.instance.get();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->name(), "(Cloned)hero");
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(o->parent()->name(), "MapScene");
    // The template's meshes sit on child objects of an inactive template: no mesh 1.
    EXPECT_FALSE(a.getDrawInfo(1));
    EXPECT_TRUE(a.getDrawInfo(0));
    a.Release();
    b.Release();
    // Read while a and b still exist, so it is Release that lowers the count and not their
    // destructors.
    EXPECT_EQ(m->refcount, 0);
  }
  frame();
  EXPECT_FALSE(scenes().find("(Cloned)hero"));
}

TEST_F(ModelTest, HiddenPartsStayHiddenThroughVisibilityChanges) {
  auto m = ModelData::load("res/chr/hero.fbx");
  // The model ships its prop hidden.
  host::SceneObject* prop = SceneUtil::findChild(m->obj.get(), "Prop");
  ASSERT_TRUE(prop);
  // Switched off on the template before the instance is made, because the clone takes over the
  // renderer's state at that moment.
  prop->getComponent<host::MeshRenderer>()->enabled = false;
  ModelInstance inst(m.get());
  host::SceneObject* iprop = SceneUtil::findChild(inst.instance.get(), "Prop");
  host::SceneObject* body = SceneUtil::findChild(inst.instance.get(), "Body");
  ASSERT_TRUE(iprop && body);
  // The hidden part carries this tag in the clone. Making the instance visible again must not turn
  // such a part on, as the checks below show.
  EXPECT_EQ(iprop->tag(), "Finish");
  inst.setVisibility(false);
  EXPECT_FALSE(body->getComponent<host::SkinnedMeshRenderer>()->enabled);
  inst.setVisibility(true);
  EXPECT_TRUE(body->getComponent<host::SkinnedMeshRenderer>()->enabled);
  EXPECT_FALSE(iprop->getComponent<host::MeshRenderer>()->enabled);
  // Skinned bounds grow by the bounds scale, centre kept.
  auto* skin = body->getComponent<host::SkinnedMeshRenderer>();
  // The fixture's half height of 1 becomes 1.5, while the centre stays at height 1.
  EXPECT_NEAR(skin->localBounds.extents.y, 1.0f * 1.5f, 1e-5f);
  EXPECT_NEAR(skin->localBounds.center.y, 1.0f, 1e-5f);
  inst.Release();
}

TEST_F(ModelTest, PlacementMirrorsXScalesByAHundredAndNodeMatricesComeBack) {
  auto m = ModelData::load("res/chr/hero.fbx");
  ModelInstance inst(m.get());
  // Game space and host space differ in the sign of x: the translation (1, 2, 3) puts the host
  // object at (-1, 2, 3).
  inst.setL2W(VantorMath::Matrix4::translate(1, 2, 3));
  host::SceneObject* o = inst.instance.get();
  EXPECT_NEAR(o->position().x, -1.0f, 1e-5f);
  EXPECT_NEAR(o->position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(o->position().z, 3.0f, 1e-5f);
  EXPECT_NEAR(o->localScale().x, 1.0f, 1e-6f);  // 0.01 x 100
  // Bone1 stands 1 above the model's origin: back in game space at (1, 3, 3).
  VantorMath::Matrix4 n = inst.getNodeMatrix("Bone1");
  EXPECT_NEAR(n.m30(), 1.0f, 1e-4f);
  EXPECT_NEAR(n.m31(), 3.0f, 1e-4f);
  EXPECT_NEAR(n.m32(), 3.0f, 1e-4f);
  // An unknown node name gives the identity and no error, so a misspelt name looks like a node at
  // the origin.
  VantorMath::Matrix4 id = inst.getNodeMatrix("NoSuchNode");
  EXPECT_EQ(id.elements(), VantorMath::Matrix4::identity().elements());
  inst.Release();
}

TEST_F(ModelTest, TintLastsForTheFrameOfAnAlphaDraw) {
  auto m = ModelData::load("res/chr/hero.fbx");
  ModelInstance inst(m.get());
  auto* skin = SceneUtil::findChild(inst.instance.get(), "Body")->getComponent<host::SkinnedMeshRenderer>();
  VantorGfx::DrawInfo* d = inst.getDrawInfo(0);
  d->setColor({0.6f, 0.2f, 0, 0.5f});
  inst.draw(nullptr);  // opaque: no tint
  EXPECT_EQ(skin->material()->getColor("_BiasColor"), (host::Color{0, 0, 0, 0}));
  // Only the blend type changes here; the colour set earlier is still in the draw info.
  d->setBlend(VantorGfx::BLENDTYPE::kALPHA);
  inst.draw(nullptr);
  host::Color bias = skin->material()->getColor("_BiasColor");
  // The tint is the colour weighted by its alpha: 0.6 * 0.5 = 0.3 and 0.2 * 0.5 = 0.1. The bias
  // colour's own alpha stays 0.
  EXPECT_FLOAT_EQ(bias.r, 0.3f);
  EXPECT_FLOAT_EQ(bias.g, 0.1f);
  EXPECT_FLOAT_EQ(bias.a, 0.0f);
  // The update takes the tint off again, even with a time step of 0, so a tint has to be drawn
  // anew each frame.
  inst.update(0);
  EXPECT_EQ(skin->material()->getColor("_BiasColor"), (host::Color{0, 0, 0, 0}));
  inst.Release();
}

TEST_F(ModelTest, ClipMotionsPlayByLowerCaseNameOnce) {
  auto m = ModelData::load("res/chr/hero.fbx");
  ModelInstance inst(m.get());
  // This overload takes a clip inside the model itself, so the instance's own object does the
  // animating and no extra object is made. Names are stored in lower case, which is why BEND and
  // bend find the same clip.
  inst.addMotion("Bend", m.get(), 0, 30, true);
  EXPECT_EQ(inst.clipMotions, (std::vector<std::string>{"bend"}));
  EXPECT_EQ(inst.animatorObj.get(), inst.instance.get());
  inst.playMotion("BEND", 0);
  ASSERT_TRUE(inst.dm);
  auto* animator = inst.instance.get()->getComponent<host::Animator>();
  ASSERT_TRUE(animator);
  ASSERT_TRUE(animator->currentClip());
  EXPECT_EQ(animator->currentClip()->name, "Bend");
  EXPECT_FALSE(inst.dm->isLoop);  // the file's clip does not loop
  // Asked again next frame: nothing changes (the restart trigger is not fired again).
  frame(0.5f);
  inst.playMotion("bend", 0);
  frame(0.25f);
  // 0.5 + 0.25 seconds of a one-second clip. Had the second playMotion restarted it, the time
  // would be 0.25.
  EXPECT_NEAR(animator->currentState().normalizedTime, 0.75f, 1e-4f);
  // Not looping: the count reaches 1 once the clip has ended, and stays there.
  frame(0.5f);
  // The clip has run 1.25 seconds by now, past its end at 1.
  EXPECT_EQ(inst.getMotionLoopCount(), 1);
  // An unknown name is ignored and the current clip stays.
  inst.playMotion("unknown", 0);
  EXPECT_EQ(animator->currentClip()->name, "Bend");
  inst.Release();
}

TEST_F(ModelTest, SeparateLoopedMotionCountsLoopsAcrossClipEnds) {
  auto m = ModelData::load("res/chr/hero.fbx");
  auto walk = ModelData::load("res/chr/motion/hero_walk.fbx");
  ModelInstance inst(m.get());
  // The overload for a motion kept in a file of its own. Its key is the name in lower case without
  // the extension, and the motion gets a separate animator object below the instance.
  inst.addMotion("Hero_Walk.fbx", walk.get(), true);
  ASSERT_EQ(inst.separatedMotions.count("hero_walk"), 1u);
  const VantorGfx::MotionInfo& info = inst.separatedMotions["hero_walk"];
  EXPECT_EQ(info.name, "hero_walk");
  EXPECT_EQ(info.rootName, "Root");
  EXPECT_TRUE(info.loop);
  host::SceneObject* ao = inst.animatorObj.get();
  ASSERT_TRUE(ao);
  EXPECT_EQ(ao->name(), "__AnimatorObj__");
  EXPECT_EQ(ao->parent(), inst.instance.get());

  inst.playMotion("hero_walk", 0);
  ASSERT_TRUE(inst.dm);
  // The skeleton root moved under the animator object.
  host::SceneObject* root = SceneUtil::findChild(inst.instance.get(), "Root");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->parent(), ao);
  auto* animator = ao->getComponent<host::Animator>();
  ASSERT_TRUE(animator && animator->currentClip());
  EXPECT_TRUE(animator->getBool("loop"));
  auto* counter = animator->getBehaviour<VantorGfx::LoopCounter>();
  ASSERT_TRUE(counter);
  // The counter starts one below zero because entering the clip already counts as a start.
  EXPECT_EQ(counter->loopCount, -1);
  struct Step {
    float dt;
    float count;  // normalized time + loop count
  };
  // The restart in the first frame brings the count from -1 to 0; each clip end adds 1.
  for (Step s : {Step{0.25f, 0.25f}, Step{0.5f, 0.75f}, Step{0.5f, 1.25f}, Step{1.0f, 2.25f}}) {
    frame(s.dt);
    EXPECT_NEAR(inst.dm->getMotionLoopCount(), s.count, 1e-4f);
    EXPECT_EQ(inst.getMotionLoopCount(), static_cast<int>(s.count));
  }
  // The same motion again changes nothing; a failing motion is remembered and not retried.
  EXPECT_TRUE(inst.dm->playMotion("res/chr/motion/hero_walk", info));
  VantorGfx::MotionInfo missing;
  missing.name = "hero_run";
  // The name is recorded even though loading fails, so the second call returns true at once. True
  // therefore means that there is nothing more to do, and not that the motion is running.
  EXPECT_FALSE(inst.dm->playMotion("res/chr/motion/hero_run", missing));
  EXPECT_TRUE(inst.dm->playMotion("res/chr/motion/hero_run", missing));  // recorded: returns at once
  // The failed change put the skeleton back first.
  EXPECT_EQ(root->parent(), inst.instance.get());
  inst.Release();
}

TEST_F(ModelTest, LoopBoolIsAppliedWhenTheAnimatorObjectBecomesActive) {
  auto m = ModelData::load("res/chr/hero.fbx");
  auto walk = ModelData::load("res/chr/motion/hero_walk.fbx");
  ModelInstance inst(m.get());
  inst.addMotion("hero_walk", walk.get(), true);
  // The object is switched off before the motion is asked for, so the loop flag cannot reach the
  // animator yet. It has to be remembered and applied in a frame after the object is active again;
  // otherwise the motion would stop after one pass.
  inst.instance.get()->setActive(false);
  inst.playMotion("hero_walk", 0);
  auto* animator = inst.animatorObj.get()->getComponent<host::Animator>();
  EXPECT_FALSE(animator->getBool("loop"));  // the object is not active
  inst.instance.get()->setActive(true);
  frame(0.1f);
  EXPECT_TRUE(animator->getBool("loop"));
  inst.Release();
}

TEST_F(ModelTest, StaticPlacerPositionsTheMapObjectsInstance) {
  auto m = ModelData::load("res/chr/hero.fbx");
  ModelInstance inst(m.get());
  MapObjectInstance mo;
  struct Map : Vantor::AppLink {
    int asked = 0;
    host::SceneObject* object = nullptr;
    host::SceneObject* objectOfMapObject(MapObjectInstance*) override {
      ++asked;
      return object;
    }
  } map;
  // The link answers with an existing instance's object and counts the questions, so the test can
  // see both who is moved and how often the lookup happens.
  map.object = inst.instance.get();
  Vantor::AppLink::install(&map);
  VantorGfx::StaticModelBatcher batcher(m.get(), 0);
  EXPECT_FALSE(batcher.isAvailable());
  // Unlike a ModelInstance, the batcher hands out a new draw info for each call.
  auto d1 = batcher.getDrawInfo(0), d2 = batcher.getDrawInfo(0);
  EXPECT_NE(d1.get(), d2.get());
  // Names the map object the following addInstance calls belong to, so it has to come first.
  VantorGfx::StaticModelBatcher::setNextDrawInstance(&mo);
  batcher.addInstance(VantorMath::Matrix4::translate(4, 0, 5));
  batcher.addInstance(VantorMath::Matrix4::translate(6, 0, 5));
  EXPECT_EQ(map.asked, 1);  // registered once
  // The second placement moved the same object again: x = 6, mirrored to -6. The looked-up object
  // was reused, which is why the link was asked once.
  EXPECT_NEAR(inst.instance.get()->position().x, -6.0f, 1e-5f);
  // The map and mo are locals, while the link and the batcher's table are static. Both are emptied
  // here so that a later test does not meet entries for objects that are gone.
  Vantor::AppLink::reset();
  VantorGfx::StaticModelBatcher::instances.clear();
  inst.Release();
}

}  // namespace

namespace {

TEST_F(ModelTest, TextureScrollReachesTheInstancesMeshOfTheDrawState) {
  std::filesystem::create_directories(dir.path() / "res" / "map");
  ASSERT_TRUE(testing_support::writeSign(dir.file("res/map/sign.gltf")));
  host::ModelStore::instance().setResources(nullptr);  // forget the index made before the file
  // The assignment destroys the old resources. The store was given null first, so it holds no
  // pointer to them in between.
  resources = std::make_unique<host::PackagedResources>(dir.path());
  host::ModelStore::instance().setResources(resources.get());
  auto m = ModelData::load("res/map/sign.fbx");
  ModelInstance inst(m.get());
  host::SceneObject* sign = SceneUtil::findChild(inst.instance.get(), "Sign");
  ASSERT_TRUE(sign);
  auto* r = sign->getComponent<host::MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(ModelData::getMesh(&inst, 0), r);
  EXPECT_EQ(ModelData::getMesh(&inst, 1), nullptr);
  VantorGfx::DrawInfo* d = inst.getDrawInfo(0);
  // The matrix name selects the target: texcoord1 leaves the main texture's offset alone, while
  // texcoord0 below writes its translation, x and y, into it.
  d->setVPMatrix("texcoord1", VantorMath::Matrix4::translate(0.5f, 0.25f, 0));
  EXPECT_FLOAT_EQ(r->sharedMaterial()->getTextureOffset("_MainTex").x, 0.0f);
  d->setVPMatrix("texcoord0", VantorMath::Matrix4::translate(0.5f, 0.25f, 0));
  EXPECT_FLOAT_EQ(r->sharedMaterial()->getTextureOffset("_MainTex").x, 0.5f);
  EXPECT_FLOAT_EQ(r->sharedMaterial()->getTextureOffset("_MainTex").y, 0.25f);
  // The scroll went to the instance's own copy of the material, so other users of the sign's
  // material do not scroll along.
  EXPECT_EQ(r->sharedMaterial()->name(), "Sign_mat (Instance)");
  // The template is parked inactive: it lists no meshes, so material searches find none.
  EXPECT_TRUE(m->getMesh("Sign").empty());
  // Index 0 is also the answer when nothing was found. The Impl form tells the two apart by its
  // return value, and it overwrites the -1 in idx even when it fails.
  EXPECT_EQ(m->getMaterialIndex("Sign", 0, true), 0);
  int idx = -1;
  EXPECT_FALSE(m->getMaterialIndexImpl("Sign", 0, idx, true));
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(inst.materialIndexes.size(), 0u);
  inst.Release();
}

// The map loader's clean-up: a model nothing uses any more leaves the host's store at the end
// of the frame; one still placed stays.
TEST_F(ModelTest, MemoryCleanupUnloadsReleasedModelsAtTheEndOfTheFrame) {
  auto hero = ModelData::load("res/chr/hero.fbx");
  auto walk = ModelData::load("res/chr/motion/hero_walk.fbx");
  auto& store = host::ModelStore::instance();
  ASSERT_TRUE(store.isLoaded("res/chr/hero"));
  ASSERT_TRUE(store.isLoaded("res/chr/motion/hero_walk"));
  // The clean-up is requested while hero's template is still in the scene, so the decision what is
  // unused has to wait for the end of the frame. Walk has not been released and keeps its entry.
  hero->Release();
  Vantor::Entry::gfxMemoryCleanup();
  EXPECT_TRUE(store.isLoaded("res/chr/hero"));  // its template goes at the end of the frame
  frame();
  EXPECT_FALSE(store.isLoaded("res/chr/hero"));
  EXPECT_TRUE(store.isLoaded("res/chr/motion/hero_walk"));
  // Without a new request nothing more goes.
  walk->Release();
  frame();
  EXPECT_TRUE(store.isLoaded("res/chr/motion/hero_walk"));
  Vantor::Entry::gfxMemoryCleanup();
  frame();
  EXPECT_EQ(store.loadedCount(), 0u);
}

}  // namespace
