// The field camera: the constructor's values, the settings it falls back to, resets with the
// start settings' locks, the direction tables, the frame's matrices in every mode, the keys
// with their clamps and locks, the yaw turns and the screen points of characters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "binding/vector4.h"
#include "field_fixture.h"
#include "host/render3d.h"
#include "map/map_data.h"
#include "map/sky_drawer.h"
#include "services/input.h"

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

// ---- the keys, the turns and the screen points ----

using Keys = Orvel::Engine::Input::KeyStates;

class CameraKeysTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    makeGame();
    Orvel::Engine::Input::Initialize(nullptr);
    Orvel::Engine::GameMain::sLastElapsed = 1.0f / 60.0f;  // p = 1
    scene = &makeScene();
    scene->map_ = map;
    scene->hero_ = std::make_shared<MapCharacter>();
    scene->hero_->setDirection(0, true, true);  // up
  }
  void TearDown() override {
    Orvel::Engine::Input::reset();
    FieldTest::TearDown();
  }
  // Keys held (not pressed) for n camera-key steps.
  void hold(Keys keys, int n) {
    for (int i = 0; i < n; ++i) {
      Orvel::Engine::Input::ChangeInput(Keys::NONE);
      Orvel::Engine::Input::sInstance->nowState = keys;
      scene->updateCameraKeys();
    }
    Orvel::Engine::Input::ChangeInput(Keys::NONE);
  }
  // Keys pressed in this frame (and held) for one step.
  void press(Keys keys) {
    Orvel::Engine::Input::ChangeInput(keys);
    scene->updateCameraKeys();
    Orvel::Engine::Input::ChangeInput(Keys::NONE);
  }
  Common::Rom::ThirdPersonCameraSettings& tp() { return catalog->getGameSettings()->tpCamera; }
  Common::StartSettings& start() { return *game->data->start; }

  MapScene* scene = nullptr;
};

