#include "binding/app_link.h"
#include "binding/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "binding/light.h"
#include "host/render3d.h"
#include "host/scene_render.h"
#include "binding_fixture.h"
#include "support/vec3_near.h"

namespace {

using VantorGfx::Light;
using VantorGfx::Render;
using VantorMath::Matrix4;
using VantorMath::Vector3;

constexpr float kPi = 3.14159265358979f;

using testing_support::expectVec;

// The host's mirror of game positions and directions, as every placed object gets it: (x, y, z)
// to (-x, y, z).
host::Vec3 mirror(Vector3 v) { return {-v.x, v.y, v.z}; }

using RenderTest = testing_support::BindingTest;

TEST_F(RenderTest, TheTwoRendersAndTheirIdentity) {
  ASSERT_NE(Render::getDefaultRender(), nullptr);
  EXPECT_EQ(Render::getRenderL(), Render::getDefaultRender());
  EXPECT_EQ(Render::getRenderR(), nullptr);
  EXPECT_NE(Render::getRender2D(), nullptr);
  EXPECT_NE(Render::getRender2D(), Render::getDefaultRender());
  EXPECT_FALSE(Render::isSameScene(Render::getRenderL(), Render::getRenderR()));
  EXPECT_TRUE(Render::isSameScene(nullptr, nullptr));
  EXPECT_EQ(Render::defaultRenderObj->name(), "defaultRender");
  EXPECT_EQ(Render::guiRenderObj->name(), "guiRender");
  EXPECT_EQ(Render::defaultRenderObj->parent(), nullptr);
  EXPECT_EQ(Render::getDefaultRender()->getColorTexture(), nullptr);
}

struct ViewCase {
  const char* name;
  Vector3 eye, target, up;
};

TEST_F(RenderTest, SetViewMatrixPlacesTheCameraMirroredLikeEveryObject) {
  const ViewCase cases[] = {
      {"looking along +z", {1, 2, 3}, {1, 2, 4}, {0, 1, 0}},
      {"looking along +x", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"looking up and forward", {0, 0, 0}, {0, 1, 1}, {0, 1, 0}},
      {"field camera looking down at the map", {5, 10, -7}, {5, 0, 3}, {0, 1, 0}},
      {"turned and tilted", {-3, 4, 2}, {1, 1, 8}, {0, 1, 0}},
      // Straight down: the Euler angles meet their pole at 90 degrees of pitch.
      {"straight down, up along +z", {0, 10, 0}, {0, 0, 0}, {0, 0, 1}},
      {"straight down, turned", {2, 10, 1}, {2, 0, 1}, {1, 0, 1}},
      {"straight up", {0, 0, 0}, {0, 5, 0}, {1, 0, 0}},
  };
  Render* r = Render::getDefaultRender();
  Matrix4 proj = Matrix4::perspectiveFOV(kPi / 6, 16.0f / 9, 1, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix4 placement = Matrix4::lookat(c.eye, c.target, c.up);
    r->setViewMatrix(proj, Matrix4::inverse(placement));
    host::SceneObject* cam = Render::mainCamera.get();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->name(), "Main Camera");
    expectVec(cam->localPosition(), mirror(c.eye), 1e-3f);
    // The camera's axes are mirrored with its position: it looks along the mirrored f, its up
    // is the mirrored u.
    Vector3 f = Vector3::normalize(c.target - c.eye);
    Vector3 right = Vector3::normalize(Vector3::crossProduct(c.up, f));
    Vector3 u = Vector3::crossProduct(f, right);
    expectVec(cam->localRotation().rotate({0, 0, 1}), mirror(f), 1e-3f);
    expectVec(cam->localRotation().rotate({0, 1, 0}), mirror(u), 1e-3f);
  }
  // The worked example: eye (1, 2, 3) facing (1, 2, 4) puts the camera at (-1, 2, 3), where an
  // object placed at (1, 2, 3) would stand, and a camera above the ground stays above it.
  r->setViewMatrix(proj, Matrix4::inverse(Matrix4::lookat({1, 2, 3}, {1, 2, 4}, {0, 1, 0})));
  expectVec(Render::mainCamera->localPosition(), {-1, 2, 3});
  r->setViewMatrix(proj, Matrix4::inverse(Matrix4::lookat({0, 8, -10}, {0, 0, 0}, {0, 1, 0})));
  expectVec(Render::mainCamera->localPosition(), {0, 8, -10});
  EXPECT_LT(Render::mainCamera->localRotation().rotate({0, 0, 1}).y, 0);  // looking down
}

