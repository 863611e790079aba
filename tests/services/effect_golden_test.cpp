// The demo game's Flame effect played headless and drawn at the screen's centre in real
// frames of the host, at three points of its timeline: its first cell, a scale blended
// between two keys, and the fade before the end. The queued chip rectangles and a pixel at
// the centre are worked out by hand from the record and the sheet's own colours.
// ORVEL_REGEN_GOLDEN=1 rewrites the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "art.h"
#include "binding/sprite_batch.h"
#include "data/effect.h"
#include "model_fixture.h"
#include "services/effect_drawer.h"
#include "support/sprite_frame.h"

namespace {

using Orvel::Common::Rom::Effect;
using Orvel::Engine::EffectDrawer;

class EffectGoldenTest : public model_test::DemoAssetsTest {
 protected:
  void SetUp() override {
    DemoAssetsTest::SetUp();
    for (demo_game::RecordFile& file : demo_game::makeContent().files)
      for (auto& record : file.records)
        catalog.addItem(std::move(record), Orvel::Common::Catalog::OVERWRITE_RULES::ALWAYS);
  }
  void TearDown() override {
    drawer.finalize();
    VantorGfx::SpriteBatch::drawCalls.clear();
    DemoAssetsTest::TearDown();
  }
  Orvel::Common::Catalog catalog;
  EffectDrawer drawer;
};

TEST_F(EffectGoldenTest, DemoFlameAtThreeFrames) {
  const Effect* flame = catalog.getItemFromName<Effect>("Flame");
  ASSERT_TRUE(flame);
  drawer.load(flame, catalog);
  drawer.initialize();
  ASSERT_EQ(drawer.images.size(), 1u);
  ASSERT_EQ(drawer.images[0].sizeX, demo_game::kEffectCell);

  const demo_game::Canvas sheet = demo_game::effectSheet(demo_game::EffectArt::Fire);
  // One node whose keys lie every 4 frames: cell f, scale 150 + 10 f percent, opaque until
  // the last key (frame 20), which is transparent.
  struct Case {
    int frame;
    int cell;
    int size;   // 64 x the blended scale, truncated
    int alpha;  // the node's blended alpha
  };
  const Case cases[] = {
      {0, 0, 96, 255},    // scale 150
      {10, 2, 112, 255},  // halfway from 170 (frame 8) to 180 (frame 12)
      {18, 4, 124, 127},  // halfway from 190 to 200 (124.8), alpha 255 to 0 truncated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    // Each step shows the frame it starts at; the state of frame N is that of step N + 1.
    while (drawer.nowFrame <= static_cast<float>(c.frame)) drawer.update(false, 1);
    ASSERT_FALSE(drawer.isEndPlaying);
    ASSERT_TRUE(drawer.nodes[0].cell);
    EXPECT_EQ(drawer.nodes[0].cell->srcX, c.cell);

    std::vector<VantorGfx::SpriteBatch::DrawCall> queued;
    testing_support::Picture p = testing_support::spriteFrame(960, 540, [&] {
      drawer.draw(480, 270, true);
      queued = VantorGfx::SpriteBatch::drawCalls;
    });
    testing_support::expectGolden(p.px, p.w, p.h,
                                  "tests/services/golden/effect_flame_" + std::to_string(c.frame) + ".png");

    // The (transparent) flash first, then the chip centred on the target.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].col.a, 0.0f);
    const auto& chip = queued[1].dest;
    EXPECT_EQ(chip.x, static_cast<float>(480 - c.size / 2));
    EXPECT_EQ(chip.y, static_cast<float>(270 - c.size / 2));
    EXPECT_EQ(chip.width, static_cast<float>(c.size));
    EXPECT_EQ(chip.height, static_cast<float>(c.size));
    // The node's white at its alpha, premultiplied for the queue.
    EXPECT_FLOAT_EQ(queued[1].col.r, static_cast<float>(c.alpha) / 255.0f);
    EXPECT_FLOAT_EQ(queued[1].col.a, static_cast<float>(c.alpha) / 255.0f);

    // Around the centre the sheet is flat: its texel at the cell's centre, faded by the
    // node's alpha, laid over the black screen.
    const demo_game::Rgba texel = sheet.at(c.cell * demo_game::kEffectCell + 32, 32);
    const float a = static_cast<float>(texel.a) / 255.0f * static_cast<float>(c.alpha) / 255.0f;
    const std::vector<int> want = {static_cast<int>(std::lround(texel.r * a)),
                                   static_cast<int>(std::lround(texel.g * a)),
                                   static_cast<int>(std::lround(texel.b * a))};
    testing_support::expectPixel(p, 480, 270, want);
    // Outside the chip: the black of the screen.
    testing_support::expectPixel(p, 480 - c.size / 2 - 4, 270, {0, 0, 0});
  }
}

}  // namespace