TEST_F(CameraKeysTest, HeldKeysTurnAndZoomUpToTheirClamps) {
  struct Case {
    const char* name;
    Mode mode;
    bool perspective;
    float tpPitch;  // the settings' pitch
    Keys key;
    float MapScene::*field;
    float from;
    int frames;
    float expected;
  };
  const float fov = 8;  // the settings' third-person field of view
  const Case cases[] = {
      // NORMAL: pitch by 1 a frame, up to -89.999 or a lower setting, down to -35 or a higher one.
      {"pitch up", Mode::NORMAL, true, -48, Keys::CAMERA_VERTICAL_ROT_UP, &MapScene::xangle, -60, 10, -70},
      {"pitch up clamp", Mode::NORMAL, true, -48, Keys::CAMERA_VERTICAL_ROT_UP, &MapScene::xangle, -60, 40, -89.999f},
      {"pitch up lower setting", Mode::NORMAL, true, -95, Keys::CAMERA_VERTICAL_ROT_UP, &MapScene::xangle, -60, 50,
       -95},
      {"pitch down clamp", Mode::NORMAL, true, -48, Keys::CAMERA_VERTICAL_ROT_DOWN, &MapScene::xangle, -60, 40, -35},
      {"pitch down higher setting", Mode::NORMAL, true, -20, Keys::CAMERA_VERTICAL_ROT_DOWN, &MapScene::xangle, -60, 50,
       -20},
      // VIEW: pitch by 2 a frame within -270 .. 270.
      {"view pitch up", Mode::VIEW, true, -48, Keys::CAMERA_VERTICAL_ROT_UP, &MapScene::xangle, 0, 10, 20},
      {"view pitch up clamp", Mode::VIEW, true, -48, Keys::CAMERA_VERTICAL_ROT_UP, &MapScene::xangle, 0, 200, 270},
      {"view pitch down clamp", Mode::VIEW, true, -48, Keys::CAMERA_VERTICAL_ROT_DOWN, &MapScene::xangle, 0, 200, -270},
      // Yaw by 2 a frame, the two modes turning opposite ways.
      {"yaw clockwise", Mode::NORMAL, true, -48, Keys::CAMERA_HORIZONTAL_ROT_CLOCKWISE, &MapScene::yangle, 100, 10, 80},
      {"yaw counter", Mode::NORMAL, true, -48, Keys::CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE, &MapScene::yangle, 100,
       10, 120},
      {"view yaw clockwise", Mode::VIEW, true, -48, Keys::CAMERA_HORIZONTAL_ROT_CLOCKWISE, &MapScene::yangle, 100, 10,
       120},
      {"view yaw counter", Mode::VIEW, true, -48, Keys::CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE, &MapScene::yangle, 100,
       10, 80},
      // NORMAL zoom: 0.05 a frame, between a tenth of the settings' field of view and all of it.
      {"zoom in", Mode::NORMAL, true, -48, Keys::CAMERA_ZOOM_IN, &MapScene::fovy, 8, 20, 7},
      {"zoom in limit", Mode::NORMAL, true, -48, Keys::CAMERA_ZOOM_IN, &MapScene::fovy, 8, 400, fov / 10},
      {"zoom out limit", Mode::NORMAL, true, -48, Keys::CAMERA_ZOOM_OUT, &MapScene::fovy, 7, 400, fov},
      // VIEW zoom: 0.25 a frame between min(5, fp) and max(45, fp) (fp 30 by default).
      {"view zoom in limit", Mode::VIEW, true, -48, Keys::CAMERA_ZOOM_IN, &MapScene::fovy, 30, 400, 5},
      {"view zoom out limit", Mode::VIEW, true, -48, Keys::CAMERA_ZOOM_OUT, &MapScene::fovy, 30, 400, 45},
      // Orthographic zoom: 0.005 (NORMAL) or 0.01 (VIEW) a frame within 0.5 .. 1.5.
      {"ortho zoom in", Mode::NORMAL, false, -48, Keys::CAMERA_ZOOM_IN, &MapScene::orthozoom, 1, 20, 0.9f},
      {"ortho zoom in limit", Mode::NORMAL, false, -48, Keys::CAMERA_ZOOM_IN, &MapScene::orthozoom, 1, 400, 0.5f},
      {"ortho zoom out limit", Mode::NORMAL, false, -48, Keys::CAMERA_ZOOM_OUT, &MapScene::orthozoom, 1, 400, 1.5f},
      {"view ortho zoom out", Mode::VIEW, false, -48, Keys::CAMERA_ZOOM_OUT, &MapScene::orthozoom, 1, 20, 1.2f},
  };
  tp().fov = fov;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tp().xAngle = c.tpPitch;
    scene->cameraControlMode = c.mode;
    scene->mUsePerspective = c.perspective;
    scene->xangle = scene->yangle = scene->fovy = scene->orthozoom = 0;
    scene->fovy = c.field == &MapScene::fovy ? c.from : fov;
    scene->orthozoom = 1;
    scene->*c.field = c.from;
    hold(c.key, c.frames);
    EXPECT_NEAR(scene->*c.field, c.expected, 1e-3);
  }
}

TEST_F(CameraKeysTest, ResetAndModeKeysActWhenPressedNotWhileHeld) {
  tp().xAngle = -40;
  scene->xangle = -70;
  hold(Keys::CAMERA_POSITION_RESET | Keys::CAMERA_CONTROL_MODE_CHANGE, 3);
  EXPECT_FLOAT_EQ(scene->xangle, -70);
  EXPECT_EQ(scene->cameraControlMode, Mode::NORMAL);
  press(Keys::CAMERA_POSITION_RESET);
  EXPECT_FLOAT_EQ(scene->xangle, -40);

  // The mode key: VIEW with the hero hidden and the wider view range, written into the
  // record; again: NORMAL, written too.
  press(Keys::CAMERA_CONTROL_MODE_CHANGE);
  EXPECT_EQ(scene->cameraControlMode, Mode::VIEW);
  EXPECT_EQ(map->cameraMode, Mode::VIEW);
  EXPECT_TRUE(scene->hero_->hide & MapCharacter::BY_CAMERA);
  EXPECT_TRUE(scene->mapDrawer->isExpandViewRange);
  scene->xangle = 30;
  press(Keys::CAMERA_POSITION_RESET);  // VIEW: the first-person reset
  EXPECT_FLOAT_EQ(scene->xangle, 0);
  press(Keys::CAMERA_CONTROL_MODE_CHANGE);
  EXPECT_EQ(scene->cameraControlMode, Mode::NORMAL);
  EXPECT_EQ(map->cameraMode, Mode::NORMAL);
  EXPECT_FALSE(scene->hero_->hide & MapCharacter::BY_CAMERA);
  EXPECT_FALSE(scene->mapDrawer->isExpandViewRange);
  // A record mode stays until the next reset puts the loaded one back (origCameraMode).
  EXPECT_EQ(map->origCameraMode, Mode::NORMAL);
}