TEST_F(RenderTest, FieldOfViewIsTwiceTheProjectionAngle) {
  const float angles[] = {30, 45, 60, 22.5f};
  Render* r = Render::getDefaultRender();
  for (float deg : angles) {
    SCOPED_TRACE(deg);
    r->setViewMatrix(Matrix4::perspectiveFOV(deg * kPi / 180, 1.5f, 0.1f, 10), Matrix4::translate(0, 0, -1));
    auto* cam = Render::mainCamera->getComponent<host::CameraComponent>();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->fieldOfView, 2 * deg, 1e-3f);
  }
}

TEST_F(RenderTest, AnIdentityViewChangesNothing) {
  Render* r = Render::getDefaultRender();
  Matrix4 proj = Matrix4::perspectiveFOV(1, 1, 1, 10), view = Matrix4::translate(1, 2, 3);
  r->setViewMatrix(proj, view);
  host::Vec3 where = Render::mainCamera->localPosition();
  r->setViewMatrix(Matrix4::ortho(0, 960, 0, 540, -1, 1), Matrix4::identity());
  Matrix4 p, v;
  r->getViewMatrix(p, v);
  EXPECT_EQ(p.elements(), proj.elements());
  EXPECT_EQ(v.elements(), view.elements());
  expectVec(Render::mainCamera->localPosition(), where);
  // Before any accepted view both are all zeros.
  Matrix4 p2, v2;
  Render::getRender2D()->getViewMatrix(p2, v2);
  EXPECT_EQ(v2.elements(), Matrix4().elements());
}

TEST_F(RenderTest, RefindTakesThePreBuiltCameraAndResetUndoesAProjection) {
  host::SceneObject* entryCam = host::SceneManager::instance().findWithTag("MainCamera");
  Render::InitializeCamera();
  EXPECT_EQ(Render::mainCamera.get(), entryCam);
  Render::refind();  // no pre-built scene: nothing changes
  EXPECT_EQ(Render::mainCamera.get(), entryCam);
  host::SceneObject& st = host::SceneManager::instance().active()->createRoot("qel_static");
  host::SceneObject& deep = st.createChild("holder");
  deep.createChild("Main Camera");
  Render::refind();  // only a direct child counts
  EXPECT_EQ(Render::mainCamera.get(), entryCam);
  host::SceneObject& cam = st.createChild("Main Camera");
  cam.setActive(false);
  cam.addComponent<host::CameraComponent>();
  Render::refind();
  EXPECT_EQ(Render::mainCamera.get(), &cam);
  EXPECT_TRUE(cam.activeSelf());
  EXPECT_FALSE(entryCam->activeSelf());
  auto* c = cam.getComponent<host::CameraComponent>();
  c->hasProjectionOverride = true;
  Render::resetCameraMatrix();
  EXPECT_FALSE(c->hasProjectionOverride);
  // A camera destroyed with its scene is forgotten, not reached.
  host::SceneManager::instance().active()->destroyRoot(&st);
  EXPECT_FALSE(Render::mainCamera);
  Render::getDefaultRender()->setViewMatrix(Matrix4::perspectiveFOV(1, 1, 1, 10), Matrix4::translate(1, 0, 0));
  EXPECT_EQ(Render::mainCamera.get(), nullptr);  // the entry camera is switched off, so no tag is found
}

