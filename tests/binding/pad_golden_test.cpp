// The pad drawn in its normal layout (walking, normal camera mode) with the player's own
// art, through the 2D queue in a real headless frame. The golden is pinned by pixels worked
// out by hand from the art and the layout; ORVEL_REGEN_GOLDEN=1 rewrites it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "binding/controller.h"
#include "binding/resource_image.h"
#include "binding/sprite_batch.h"
#include "host/runtime.h"
#include "pad_rig.h"
#include "support/golden_3d.h"
#include "support/test_runtime.h"

namespace {

TEST(PadPicture, NormalLayout) {
  host::Runtime& rt = testing_support::testRuntime();
  ASSERT_TRUE(rt.isOpen());
  struct Game : host::Component {
    testing_support::GameSituation situation;
    VantorIO::Controller ctl;
    std::vector<uint8_t> px;
    void start() override {
      ResourceManager::Image::clearForTest();
      ResourceManager::Image::initialize();  // the binding's own graphics and art
      ctl.initialize();
      ctl.setGameMain(&situation);
    }
    void update(float) override { ctl.update(); }
    void onGui() override {
      // 30 frames of 1/60 s: every 0.4 s move has ended.
      if (host::Runtime::current()->frameIndex() != 29) return;
      testing_support::OffscreenTarget target(960, 540);
      EXPECT_TRUE(target.complete());
      target.clear(0, 0, 0);
      ctl.draw();
      VantorGfx::SpriteBatch::DrawAll();
      px = target.pixels();
    }
  } game;
  testing_support::PadRig::resetShared();
  host::Options o;
  o.frames = 30;
  o.fixedDt = 1 / 60.0;
  rt.run(game, o);
  ResourceManager::Image::finalize();
  ResourceManager::Image::clearForTest();
  testing_support::PadRig::resetShared();
  const std::vector<uint8_t>& px = game.px;
  ASSERT_EQ(px.size(), 960u * 540u * 4u);

  auto grey = [&](int x, int y) { return testing_support::pixelAt(px, 960, x, y)[0]; };
  // Parts draw white art at the default colour (255, 255, 255, 102), which the atlas hands
  // on premultiplied as 0.4 per channel; the 2D painter multiplies the (premultiplied) texel
  // by it: a covered pixel over black is 0.4 x 255 = 102.
  EXPECT_NEAR(grey(876, 418), 102, 1) << "top of the decide button's ring, centred at (876, 476)";
  EXPECT_NEAR(grey(926, 288), 102, 1) << "top of the dash ring, centred at (926, 346)";
  EXPECT_NEAR(grey(930, 50), 102, 1) << "the menu ring, centred on the top-right corner";
  EXPECT_NEAR(grey(30, 50), 102, 1) << "the camera ring, centred on the top-left corner";
  EXPECT_NEAR(grey(120, 347), 102, 1) << "top of the stick ring, centred at (120, 405)";
  // The stick's centre: the ring's faint fill (alpha 64) gives 0.4 x 64 = 25.6, and the
  // opaque knob over it 102 + (1 - 0.4) x 25.6 = 117.4.
  EXPECT_NEAR(grey(120, 405), 117, 1);
  EXPECT_NEAR(grey(120, 370), 26, 1) << "the ring's fill alone";
  EXPECT_EQ(grey(480, 270), 0) << "the middle of the screen is clear";
  EXPECT_EQ(grey(480, 480), 0) << "the hidden camera slider";
  EXPECT_EQ(grey(890, 230), 0) << "the hidden zoom button";
  testing_support::expectGolden(px, 960, 540, "tests/binding/golden/pad_normal_layout.png");
}

}  // namespace