TEST_F(CameraKeysTest, LocksAndFixingSilenceTheirKeys) {
  const Keys all = Keys::CAMERA_VERTICAL_ROT_UP | Keys::CAMERA_HORIZONTAL_ROT_CLOCKWISE | Keys::CAMERA_ZOOM_IN;
  struct Case {
    const char* name;
    bool lockX, lockY, lockZoom, fixCamera;
    bool pitchMoves, yawMoves, zoomMoves;
  };
  for (const Case& c : {Case{"none", false, false, false, false, true, true, true},
                        Case{"pitch lock", true, false, false, false, false, true, true},
                        Case{"yaw lock", false, true, false, false, true, false, true},
                        Case{"zoom lock", false, false, true, false, true, true, false},
                        Case{"fixed camera", false, false, false, true, false, false, false}}) {
    SCOPED_TRACE(c.name);
    // The camera-lock command's form: each flag allows its keys.
    scene->setCamControlLock(!c.lockY, !c.lockX, !c.lockZoom);
    EXPECT_EQ(start().camLockX, c.lockX);
    EXPECT_EQ(start().camLockY, c.lockY);
    EXPECT_EQ(start().camLockZoom, c.lockZoom);
    scene->setCamLockState(c.fixCamera, false);
    scene->xangle = -60;
    scene->yangle = 100;
    scene->fovy = 3.5f;
    hold(all, 5);
    EXPECT_EQ(scene->xangle != -60, c.pitchMoves);
    EXPECT_EQ(scene->yangle != 100, c.yawMoves);
    EXPECT_EQ(scene->fovy != 3.5f, c.zoomMoves);
  }
  // A fixed camera silences the reset key but not the mode key; a fixed mode the mode key.
  scene->setCamLockState(true, false);
  scene->xangle = -70;
  press(Keys::CAMERA_POSITION_RESET);
  EXPECT_FLOAT_EQ(scene->xangle, -70);
  press(Keys::CAMERA_CONTROL_MODE_CHANGE);
  EXPECT_EQ(scene->cameraControlMode, Mode::VIEW);
  scene->setCamLockState(false, true);
  EXPECT_TRUE(scene->mapFixCameraMode());
  press(Keys::CAMERA_CONTROL_MODE_CHANGE);
  EXPECT_EQ(scene->cameraControlMode, Mode::VIEW);
}

