// Battle actors on the stage map, drawn through the map's draw callback with the camera of
// the battle camera's matrices, against golden pictures at 960 x 540: a knight waiting with
// sword and shield at its hooks, the same stepped forward to attack, a knocked-out slime
// frozen on its frame and a knight half faded in its escape. ORVEL_REGEN_GOLDEN=1 rewrites
// them.
#include "battle_actor_fixture.h"
#include "battleview/battle_camera_controller.h"
#include "data/camera_settings.h"

namespace actor_test {
namespace {

constexpr int kW = 960, kH = 540;

class ActorGolden : public ActorTest {
 protected:
  // One frame of the actors, then the stage drawn with the actors in its callback, seen by
  // the camera settings.
  std::vector<uint8_t> shoot(const Rom::ThirdPersonCameraSettings& camera, const std::vector<BattleActor*>& drawn) {
    Matrix4 p, v;
    Orvel::BattleView::createCameraMatrix(p, v, camera, static_cast<float>(kW) / kH);
    VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
    scn->setViewMatrix(p, v);
    live->setShadowCenter({camera.x, 1, camera.y});
    live->afterViewPositionFixProc(scn);
    for (BattleActor* a : drawn) a->Update(live.get(), camera.yAngle, false);
    live->mapDrawCallBack.clear();
    live->mapDrawCallBack.push_back([&](VantorGfx::Render* r, bool shadow) {
      for (BattleActor* a : drawn) a->Draw(r, shadow);
    });
    live->draw(scn);
    live->mapDrawCallBack.clear();
    return testing_support::drawCameras(host::SceneManager::instance(), testing_support::testRuntime(), kW, kH, 0, 0,
                                        0);
  }
  // Looking at the cell (x, z), 0.8 above the ground, from the side yaw turns to (180 and more:
  // a hero's front, about 0: a monster's).
  static Rom::ThirdPersonCameraSettings near(float x, float z, float yaw = 205) {
    Rom::ThirdPersonCameraSettings c;
    c.xAngle = -15;
    c.yAngle = yaw;
    c.distance = 4.5f;
    c.fov = 30;
    c.x = x;
    c.y = z;
    c.height = 1.8f;
    return c;
  }
  BattleActor& armedKnight() { return friendActor(combatant(heroRecord("Knight", knightGraphic, sword, shield))); }
};

TEST_F(ActorGolden, AKnightWaitingWithSwordAndShield) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  BattleActor& knight = armedKnight();
  auto pic = shoot(near(6.5f, 9.5f), {&knight});
  EXPECT_EQ(knight.mapChr->currentMotion, "wait2");
  testing_support::expectGolden(pic, kW, kH, "tests/battleview/golden/actor_knight_wait2.png");
}

TEST_F(ActorGolden, TheKnightSteppedForwardInAttack) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  BattleActor& knight = armedKnight();
  knight.queueActorState(Type::ATTACK, "", 40);
  frames(knight, 30);
  ASSERT_EQ(knight.getActorState(), Type::ATTACK);
  auto pic = shoot(near(6.5f, 9.5f), {&knight});
  testing_support::expectGolden(pic, kW, kH, "tests/battleview/golden/actor_knight_attack.png");
}

TEST_F(ActorGolden, ASlimeFrozenInKO) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  BattleActor& slime = enemyActor(slimeGraphic);
  slime.queueActorState(Type::KO);
  frames(slime, 45);
  auto pic = shoot(near(6.5f, 3.5f, 15), {&slime});
  testing_support::expectGolden(pic, kW, kH, "tests/battleview/golden/actor_slime_ko.png");
}

TEST_F(ActorGolden, AnEscapingKnightHalfFaded) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  BattleActor& knight = armedKnight();
  knight.queueActorState(Type::ESCAPE);
  frames(knight, 10);  // the 11th, in shoot, fades by 0.5
  auto pic = shoot(near(6.5f, 10.5f), {&knight});
  testing_support::expectGolden(pic, kW, kH, "tests/battleview/golden/actor_knight_escape_half.png");
}

}  // namespace
}  // namespace actor_test
