// The field camera: the constructor's values, the settings it falls back to, resets with the
// start settings' locks, the direction tables and the frame's matrices in every mode.
#include <gtest/gtest.h>

#include <cmath>

#include "binding/vector4.h"
#include "field_fixture.h"
#include "map/map_data.h"
#include "map/sky_drawer.h"

namespace field_test {
namespace {

using Mode = MapScene::CameraControlMode;
using VantorMath::Matrix4;
using VantorMath::Vector3;

class CameraTest : public FieldTest {};

void expectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(CameraTest, TheConstructorResetsToTheGamesThirdPersonSettings) {
  makeGame();
  Common::Rom::ThirdPersonCameraSettings& tp = catalog->getGameSettings()->tpCamera;
  tp.xAngle = -40;
  tp.yAngle = 10;
  tp.fov = 8;
  tp.distance = 55;
  MapScene& scene = makeScene();
  EXPECT_EQ(scene.cameraControlMode, Mode::NORMAL);
  EXPECT_FLOAT_EQ(scene.xangle, -40);
  EXPECT_FLOAT_EQ(scene.yangle, 10);
  EXPECT_FLOAT_EQ(scene.fovy, 8);
  EXPECT_FLOAT_EQ(scene.dist, 55);
  EXPECT_FLOAT_EQ(scene.eyeHeight, 0.9f);
  EXPECT_FLOAT_EQ(scene.orthozoom, 1);
  EXPECT_FLOAT_EQ(scene.mOrthoHeight, 15);
  EXPECT_TRUE(scene.mUsePerspective);
  EXPECT_FLOAT_EQ(scene.m_VrCameraData->m_HakoniwaScale, 5);
  // The bare form keeps the constructor's own values.
  MapScene bare;
  EXPECT_FLOAT_EQ(bare.xangle, -60);
  EXPECT_FLOAT_EQ(bare.fovy, 5);
  EXPECT_FLOAT_EQ(bare.dist, 70);
}

TEST_F(CameraTest, SettingsComeFromTheMapElseTheGameElseDefaults) {
  makeGame();
  MapScene& scene = makeScene();
  EXPECT_EQ(&scene.getTpCamera(), &catalog->getGameSettings()->tpCamera);
  scene.map_ = map;
  map->fpCamera = std::make_unique<Common::Rom::FirstPersonCameraSettings>();
  map->fpCamera->fov = 44;
  EXPECT_EQ(&scene.getFpCamera(), map->fpCamera.get());
  scenes.clear();
  game.reset();
  MapScene orphan;
  EXPECT_FLOAT_EQ(orphan.getTpCamera().xAngle, -48);
  EXPECT_FLOAT_EQ(orphan.getTpCamera().fov, 3.5f);
  EXPECT_FLOAT_EQ(orphan.getFpCamera().fov, 30);
  EXPECT_FLOAT_EQ(orphan.getFpCamera().eyeHeight, 0.9f);
}

TEST_F(CameraTest, AResetKeepsWhatTheStartSettingsLockUnlessAModeChangeAsks) {
  makeGame();
  MapScene& scene = makeScene();
  game->data->start->camLockX = true;
  game->data->start->camLockZoom = true;
  scene.xangle = -70;
  scene.yangle = 200;
  scene.fovy = 20;
  scene.dist = 5;
  scene.orthozoom = 1.4f;
  scene.isCameraScrollByInput = true;
  scene.useLookAtTargetPos = true;
  scene.resetCamera(false);
  EXPECT_FLOAT_EQ(scene.xangle, -70);
  EXPECT_FLOAT_EQ(scene.yangle, 0);
  EXPECT_FLOAT_EQ(scene.fovy, 20);
  EXPECT_FLOAT_EQ(scene.dist, 70);
  EXPECT_FLOAT_EQ(scene.orthozoom, 1);
  EXPECT_FALSE(scene.isCameraScrollByInput);
  EXPECT_FALSE(scene.useLookAtTargetPos);
  scene.resetCamera(true);
  EXPECT_FLOAT_EQ(scene.xangle, -48);
  EXPECT_FLOAT_EQ(scene.fovy, 3.5f);
}

TEST_F(CameraTest, DirectionTables) {
  struct Case {
    float yaw;
    int dir;
  };
  for (const Case& c : {Case{44.9f, 0}, Case{45, 2}, Case{-45, 0}, Case{-46, 3}, Case{180, 1}, Case{270, 3},
                        Case{720 + 100, 2}, Case{NAN, 0}})
    EXPECT_EQ(MapScene::DegreeToCharacterDirection(c.yaw), c.dir) << c.yaw;
  MapCharacter chr;
  const float degrees[] = {0, 180, 90, 270};
  for (int d = 0; d < 4; ++d) {
    chr.setDirection(d, true, true);
    EXPECT_FLOAT_EQ(MapScene::CharacterDirectionToDegree(&chr), degrees[d]) << d;
  }
  EXPECT_FLOAT_EQ(MapScene::CharacterDirectionToDegree(nullptr), 0);
}

// (x, y, z, 1) through m, divided by w.
Vector3 apply(const Matrix4& m, Vector3 v) {
  VantorMath::Vector4 r = m * v;
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

TEST_F(CameraTest, NormalModeLooksAtTheHeroFromTheOrbit) {
  makeGame();
  MapScene& scene = makeScene();
  scene.hero_ = std::make_shared<MapCharacter>();
  scene.hero_->setPosition(4, 6);  // (4.5, 0.5, 6.5); the target is one unit above
  scene.xangle = 0;
  scene.yangle = 0;
  scene.dist = 20;
  Matrix4 p, v;
  scene.createCameraMatrix(p, v);
  // With no pitch and no yaw the eye lies dist along +z of the target.
  const Vector3 eye = scene.m_VrCameraData->m_CameraPos;
  EXPECT_NEAR(eye.x, 0, 1e-4);
  EXPECT_NEAR(eye.y, 0, 1e-4);
  EXPECT_NEAR(std::fabs(eye.z), 20, 1e-4);
  // The look-at point maps to the middle of the picture, in front of the camera.
  const Vector3 target = apply(v, {4.5f, 1.5f, 6.5f});
  EXPECT_NEAR(target.x, 0, 1e-4);
  EXPECT_NEAR(target.y, 0, 1e-4);
  EXPECT_NEAR(std::fabs(target.z), 20, 1e-3);
  // It projects to the middle of the picture.
  const Vector3 ndc = apply(p, target);
  EXPECT_NEAR(ndc.x, 0, 1e-4);
  EXPECT_NEAR(ndc.y, 0, 1e-4);
  EXPECT_EQ(scene.m_VrCameraData->m_UpVec.y, 1);

  // A downward pitch puts the eye above the hero, where the host draws the terrain from
  // (the camera goes to the host in map space, like every object): 20 sin 40 = 12.856 up.
  scene.xangle = -40;
  scene.createCameraMatrix(p, v);
  EXPECT_NEAR(scene.m_VrCameraData->m_CameraPos.y, 12.8558f, 1e-3);
}

TEST_F(CameraTest, ViewModeLooksAlongTheYawFromTheEye) {
  makeGame();
  MapScene& scene = makeScene();
  scene.hero_ = std::make_shared<MapCharacter>();
  scene.hero_->setPosition(2, 3);
  scene.cameraControlMode = Mode::VIEW;
  scene.xangle = 0;
  scene.yangle = 0;
  scene.eyeHeight = 1;
  Matrix4 p, v;
  scene.createCameraMatrix(p, v);
  const Vector3 eye = scene.m_VrCameraData->m_CameraPos;
  // A point 10 units ahead (-z from the eye at yaw 0) lies straight in front.
  const Vector3 ahead = apply(v, {eye.x, eye.y, eye.z - 10});
  EXPECT_NEAR(ahead.x, 0, 1e-4);
  EXPECT_NEAR(ahead.y, 0, 1e-4);
  EXPECT_NEAR(std::fabs(ahead.z), 10, 1e-3);
}

TEST_F(CameraTest, OrthographicAndOtherModesStillGiveMatrices) {
  makeGame();
  MapScene& scene = makeScene();
  scene.mUsePerspective = false;
  scene.orthozoom = 0.5f;
  Matrix4 p, v;
  scene.createCameraMatrix(p, v);
  const float a = Orvel::Engine::GameMain::getScreenAspect();
  // x: 2 / (a x 15 x 0.5) per unit.
  EXPECT_NEAR(std::fabs(p.m00()), 2.0f / (a * 15 * 0.5f), 1e-5);
  EXPECT_NEAR(std::fabs(p.m11()), 2.0f / (15 * 0.5f), 1e-5);
  scene.cameraControlMode = Mode::UNKNOWN;
  scene.createCameraMatrix(p, v);
  const Vector3 zero = scene.m_VrCameraData->m_CameraPos;
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.z, 0);
}

TEST_F(CameraTest, AModeChangeIsWrittenIntoTheMapRecord) {
  makeGame();
  MapScene& scene = makeScene();
  scene.map_ = map;
  scene.hero_ = std::make_shared<MapCharacter>();
  scene.changeCameraMode(Mode::VIEW);
  EXPECT_EQ(scene.cameraControlMode, Mode::VIEW);
  EXPECT_EQ(map->cameraMode, Mode::VIEW);
  // The first-person view widens the newest live map's view range, the scene's own here.
  ASSERT_EQ(Orvel::Engine::MapData::sInstance, scene.mapDrawer.get());
  EXPECT_TRUE(scene.mapDrawer->isExpandViewRange);
  EXPECT_TRUE(scene.hero_->hide & MapCharacter::BY_CAMERA);
  EXPECT_FLOAT_EQ(scene.xangle, 0);
  EXPECT_FLOAT_EQ(scene.fovy, 30);
  scene.changeCameraMode(Mode::NORMAL);
  EXPECT_EQ(map->cameraMode, Mode::NORMAL);
  EXPECT_FALSE(scene.hero_->hide & MapCharacter::BY_CAMERA);
  EXPECT_FALSE(scene.mapDrawer->isExpandViewRange);
  EXPECT_TRUE(scene.isCursorVisible());
}

TEST_F(CameraTest, TheShadowAndTheSkyFollowTheTargetWithTheSkysOwnProjection) {
  makeGame();
  MapScene& scene = makeScene();
  Orvel::Engine::MapData& map = *scene.mapDrawer;
  map.sky = std::make_unique<Orvel::Engine::SkyDrawer>(map);
  scene.hero_ = std::make_shared<MapCharacter>();
  scene.hero_->setPosition(4, 6);  // stands at (4.5, 0.5, 6.5); the target is one unit above
  scene.ShakeValue({2, 3});
  Matrix4 p, v;
  scene.createCameraMatrix(p, v);
  expectNear(map.shadowcenter, Vector3(4.5f, 1.5f, 6.5f));
  // The sky's offset is host space: x mirrored, on the ground plane.
  EXPECT_FLOAT_EQ(map.sky->offset.X, -4.5f);
  EXPECT_FLOAT_EQ(map.sky->offset.Y, 0);
  EXPECT_FLOAT_EQ(map.sky->offset.Z, 6.5f);
  // The sky's projection: the scene's field of view and shake, depths 1 to 1000 (clip -1..1).
  expectNear(apply(map.sky->proj, {0, 0, -1}), Vector3(2, 3, -1));
  expectNear(apply(map.sky->proj, {0, 0, -1000}), Vector3(2, 3, 1));
  const float up = std::tan(scene.fovy * 3.14159265f / 360) * 40;  // the top edge at depth 40
  EXPECT_NEAR(apply(map.sky->proj, {0, up, -40}).y, 3 + 1, 1e-4);

  scene.SetLookAtTarget(true, {10, 2, 12});
  scene.createCameraMatrix(p, v);
  expectNear(map.shadowcenter, Vector3(10, 2, 12));
  EXPECT_FLOAT_EQ(map.sky->offset.X, -10);
  EXPECT_FLOAT_EQ(map.sky->offset.Z, 12);

  // First person: the shadow on the hero's own point, the sky on the look-at target still.
  scene.cameraControlMode = Mode::VIEW;
  scene.createCameraMatrix(p, v);
  expectNear(map.shadowcenter, Vector3(4.5f, 0.5f, 6.5f));
  EXPECT_FLOAT_EQ(map.sky->offset.X, -10);
  scene.SetLookAtTarget(false, {});
  scene.createCameraMatrix(p, v);
  EXPECT_FLOAT_EQ(map.sky->offset.X, -4.5f);
  EXPECT_FLOAT_EQ(map.sky->offset.Z, 6.5f);
}

}  // namespace
}  // namespace field_test