TEST_F(CameraKeysTest, EveryKeyIsSkippedWhileTheCameraIsMovedOtherwise) {
  const Keys keys[] = {Keys::CAMERA_VERTICAL_ROT_UP,
                       Keys::CAMERA_VERTICAL_ROT_DOWN,
                       Keys::CAMERA_HORIZONTAL_ROT_CLOCKWISE,
                       Keys::CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE,
                       Keys::CAMERA_ZOOM_IN,
                       Keys::CAMERA_ZOOM_OUT,
                       Keys::CAMERA_POSITION_RESET,
                       Keys::CAMERA_CONTROL_MODE_CHANGE};
  struct Why {
    const char* name;
    Mode mode;
    std::function<void()> set;
    bool skipped;
  };
  const Why whys[] = {
      {"camera command", Mode::NORMAL, [&] { scene->isCameraMoveByCameraFunc = 1; }, true},
      {"event turn", Mode::NORMAL, [&] { scene->isCameraScrollByEvent = true; }, true},
      {"hero turning in VIEW", Mode::VIEW,
       [&] {
         scene->hero_->mTgtDir = {1, 0, 0};
       },
       true},
      {"hero turning in NORMAL", Mode::NORMAL,
       [&] {
         scene->hero_->mTgtDir = {1, 0, 0};
       },
       false},
  };
  for (const Why& why : whys)
    for (Keys key : keys) {
      SCOPED_TRACE(std::string(why.name) + " " + std::to_string(static_cast<int>(key)));
      scene->cameraControlMode = why.mode;
      scene->isCameraMoveByCameraFunc = 0;
      scene->isCameraScrollByEvent = false;
      scene->hero_->mCurDir = scene->hero_->mTgtDir = {0, 0, -1};
      why.set();
      scene->xangle = -50;
      scene->yangle = 100;
      scene->fovy = 3;
      const float before[] = {scene->xangle, scene->yangle, scene->fovy};
      press(key);
      const bool changed = scene->xangle != before[0] || scene->yangle != before[1] || scene->fovy != before[2] ||
                           scene->cameraControlMode != why.mode;
      EXPECT_EQ(changed, !why.skipped);
    }
}

TEST_F(CameraKeysTest, TheFrameSkipsTheKeysInBattleModeButStillTurns) {
  Orvel::Engine::Input::ChangeInput(Keys::CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE);
  scene->yangle = 10;
  scene->isBattle_ = true;
  scene->ScrollCameraY(90);  // facing up at yaw 10: a turn of 80 toward 90
  scene->Update();
  // No key step (it would add 2); the key turn moved by 3.
  EXPECT_NEAR(scene->yangle, 13, 1e-4);
  scene->isBattle_ = false;
  scene->isCameraScrollByInput = false;
  scene->Update();
  EXPECT_NEAR(scene->yangle, 15, 1e-4);
}

TEST_F(CameraKeysTest, YawTurns) {
  // ScrollCameraY(90) at yaw 350 facing up: target 360 - 0 - 350 + 90 = 100, kept since
  // 350 + 100 > 360; 3 a frame, so the 34th step reaches it and the yaw ends at 90.
  scene->yangle = 350;
  scene->ScrollCameraY(90);
  EXPECT_TRUE(scene->isCameraScrollByInput);
  EXPECT_TRUE(scene->IsCameraScroll());
  EXPECT_FLOAT_EQ(scene->targetScrollAngleY, 100);
  EXPECT_FLOAT_EQ(scene->startAngleY, 350);
  EXPECT_FLOAT_EQ(scene->scrollAngleY, 90);
  for (int i = 0; i < 33; ++i) scene->updateCameraScroll();
  EXPECT_NEAR(scene->yangle, 89, 1e-3);  // 350 + 99, wrapped
  EXPECT_TRUE(scene->isCameraScrollByInput);
  scene->updateCameraScroll();
  EXPECT_FLOAT_EQ(scene->yangle, 90);
  EXPECT_FALSE(scene->IsCameraScroll());
  EXPECT_FLOAT_EQ(scene->currentScrollAngleY, 0);
  EXPECT_FLOAT_EQ(scene->targetScrollAngleY, 0);

  // A second call during a turn raises its target by 90: 180 in all, 60 steps of 3. The
  // hero turned left meanwhile (as the player control turns it), so the end is 180.
  scene->yangle = 0;
  scene->ScrollCameraY(90);
  EXPECT_FLOAT_EQ(scene->targetScrollAngleY, 90);
  for (int i = 0; i < 10; ++i) scene->updateCameraScroll();
  scene->hero_->setDirection(2, true, true);
  scene->ScrollCameraY(90);
  EXPECT_FLOAT_EQ(scene->targetScrollAngleY, 180);
  EXPECT_FLOAT_EQ(scene->startAngleY, 0);
  EXPECT_FLOAT_EQ(scene->scrollAngleY, 180);
  int steps = 10;
  while (scene->isCameraScrollByInput && steps < 100) {
    scene->updateCameraScroll();
    ++steps;
  }
  EXPECT_EQ(steps, 60);
  EXPECT_FLOAT_EQ(scene->yangle, 180);

  // A target equal to the current value completes at once: facing up at yaw 90, +90 aims
  // at 90 itself.
  scene->hero_->setDirection(0, true, true);
  scene->yangle = 90;
  scene->ScrollCameraY(90);
  EXPECT_FLOAT_EQ(scene->targetScrollAngleY, 0);
  scene->updateCameraScroll();
  EXPECT_FALSE(scene->isCameraScrollByInput);
  EXPECT_FLOAT_EQ(scene->yangle, 90);

  // Whole turns come off the target: facing right (270) at yaw 10, +450 gives
  // 360 - 270 - 10 + 450 = 530, less one turn.
  scene->hero_->setDirection(3, true, true);
  scene->yangle = 10;
  scene->ScrollCameraY(450);
  EXPECT_FLOAT_EQ(scene->targetScrollAngleY, 170);
  EXPECT_FLOAT_EQ(scene->scrollAngleY, 0);  // 270 + 450 wrapped
  scene->isCameraScrollByInput = false;

  // Zero does nothing.
  scene->ScrollCameraY(0);
  scene->EventScrollCameraY(0);
  EXPECT_FALSE(scene->IsCameraScroll());

  // The yaw is wrapped into [0, 360) by whole turns every step.
  for (float yaw : {-10.0f, 725.0f, 360.0f}) {
    scene->yangle = yaw;
    scene->updateCameraScroll();
    EXPECT_FLOAT_EQ(scene->yangle, yaw == -10 ? 350 : yaw == 725 ? 5 : 0) << yaw;
  }
}

