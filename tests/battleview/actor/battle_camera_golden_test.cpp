// The stage through the battle camera: the resting and the attack presets of the default
// project settings, moved to the field centre and raised to the stage's base height as the 3D
// view does, placing the render camera with createCameraMatrix. Two knights with sword and
// shield face three slimes.
#include "battle_actor_fixture.h"
#include "battleview/battle_camera_controller.h"
#include "support/test_runtime.h"

namespace actor_test {
namespace {

using Orvel::BattleView::BattleCameraController;
using Settings = BattleCameraController::Settings;

constexpr int kW = 960, kH = 540;

class CameraGolden : public ActorTest {
 protected:
  // The preset as the view keeps it (moved to the field centre) and played as a plain move of
  // 0 frames onto the stage's base height.
  Settings viewThrough(const Settings& preset) {
    Settings s;
    s.copyFrom(&preset);
    s.x += 6 + 0.5f;
    s.y += 6 + 0.5f;
    BattleCameraController camera(s);
    camera.setMapCenterHeight(live->getAdjustedHeight(6, 6) + 1.0f);
    camera.push(s, 0);
    camera.update();
    return camera.Now();
  }

  // The stage drawn with the actors through its draw callback, seen with the camera settings.
  std::vector<uint8_t> shoot(const Settings& camera) {
    VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
    Matrix4 p, v;
    Orvel::BattleView::createCameraMatrix(p, v, camera, static_cast<float>(kW) / kH);
    scn->resetCameraMatrix();
    scn->setViewMatrix(p, v);
    live->setShadowCenter({6, 1, 6});
    live->afterViewPositionFixProc(scn);
    live->mapDrawCallBack.push_back([this](VantorGfx::Render* r, bool shadow) {
      for (auto& a : actors) a->Draw(r, shadow);
    });
    live->draw(scn);
    live->mapDrawCallBack.clear();
    return testing_support::drawCameras(host::SceneManager::instance(), testing_support::testRuntime(), kW, kH);
  }

  void SetUp() override {
    ActorTest::SetUp();
    friendActor(combatant(heroRecord("Knight", knightGraphic, sword, shield)), 0, 2);
    friendActor(combatant(heroRecord("Squire", squireGraphic, sword, shield)), 1, 2);
    for (int i = 0; i < 3; ++i) enemyActor(slimeGraphic, i, 3);
    for (auto& a : actors) frames(*a, 2);
  }
};

TEST_F(CameraGolden, NormalPresetOfTheDefaults) {
  const Rom::GameSettings::BattleCamera defaults;
  const Settings camera = viewThrough(defaults.normal);
  // Centre plus half a cell, and the base height on top of the preset's.
  EXPECT_EQ(camera.x, 6.5f);
  EXPECT_EQ(camera.y, 6.5f);
  EXPECT_EQ(camera.height, live->getAdjustedHeight(6, 6) + 1.0f);
  testing_support::expectGolden(shoot(camera), kW, kH, "tests/battleview/golden/camera_normal_960x540.png");
}

TEST_F(CameraGolden, AttackEndPresetOfTheDefaults) {
  const Rom::GameSettings::BattleCamera defaults;
  testing_support::expectGolden(shoot(viewThrough(defaults.attackEnd)), kW, kH,
                                "tests/battleview/golden/camera_attack_end_960x540.png");
}

}  // namespace
}  // namespace actor_test
