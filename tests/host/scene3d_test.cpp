/*
 * Checks how the scene, the runtime and the renderer order their work over a frame, from enable
 * notices and updates to queued destroys, frame hooks and drawn pixels. Call order is tested by
 * appending words to a list and comparing the whole list at the end, so an extra call fails as
 * surely as a missing one. The tests share one scene manager and one runtime, so each must put
 * back what it changes.
 */
#include <gtest/gtest.h>

#include "host/behaviour.h"
#include "host/gl.h"
#include "host/mesh_renderer.h"
#include "host/scene3d.h"
#include "scene3d_fixtures.h"
#include "support/test_runtime.h"

namespace {

// Writes each notice into a list owned by the test. Only a raw pointer is kept, so the list has to
// outlive the object that carries the probe.
struct Probe : host::Behaviour {
  std::vector<std::string>* log;
  explicit Probe(std::vector<std::string>* l) : log(l) {}
  void onEnable() override { log->push_back("enable"); }
  void onDisable() override { log->push_back("disable"); }
  void update(float) override { log->push_back("update"); }
};

TEST(Behaviour, EnableNoticesComeBeforeUpdatesAndFollowActivation) {
  host::SceneManager& sm = host::SceneManager::instance();
  sm.reset();
  std::vector<std::string> log;
  host::SceneObject& o = sm.entry().createRoot("probe");
  auto& p = o.addComponent<Probe>(&log);
  host::stepBehaviours(sm, 0.1f);
  host::stepBehaviours(sm, 0.1f);
  o.setActive(false);
  host::stepBehaviours(sm, 0.1f);
  // Switched off while its object is inactive, so reactivating the object logs nothing: both flags
  // must be on before "enable" and "update" come again.
  p.setEnabled(false);
  o.setActive(true);
  host::stepBehaviours(sm, 0.1f);
  p.setEnabled(true);
  host::stepBehaviours(sm, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"enable", "update", "update", "disable", "enable", "update"}));
  sm.reset();
}

TEST(Scene3D, EndOfFrameDestroysSkipObjectsAlreadyGone) {
  host::SceneManager& sm = host::SceneManager::instance();
  sm.reset();
  host::SceneObject& a = sm.entry().createRoot("a");
  host::SceneObject& child = a.createChild("child");
  host::SceneObject& b = sm.entry().createRoot("b");
  host::destroyAtEndOfFrame(&child);
  host::destroyAtEndOfFrame(&a);  // takes child with it; child's own entry is then skipped
  host::destroyAtEndOfFrame(&a);  // asked twice, destroyed once
  // Queuing alone removes nothing; the child can still be found until the flush.
  EXPECT_TRUE(sm.find("child"));
  host::flushEndOfFrameDestroys(sm);
  EXPECT_FALSE(sm.find("a"));
  EXPECT_FALSE(sm.find("child"));
  EXPECT_EQ(sm.find("b"), &b);
  sm.reset();
}

TEST(Scene3D, FrameHooksRunAfterTheUpdateAndAfterTheGuiPass) {
  host::Runtime& rt = testing_support::testRuntime();
  ASSERT_TRUE(rt.isOpen());
  std::vector<std::string> calls;
  struct C : host::Component {
    std::vector<std::string>* calls;
    void update(float) override { calls->push_back("update"); }
    void onGui() override { calls->push_back("gui"); }
  } c;
  c.calls = &calls;
  int a = rt.addFrameHook(host::Runtime::FramePhase::AfterUpdate, [&](float) { calls.push_back("after"); });
  int e = rt.addFrameHook(host::Runtime::FramePhase::EndOfFrame, [&](float) { calls.push_back("end"); });
  host::Options o;
  // Two frames, so the four calls must appear twice in the same order, eight entries in all.
  o.frames = 2;
  o.fixedDt = 0.02;
  rt.run(c, o);
  // The hooks capture the local list by reference and the runtime outlives this test, so they must
  // go before the list does.
  rt.removeFrameHook(a);
  rt.removeFrameHook(e);
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "after", "gui", "end", "update", "after", "gui", "end"}));
}

TEST(Scene3D, CamerasDrawTheSceneLitByTheSceneLight) {
  host::Runtime& rt = testing_support::testRuntime();
  ASSERT_TRUE(rt.isOpen());
  host::SceneManager& sm = host::SceneManager::instance();
  sm.reset();
  host::SceneObject* cam = sm.find("Main Camera");
  host::SceneObject* light = sm.find("Directional Light");
  ASSERT_TRUE(cam && light);
  cam->setPosition({0, 0, -5});
  cam->setRotation({});
  light->setRotation(host::Quat::euler(0, 0, 0));  // shines along +z, straight at the cube's front
  light->getComponent<host::LightComponent>()->intensity = 0.5f;
  sm.renderSettings().ambient = {0.25f, 0.25f, 0.25f, 1};
  host::SceneObject& cube = sm.entry().createRoot("cube");
  cube.addComponent<host::MeshFilter>().mesh = fixtures::cube(1);
  auto& r = cube.addComponent<host::MeshRenderer>();
  r.setSharedMaterial(host::Material::named("Standard"));
  host::Renderer3D renderer;
  // Drawing goes to the window's own framebuffer, cleared to black first so that the corner pixel
  // checked below reads 0.
  host::gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
  host::gl().ClearColor(0, 0, 0, 1);
  host::gl().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  host::renderCameras(sm, renderer, rt.windowWidth(), rt.windowHeight());
  int w = 0, h = 0;
  auto px = rt.readPixels(w, h);
  ASSERT_GT(w, 0);
  // The centre shows the cube's front face: white x (0.25 + 0.5 x 1) = 0.75 -> 191.
  size_t o = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
  // Four bytes a pixel: o is the red byte of the centre pixel and o + 2 its blue.
  EXPECT_NEAR(px[o], 191, 1);
  EXPECT_NEAR(px[o + 2], 191, 1);
  // A corner shows nothing.
  EXPECT_EQ(px[0], 0);
  sm.reset();
}

}  // namespace
