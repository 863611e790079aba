// 3D goldens of the model wrapper and the weather over the demo game's assets: the torch's
// flip-book flame at two clocks, and the rain after 60 frames with a fixed seed, drawn by the
// host's cameras. ORVEL_REGEN_GOLDEN=1 rewrites the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "binding/matrix4.h"
#include "binding/render.h"
#include "host/behaviour.h"
#include "host/particle_random.h"
#include "host/particle_system.h"
#include "model_fixture.h"
#include "services/environment_effect.h"
#include "services/graphics.h"
#include "services/modified_model_instance.h"
#include "support/camera_frame.h"
#include "support/golden_3d.h"

namespace {

using Orvel::Engine::EnvironmentEffect;
using Orvel::Engine::Graphics;
using VantorMath::Matrix4;

constexpr int kW = 320, kH = 180;
constexpr float kPi = 3.14159265358979f;

class ModelGoldenTest : public model_test::DemoAssetsTest {
 protected:
  void SetUp() override {
    DemoAssetsTest::SetUp();
    VantorGfx::Render::reset();
    VantorGfx::Render::InitializeRender();
  }
  void TearDown() override {
    VantorGfx::Render::reset();
    DemoAssetsTest::TearDown();
  }
  // The camera at game point eye looking at target (the host sees x mirrored, the camera with
  // every object).
  static void look(VantorMath::Vector3 eye, VantorMath::Vector3 target, float fovDegrees) {
    Matrix4 proj = Matrix4::perspectiveFOV(fovDegrees / 2 * kPi / 180.0f, static_cast<float>(kW) / kH, 0.1f, 1000.0f);
    Matrix4 view = Matrix4::inverse(Matrix4::lookat(eye, target, {0, 1, 0}));
    VantorGfx::Render::getDefaultRender()->setViewMatrix(proj, view);
  }
  static host::SceneManager& scenes() { return host::SceneManager::instance(); }
  std::vector<uint8_t> picture() {
    host::Runtime& rt = testing_support::testRuntime();
    EXPECT_GE(rt.windowWidth(), kW);
    return testing_support::drawCameras(scenes(), rt, kW, kH);
  }
};

// The torch's flame quad shows one 16-pixel cell of its 4 x 2 sheet (a quarter of the
// texture across, half down); the side file's "texstopanim 4 2 8 0.1" moves the offset: at
// 0.05 s cell 0 (the small flame top left), at 0.55 s cell 5 (a larger one, second row).
TEST_F(ModelGoldenTest, TorchFlipBookAtTwoClocks) {
  auto torch = Graphics::LoadModel(model_test::kObjects + "torch.gltf");
  ASSERT_TRUE(torch && torch->inst);
  ASSERT_EQ(torch->modifiedModel->stopanimFrames[0], 8);
  // Close up, in full ambient light so the sheet shows its own colours.
  look({0, 1.225f, 1.0f}, {0, 1.225f, 0}, 30);
  scenes().renderSettings().ambient = {1, 1, 1, 1};
  torch->inst->setL2W(Matrix4::identity());

  struct Clock {
    float seconds;
    float u, v;
    const char* golden;
  };
  const Clock clocks[] = {{0.05f, 0.0f, 1.0f, "tests/services/golden/torch_flipbook_cell0.png"},
                          {0.55f, 0.25f, 0.5f, "tests/services/golden/torch_flipbook_cell5.png"}};
  float clock = 0;
  std::vector<std::vector<uint8_t>> pictures;
  for (const Clock& c : clocks) {
    torch->update(c.seconds - clock);
    clock = c.seconds;
    EXPECT_FLOAT_EQ(torch->uscroll[0], c.u);
    EXPECT_FLOAT_EQ(torch->vscroll[0], c.v);
    host::stepBehaviours(scenes(), 0);
    host::stepAnimators(scenes(), 0);
    torch->inst->draw(VantorGfx::Render::getDefaultRender());
    pictures.push_back(picture());
    testing_support::expectGolden(pictures.back(), kW, kH, c.golden);
  }
  // The two cells differ where the larger flame reaches beyond the smaller one.
  EXPECT_NE(pictures[0], pictures[1]);
  Graphics::UnloadModel(std::move(torch));
}

// The rain: drops born in a 24 x 1 x 24 box 12 above the focus point, falling at 14 a
// second for 1.2 s, seen from the side.
TEST_F(ModelGoldenTest, DemoRainAfterSixtyFrames) {
  host::ParticleRandom::instance().seed(20261227);
  host::ParticleRandom::instance().lock(std::nullopt);
  EnvironmentEffect rain(EnvironmentEffect::Type::RAIN);
  ASSERT_TRUE(rain.env);
  look({0, 3, -9}, {0, 3, 0}, 60);
  for (int i = 0; i < 60; ++i) {
    rain.Draw(VantorGfx::Render::getDefaultRender(), {0, 0, 0}, 1.0f / 60);
    host::stepBehaviours(scenes(), 1.0f / 60);
    host::stepParticleSystems(scenes(), 1.0f / 60);
  }
  std::vector<uint8_t> px = picture();
  testing_support::expectGolden(px, kW, kH, "tests/services/golden/rain_60_frames.png");
  // Drops are lighter than the sky: some pixels are, and most of the sky shows between them.
  int lighter = 0, sky = 0;
  for (size_t i = 0; i < px.size(); i += 4) {
    if (px[i] > 51 + 8 && px[i + 1] > 76 + 8) ++lighter;
    if (px[i] == 51 && px[i + 1] == 76 && px[i + 2] == 102) ++sky;
  }
  EXPECT_GT(lighter, 20);
  EXPECT_GT(sky, kW * kH / 2);
  rain.Reset();
}

}  // namespace