TEST_F(CameraKeysTest, AnEventTurnStartsFromTheHerosFacingAtFourAFrame) {
  scene->cameraControlMode = Mode::VIEW;
  scene->hero_->setDirection(2, true, true);  // left: 90
  scene->yangle = 40;
  scene->xangle = 30;
  scene->isCameraScrollByInput = true;  // a key turn stops
  scene->currentScrollAngleY = 0;
  scene->EventScrollCameraY(-90);
  EXPECT_TRUE(scene->isCameraScrollByEvent);
  EXPECT_FALSE(scene->isCameraScrollByInput);
  EXPECT_FLOAT_EQ(scene->xangle, 0);
  EXPECT_FLOAT_EQ(scene->fovy, 30);
  EXPECT_FLOAT_EQ(scene->yangle, 40);  // kept until the first step
  EXPECT_FLOAT_EQ(scene->startAngleY, 90);
  EXPECT_FLOAT_EQ(scene->targetScrollAngleY, -90);
  EXPECT_FLOAT_EQ(scene->scrollAngleY, 0);
  scene->updateCameraScroll();
  EXPECT_NEAR(scene->yangle, 86, 1e-4);
  for (int i = 0; i < 21; ++i) scene->updateCameraScroll();
  EXPECT_NEAR(scene->yangle, 2, 1e-3);  // 90 - 88
  EXPECT_TRUE(scene->isCameraScrollByEvent);
  scene->updateCameraScroll();  // -92 crosses -90
  EXPECT_FALSE(scene->isCameraScrollByEvent);
  EXPECT_FLOAT_EQ(scene->yangle, 0);
  // The keys wait while it runs; currentScrollAngleY is not reset by a new event turn.
  scene->currentScrollAngleY = 30;
  scene->EventScrollCameraY(45);
  EXPECT_FLOAT_EQ(scene->currentScrollAngleY, 30);
  hold(Keys::CAMERA_HORIZONTAL_ROT_CLOCKWISE, 3);
  EXPECT_FLOAT_EQ(scene->yangle, 0);
}