// A screen shake: the camera's picture moves by the offset in normalised device units; a
// reset takes the offset away with any set projection.
TEST_F(RenderTest, AClipOffsetMovesThePictureAfterTheProjection) {
  Render::InitializeCamera();
  ASSERT_TRUE(Render::mainCamera);
  auto* c = Render::mainCamera->getComponent<host::CameraComponent>();
  ASSERT_NE(c, nullptr);
  Render::setCameraClipOffset(0.04f, -0.028f);
  const host::Camera3D shaken = host::cameraFrom(*c);
  host::Camera3D plain = shaken;
  plain.clipOffsetX = plain.clipOffsetY = 0;
  // A point in front of the camera, in its view space, to normalised device coordinates.
  const auto ndc = [](const host::Mat4& p, int axis) {
    const float v[4] = {1, 2, 10, 1};
    float clip[4] = {};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) clip[i] += p.at(i, j) * v[j];
    return clip[axis] / clip[3];
  };
  const float aspect = 16.0f / 9.0f;
  EXPECT_NEAR(ndc(shaken.projection(aspect), 0), ndc(plain.projection(aspect), 0) + 0.04f, 1e-5f);
  EXPECT_NEAR(ndc(shaken.projection(aspect), 1), ndc(plain.projection(aspect), 1) - 0.028f, 1e-5f);
  EXPECT_NEAR(ndc(shaken.projection(aspect), 2), ndc(plain.projection(aspect), 2), 1e-5f);
  Render::resetCameraMatrix();
  EXPECT_EQ(c->clipOffsetX, 0);
  EXPECT_EQ(c->clipOffsetY, 0);
}

TEST_F(RenderTest, LightFollowsThePostureWhenEnabled) {
  Light::refind();
  ASSERT_TRUE(Light::lightObject);
  ASSERT_NE(Light::lightComponent, nullptr);
  std::unique_ptr<Light> light = Light::createDirection(VantorGfx::Color::White, 0, Matrix4::identity(), 0, 0, 0, 0);
  EXPECT_TRUE(Light::isEnable());
  EXPECT_TRUE(host::SceneManager::instance().renderSettings().flatAmbient);
  light->setColor(VantorGfx::Color(0.5f, 0.25f, 1, 1));
  light->setRadius(42);
  EXPECT_FLOAT_EQ(Light::lightComponent->color.g, 0.25f);
  EXPECT_FLOAT_EQ(Light::lightComponent->range, 42);
  Light::setAmbLightColor(VantorGfx::Color(0.3f, 0.6f, 0.75f, 1));
  host::Color amb = host::SceneManager::instance().renderSettings().ambient;
  EXPECT_FLOAT_EQ(amb.r, 0.3f * 1.33f);
  EXPECT_FLOAT_EQ(amb.a, 1.33f);

  light->setPosture(Matrix4::translate(1, 2, 3));
  host::SceneObject* o = Light::lightObject.get();
  expectVec(o->position(), {-1, -2, 3});
  // Identity orientation turned by (0, 180, 180): +z becomes -z and +y becomes -y.
  expectVec(o->rotation().rotate({0, 0, 1}), {0, 0, -1});
  expectVec(o->rotation().rotate({0, 1, 0}), {0, -1, 0});

  // A NaN x keeps the position but still turns the light.
  Matrix4 nanAt(
      std::array<float, 16>{0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 5, 5, 1});
  light->setPosture(nanAt);
  expectVec(o->position(), {-1, -2, 3});
  // Forward row (-1, 0, 0) is Euler y 270; plus (0, 180, 180) shines along +x.
  expectVec(o->rotation().rotate({0, 0, 1}), {1, 0, 0});
}

TEST_F(RenderTest, LightChangesNothingWithPreBuiltScenes) {
  restart(true);
  EXPECT_FALSE(Light::isEnable());
  Light::initLight();
  EXPECT_FALSE(host::SceneManager::instance().renderSettings().flatAmbient);
  Light light;
  host::LightComponent before = *Light::lightComponent;
  host::Vec3 where = Light::lightObject->position();
  light.setColor(VantorGfx::Color(0, 0, 0, 0));
  light.setRadius(1);
  light.setPosture(Matrix4::translate(9, 9, 9));
  Light::setAmbLightColor(VantorGfx::Color(1, 0, 0, 1));
  EXPECT_EQ(Light::lightComponent->color, before.color);
  EXPECT_EQ(Light::lightComponent->range, before.range);
  expectVec(Light::lightObject->position(), where);
  EXPECT_NE(host::SceneManager::instance().renderSettings().ambient.g, 0);
  // The map-scene importer would still drive it.
  struct Importer : Vantor::AppLink {
    bool isImportMapScene() const override { return true; }
  } importer;
  Vantor::AppLink::install(&importer);
  EXPECT_TRUE(Light::isEnable());
  Vantor::AppLink::reset();
}

}  // namespace
