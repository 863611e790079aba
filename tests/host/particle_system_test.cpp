#include "host/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/particle_random.h"
#include "host/scene_object.h"

namespace {

using host::MinMaxCurve;
using host::ParticleSystem;

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ParticleRandom::instance().seed(7);
    host::ParticleRandom::instance().lock(std::nullopt);
    ps = &obj.addComponent<ParticleSystem>();
    // Still particles at the emitter unless a test says otherwise.
    ps->settings.shape.enabled = false;
    ps->settings.startSpeed = MinMaxCurve::constant(0);
  }
  void TearDown() override { host::ParticleRandom::instance().lock(std::nullopt); }
  host::SceneObject obj{"emitter"};
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndHoldsToItsMaximum) {
  ps->settings.emission.rateOverTime = 10;
  for (int i = 0; i < 10; ++i) ps->simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 10u);
  // A rate the system cannot hold fills it once and is not saved up.
  ps->clear();
  ps->settings.maxParticles = 50;
  ps->settings.emission.rateOverTime = 1e30f;
  ps->simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 50u);
  ps->settings.emission.rateOverTime = 0;
  ps->clear();
  ps->simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, LockedRandomReachesBothEndsOfRanges) {
  ps->settings.startLifetime = MinMaxCurve::between(1.5f, 2.5f);
  ps->settings.startSize = MinMaxCurve::between(1, 2);
  ps->settings.emission.rateOverTime = 10;
  for (float end : {0.0f, 1.0f}) {
    host::ParticleRandom::instance().lock(end);
    ps->clear();
    ps->simulate(0.1f);
    ASSERT_EQ(ps->particleCount(), 1u);
    EXPECT_FLOAT_EQ(ps->particles()[0].lifetime, end == 0 ? 1.5f : 2.5f);
    EXPECT_FLOAT_EQ(ps->particles()[0].size, end == 0 ? 1.0f : 2.0f);
  }
}

TEST_F(ParticleSystemTest, GravityAndDragMoveParticles) {
  ps->settings.gravityModifier = 1;
  ps->settings.emission.rateOverTime = 10;
  ps->settings.startLifetime = MinMaxCurve::constant(100);
  ps->simulate(0.1f);
  ASSERT_EQ(ps->particleCount(), 1u);
  ps->settings.emission.enabled = false;
  for (int i = 0; i < 10; ++i) ps->simulate(0.1f);
  // Ten steps of v += g dt, p += v dt: y = -9.81 x 0.01 x (1 + ... + 10).
  EXPECT_NEAR(ps->particles()[0].position.y, -9.81f * 0.01f * 55, 1e-3f);
  EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 1e-3f);
  // Drag of 1 per second at steps of 0.5 s halves the speed each step.
  ps->settings.gravityModifier = 0;
  ps->settings.limitVelocityOverLifetime.enabled = true;
  ps->settings.limitVelocityOverLifetime.drag = 1;
  ps->simulate(0.5f);
  EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f / 2, 1e-3f);
}

TEST_F(ParticleSystemTest, PrewarmStopAndClear) {
  ps->settings.prewarm = true;
  ps->settings.emission.rateOverTime = 20;
  ps->settings.startLifetime = MinMaxCurve::constant(1);
  ps->simulate(1.0f / 60);
  // One 5 s cycle at 20 a second with lives of 1 s: about 20 alive at once.
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 20.0, 1.0);
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  size_t before = ps->particleCount();
  ps->simulate(0.5f);
  EXPECT_LT(ps->particleCount(), before);  // ageing on, no new ones
  EXPECT_GT(ps->particleCount(), 0u);
  ps->clear();
  EXPECT_EQ(ps->particleCount(), 0u);
  ps->play();
  EXPECT_TRUE(ps->isPlaying());
  ps->simulate(1.0f / 60);
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 20.0, 1.0);
}

TEST_F(ParticleSystemTest, MeshShowsSheetFrameColourAndFacesTheCamera) {
  auto& s = ps->settings;
  s.emission.rateOverTime = 10;
  s.startLifetime = MinMaxCurve::constant(2);
  s.startSize = MinMaxCurve::constant(2);
  s.textureSheetAnimation.enabled = true;
  s.textureSheetAnimation.numTilesX = 4;
  s.textureSheetAnimation.numTilesY = 2;
  s.textureSheetAnimation.startFrame = MinMaxCurve::constant(0.75f);  // frame 6: column 2, row 1
  s.textureSheetAnimation.frameOverTime = MinMaxCurve::constant(0);
  s.colorOverLifetime.enabled = true;
  s.colorOverLifetime.color.colorKeys = {{{1, 0.5f, 0, 1}, 0}, {{1, 0.5f, 0, 1}, 1}};
  s.colorOverLifetime.color.alphaKeys = {{1, 0}, {0, 1}};
  ps->simulate(0.1f);
  ASSERT_EQ(ps->particleCount(), 1u);
  s.emission.enabled = false;
  ps->simulate(0.9f);  // age 0.9 of 2
  ASSERT_EQ(ps->particleCount(), 1u);
  // The camera turned to look along +x.
  host::Quat cam = host::Quat::lookRotation({1, 0, 0});
  ps->buildMesh(cam);
  const host::Mesh* m = ps->drawnMesh();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->vertices().size(), 4u);
  ASSERT_EQ(m->triangles().size(), 6u);
  for (size_t i = 0; i < 4; ++i) {
    // In the plane facing the camera, corners 1 from the centre on each axis.
    EXPECT_NEAR(m->vertices()[i].x, 0, 1e-5f);
    EXPECT_NEAR(std::fabs(m->vertices()[i].y), 1, 1e-5f);
    EXPECT_NEAR(std::fabs(m->vertices()[i].z), 1, 1e-5f);
    EXPECT_TRUE(m->uv()[i].x == 0.5f || m->uv()[i].x == 0.75f);
    EXPECT_TRUE(m->uv()[i].y == 0.0f || m->uv()[i].y == 0.5f);
  }
  // Alpha from 1 to 0 over the life: 1 - 0.9 / 2 = 0.55 for the older one.
  EXPECT_EQ(m->colors32()[0].r, 255);
  EXPECT_EQ(m->colors32()[0].g, 128);
  EXPECT_EQ(m->colors32()[0].a, 140);
  // Quad Mesh particles use the unit quad, scaled by the size.
  s.renderer.renderMode = host::ParticleRenderMode::Mesh;
  ps->buildMesh(cam);
  ASSERT_EQ(ps->drawnMesh()->vertices().size(), 4u);
  EXPECT_NEAR(ps->drawnMesh()->vertices()[0].x, -1, 1e-5f);
  EXPECT_NEAR(ps->drawnMesh()->vertices()[0].z, 0, 1e-5f);
}

}  // namespace