TEST_F(CameraKeysTest, LookAtTargetAndModesAsScriptsSeeThem) {
  EXPECT_EQ(scene->GetLookAtTarget().y, scene->GetHeroPos().y);
  scene->SetLookAtTarget(true, {1, 2, 3});
  EXPECT_EQ(scene->GetLookAtTarget().z, 3);
  scene->SetLookAtTarget(false, {1, 2, 3});
  EXPECT_EQ(scene->GetLookAtTarget().z, scene->GetHeroPos().z);
  scene->cameraControlMode = Mode::VIEW;
  EXPECT_EQ(scene->CurrentCameraMode(), Mode::VIEW);
  EXPECT_EQ(scene->GetCameraControlMode(), Mode::VIEW);
  // A 2D battle keeps the field's camera; a 3D battle shows the third-person camera.
  scene->isBattle_ = true;
  EXPECT_EQ(scene->GetCameraControlMode(), Mode::VIEW);
  catalog->getGameSettings()->battleType = Common::Rom::GameSettings::BattleType::MODERN;
  EXPECT_EQ(scene->GetCameraControlMode(), Mode::NORMAL);
  EXPECT_EQ(scene->CurrentCameraMode(), Mode::VIEW);
  EXPECT_EQ(scene->GetVrCameraData(), scene->battleSequenceManager->GetVrCameraData());
  scene->isBattle_ = false;
  EXPECT_EQ(scene->GetVrCameraData(), scene->m_VrCameraData.get());
}

// The screen points: the hero at (4.5, 0.5, 6.5) seen from 20 units along +z with no pitch
// or yaw, a field of view of 90 degrees (k = 1), a 16:9 window and the 960 x 540 viewport.
class ScreenPosTest : public CameraKeysTest {
 protected:
  void SetUp() override {
    CameraKeysTest::SetUp();
    savedW = Orvel::Engine::Graphics::sViewportWidth;
    savedH = Orvel::Engine::Graphics::sViewportHeight;
    Orvel::Engine::Graphics::sViewportWidth = 960;
    Orvel::Engine::Graphics::sViewportHeight = 540;
    scene->hero_->setPosition(4, 6);
    scene->xangle = 0;
    scene->yangle = 0;
    scene->dist = 20;
    scene->fovy = 90;
    scene->createCameraMatrix(scene->pp, scene->vv);
  }
  void TearDown() override {
    Orvel::Engine::Graphics::sViewportWidth = savedW;
    Orvel::Engine::Graphics::sViewportHeight = savedH;
    CameraKeysTest::TearDown();
  }
  std::pair<int, int> at(const MapCharacter& chr, MapScene::EffectPosType pos) {
    int x = 0, y = 0;
    scene->GetCharacterScreenPos(&chr, x, y, pos);
    return {x, y};
  }
  int savedW = 0, savedH = 0;
};

TEST_F(ScreenPosTest, PointsOfCharactersOnTheScreen) {
  using P = MapScene::EffectPosType;
  using XY = std::pair<int, int>;
  const MapCharacter& hero = *scene->hero_;
  // The body point is the look-at point: the middle of the screen.
  EXPECT_EQ(at(hero, P::Body), (XY{480, 270}));
  // The foot, 1 below the axis at depth 20: q.y = 1 / 20 down, a quarter of that in screen
  // heights: 270 + 0.0125 x 540 = 276.75, then 48 lower.
  EXPECT_EQ(at(hero, P::Ground), (XY{480, 276 + 48}));
  // A character two cells left: its head (2.5, 2.5, 6.5) is 2 left and 1 up at depth 20:
  // x = (0.5 - 2 x (9/16) / 20 / 4) x 960 = 466.5, y = (0.5 - 1 / 20 / 4) x 540 = 263.25.
  MapCharacter left;
  left.setPosition(2, 6);
  EXPECT_EQ(at(left, P::Head), (XY{466, 263}));
  // Behind the eye (4 units behind it): off the screen, the foot still 48 lower.
  MapCharacter behind;
  behind.setPosition(4, 30);
  EXPECT_EQ(at(behind, P::Ground), (XY{10000, 10048}));
  EXPECT_EQ(at(behind, P::Head), (XY{10000, 10000}));
  // Past the far plane (100): 120 ahead.
  MapCharacter far;
  far.setPosition(4, -94);
  EXPECT_EQ(at(far, P::Body), (XY{10000, 10000}));
  // Just inside it, 99 ahead, on the axis.
  far.setPosition(4, -73);
  EXPECT_EQ(at(far, P::Body), (XY{480, 270}));
  // No character: nowhere.
  int x = 0, y = 0;
  scene->GetCharacterScreenPos(nullptr, x, y, P::Body);
  EXPECT_EQ((XY{x, y}), (XY{10000, 10000}));
  // The static form takes the matrices it is given (the 3D battle view's own).
  Matrix4 p, v;
  scene->yangle = 90;  // looking along -x: the left character stands on the axis
  scene->createCameraMatrix(p, v);
  MapScene::GetCharacterScreenPos(&left, x, y, p, v, P::Body);
  EXPECT_EQ((XY{x, y}), (XY{480, 270}));
}

// Where the host draws a point: the binding places its camera at the mirrored eye, facing the
// mirrored forward with the mirrored up, with twice the projection's field of view.
std::pair<float, float> hostPixel(const Matrix4& pp, const Matrix4& vv, Vector3 p) {
  const Matrix4 inv = Matrix4::inverse(vv);
  host::Camera3D cam;
  cam.position = {-inv.m30(), inv.m31(), inv.m32()};
  cam.rotation = host::Quat::lookRotation({-inv.m20(), inv.m21(), inv.m22()}, {-inv.m10(), inv.m11(), inv.m12()});
  cam.fieldOfView = 4.0f * std::atan(1.0f / pp.m11()) * 180.0f / 3.14159265f;
  const host::Mat4 vp = cam.projection(960.0f / 540.0f) * cam.view();
  const host::Vec3 h{-p.x, p.y, p.z};
  float c[4];
  for (int r = 0; r < 4; ++r) c[r] = vp.at(r, 0) * h.x + vp.at(r, 1) * h.y + vp.at(r, 2) * h.z + vp.at(r, 3);
  return {(c[0] / c[3] * 0.5f + 0.5f) * 960, (0.5f - c[1] / c[3] * 0.5f) * 540};
}

TEST_F(ScreenPosTest, ThePointsMeetWhereTheHostDrawsThem) {
  // A field camera as in play: pitch -50, turned, a narrow field of view; characters around.
  scene->xangle = -50;
  scene->yangle = 35;
  scene->dist = 40;
  scene->fovy = 6;
  scene->createCameraMatrix(scene->pp, scene->vv);
  for (auto [cx, cz] : {std::pair{4, 6}, std::pair{2, 6}, std::pair{6, 9}, std::pair{5, 3}}) {
    MapCharacter chr;
    chr.setPosition(static_cast<float>(cx), static_cast<float>(cz));
    chr.y = 1.5f;
    for (auto pos : {MapScene::EffectPosType::Head, MapScene::EffectPosType::Body}) {
      SCOPED_TRACE(std::to_string(cx) + "," + std::to_string(cz));
      int x = 0, y = 0;
      scene->GetCharacterScreenPos(&chr, x, y, pos);
      const Vector3 g = chr.getPosition();
      const Vector3 p{g.x, g.y + (pos == MapScene::EffectPosType::Head ? 2.0f : 1.0f), g.z};
      auto [hx, hy] = hostPixel(scene->pp, scene->vv, p);
      EXPECT_NEAR(x, hx, 2);
      EXPECT_NEAR(y, hy, 2);
    }
  }
}

TEST_F(ScreenPosTest, MatricesByHand) {
  // NORMAL, pitch -30, yaw 90, distance 20: O = (-20 cos 30, 20 sin -30, 0) = (-17.3205, -10, 0)
  // and the eye (4.5 + 17.3205, 1.5 + 10, 6.5), looking down along -x. Near 1 (20 - 50 < 0),
  // far 100; with the shake (2, 3) the projection's x and y take 2 and 3 times -w.
  scene->xangle = -30;
  scene->yangle = 90;
  scene->fovy = 10;
  scene->ShakeValue({2, 3});
  Matrix4 p, v;
  scene->createCameraMatrix(p, v);
  const float a = 16.0f / 9.0f, k = 1.0f / std::tan(5.0f * 3.14159265f / 180);
  EXPECT_NEAR(p.m00(), k / a, 1e-4);
  EXPECT_NEAR(p.m11(), k, 1e-4);
  EXPECT_NEAR(p.m22(), -101.0f / 99, 1e-5);
  EXPECT_NEAR(p.m32(), -200.0f / 99, 1e-5);
  EXPECT_NEAR(p.m23(), -1, 1e-6);
  EXPECT_NEAR(p.m20(), -2, 1e-5);
  EXPECT_NEAR(p.m21(), -3, 1e-5);
  const Vector3 eye{4.5f + 17.320508f, 11.5f, 6.5f};
  const Vector3 cam = apply(v, eye);
  EXPECT_NEAR(cam.x, 0, 1e-4);
  EXPECT_NEAR(cam.y, 0, 1e-4);
  EXPECT_NEAR(cam.z, 0, 1e-4);
  // The target 20 along the view's +z; a unit +z of it is the view's x (right = up x f), a
  // unit up of it rises by cos 30 in view y.
  const Vector3 t = apply(v, {4.5f, 1.5f, 6.5f});
  EXPECT_NEAR(t.z, 20, 1e-3);
  const Vector3 side = apply(v, {4.5f, 1.5f, 7.5f});
  EXPECT_NEAR(side.x, 1, 1e-4);
  const Vector3 upper = apply(v, {4.5f, 2.5f, 6.5f});
  EXPECT_NEAR(upper.y, 0.866025f, 1e-4);
  EXPECT_NEAR(upper.x, 0, 1e-4);
  // The light's focus is the target; the VR data holds the eye's offset and the up vector.
  EXPECT_NEAR(scene->mapDrawer->shadowcenter.y, 1.5f, 1e-6);
  EXPECT_NEAR(scene->m_VrCameraData->m_CameraPos.x, 17.320508f, 1e-3);
  EXPECT_NEAR(scene->m_VrCameraData->m_CameraPos.y, 10, 1e-3);

  // VIEW, yaw 90, pitch 20, eye height 0.9: the eye (4.5, 1.4, 6.5) looks at (-95.5, 21.4, 6.5);
  // near 0.1, far 100.
  scene->cameraControlMode = Mode::VIEW;
  scene->ShakeValue({0, 0});
  scene->xangle = 20;
  scene->yangle = 90;
  scene->eyeHeight = 0.9f;
  scene->fovy = 30;
  scene->createCameraMatrix(p, v);
  EXPECT_NEAR(p.m22(), -100.1f / 99.9f, 1e-5);
  EXPECT_NEAR(p.m32(), -20.0f / 99.9f, 1e-5);
  const Vector3 e = apply(v, {4.5f, 1.4f, 6.5f});
  EXPECT_NEAR(e.x, 0, 1e-4);
  EXPECT_NEAR(e.y, 0, 1e-4);
  EXPECT_NEAR(e.z, 0, 1e-4);
  const Vector3 look = apply(v, {-95.5f, 21.4f, 6.5f});
  EXPECT_NEAR(look.x, 0, 1e-3);
  EXPECT_NEAR(look.y, 0, 1e-3);
  EXPECT_NEAR(look.z, std::sqrt(100.0f * 100 + 20 * 20), 1e-2);
  EXPECT_NEAR(scene->mapDrawer->shadowcenter.y, 0.5f, 1e-6);
  EXPECT_NEAR(scene->m_VrCameraData->m_CameraPos.y, 1.4f, 1e-5);

  // Orthographic: h = 15, zoom 1.2: left/right -+a x 9, top/bottom +-9, near -300, far 500.
  scene->mUsePerspective = false;
  scene->orthozoom = 1.2f;
  scene->createCameraMatrix(p, v);
  EXPECT_NEAR(p.m00(), 2 / (2 * a * 9), 1e-5);
  EXPECT_NEAR(p.m11(), 2 / 18.0f, 1e-5);
  EXPECT_NEAR(p.m22(), -2.0f / 800, 1e-7);
  EXPECT_NEAR(p.m32(), -200.0f / 800, 1e-6);
  EXPECT_NEAR(p.m33(), 1, 1e-7);
}

}  // namespace
}  // namespace field_test
