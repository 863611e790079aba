/*
 * Checks how the pad control images are loaded, sized, coloured and queued for drawing, and how
 * their strip art is built. The image table is static, so the fixture clears it around each test
 * and plugs in a recorder that keeps draw calls for inspection. Graphics must be set before
 * initialize, which loads the strips that getSize and draw later rely on. The art test needs no
 * graphics and reads the generated pixels directly.
 */
#include "binding/resource_image.h"

#include <gtest/gtest.h>

#include "binding/pad_art.h"
#include "pad_rig.h"

namespace {

using ResourceManager::Image;
using Parts = Image::Parts;
using testing_support::RecordingGraphics;

class PadAtlas : public ::testing::Test {
 protected:
  void SetUp() override {
    Image::clearForTest();
    Image::setGraphics(&gfx);
  }
  void TearDown() override {
    // The recorder is a member of the fixture, so the static pointer to it is dropped before it is
    // destroyed.
    Image::setGraphics(nullptr);
    Image::clearForTest();
  }
  RecordingGraphics gfx{64, 96};
};

TEST_F(PadAtlas, LoadsEachStripOnceAndSizesPartsByTheTable) {
  Image::initialize();
  Image::initialize();
  // Two strips, one load each: the second initialize adds nothing to the count.
  EXPECT_EQ(gfx.loads, 2);
  EXPECT_EQ(Image::GetData(Image::File::None)->Id(), -1);
  EXPECT_EQ(Image::GetData(Image::File::VRCtrlParts)->Id(), 1);

  struct Row {
    Parts part;
    float w, h;
  };
  // Sizes are cells times a scale: with 96 pixel cells, SLIDER is 96 x 4 x 0.6 = 230.4 wide and 96
  // x 0.75 = 72 high.
  const Row rows[] = {
      {Parts::CHECK, 64, 64},      {Parts::STICK, 64, 64},          {Parts::DASH, 64, 64},
      {Parts::SLIDER, 230.4f, 72}, {Parts::SLIDER_CENTER, 144, 72}, {Parts::FPS, 144, 72},
      {Parts::RESET, 144, 72},     {Parts::PLUS, 72, 72},           {Parts::MINUS, 72, 72},
  };
  for (const Row& r : rows) {
    VantorMath::Vector2 s = Image::getSize(r.part);
    EXPECT_NEAR(s.x, r.w, 1e-3f) << static_cast<int>(r.part);
    EXPECT_NEAR(s.y, r.h, 1e-3f) << static_cast<int>(r.part);
  }
  VantorMath::Vector4 c = Image::getColor(Parts::CHECK);
  EXPECT_EQ(c.x, 255);
  EXPECT_EQ(c.w, 102);
  EXPECT_EQ(Image::getColor(Parts::None).w, 255);
}

TEST_F(PadAtlas, DrawQueuesOneChipWithPremultipliedBytes) {
  Image::initialize();
  // Position and angle lose their fraction towards zero, so z -10.5 becomes -10, not -11.
  Image::draw(Parts::CHECK, {10.7f, 20.2f, -10.5f}, 0, VantorMath::Vector4(255, 255, 255, 102));
  Image::draw(Parts::MINUS, {1, 2, 3}, 90.9f, VantorMath::Vector4(200, 100, 50, 127.5f));
  Image::draw(Parts::SLIDER, {0, 0, 0}, 0, std::nullopt);
  Image::draw(Parts::None, {0, 0, 0}, 0, std::nullopt);
  // Four calls leave three draws, because Parts::None queues nothing.
  ASSERT_EQ(gfx.draws.size(), 3u);
  const RecordingGraphics::Draw& check = gfx.draws[0];
  EXPECT_EQ(check.id, 1);
  EXPECT_EQ(check.x, 10);
  EXPECT_EQ(check.y, 20);
  EXPECT_EQ(check.w, 64);
  EXPECT_EQ(check.h, 64);
  EXPECT_EQ(check.cellX, 1);
  EXPECT_EQ(check.z, -10);
  // Each colour byte is multiplied by alpha: 255 x 102 / 255 = 102.
  EXPECT_EQ((std::vector<int>{check.r, check.g, check.b, check.a}), (std::vector<int>{102, 102, 102, 102}));
  EXPECT_EQ(check.spanW, 1);

  const RecordingGraphics::Draw& minus = gfx.draws[1];
  EXPECT_EQ(minus.id, 2);
  EXPECT_EQ(minus.cellX, 10);
  EXPECT_EQ(minus.angle, 90);
  // 127.5 x 200 / 255 = 100, x 100 / 255 = 50, x 50 / 255 = 25; alpha truncated to 127.
  EXPECT_EQ((std::vector<int>{minus.r, minus.g, minus.b, minus.a}), (std::vector<int>{100, 50, 25, 127}));

  const RecordingGraphics::Draw& slider = gfx.draws[2];
  EXPECT_EQ(slider.w, 230);  // 96 x 4 x 0.6, truncated
  EXPECT_EQ(slider.h, 72);
  EXPECT_EQ(slider.spanW, 4);
  EXPECT_EQ(slider.a, 102);  // the default colour
}

TEST_F(PadAtlas, MissingStripsDrawNothingAndSizeZero) {
  struct NoImages : RecordingGraphics {
    NoImages() : RecordingGraphics(0, 0) {}
    // A load result of -1 stands for failure; initialize must then leave no entry behind, which
    // getSize and draw have to tolerate.
    int LoadImageDiv(const std::string&, int, int) override { return -1; }
  } none;
  Image::setGraphics(&none);
  Image::initialize();
  EXPECT_EQ(Image::GetData(Image::File::VRCtrlParts), nullptr);
  EXPECT_EQ(Image::getSize(Parts::CHECK).x, 0);
  Image::draw(Parts::CHECK, {0, 0, 0}, 0, std::nullopt);
  EXPECT_TRUE(none.draws.empty());
}

TEST(PadArt, StripsHaveTheirCellsOfWhiteArt) {
  struct Row {
    const char* name;
    int cells, cell;
  };
  for (Row r : {Row{"VRCtrlParts.png", 6, ResourceManager::kPadCellA},
                Row{"VRCtrlPartsB.png", 12, ResourceManager::kPadCellB}}) {
    ResourceManager::PadStrip s = ResourceManager::padStripArt(r.name);
    EXPECT_EQ(s.width, r.cells * r.cell) << r.name;
    EXPECT_EQ(s.height, r.cell) << r.name;
    ASSERT_EQ(s.pixels.size(), static_cast<size_t>(s.width) * s.height);
    size_t drawn = 0;
    for (uint32_t p : s.pixels) {
      // The lowest byte is alpha and the upper three are the colour.
      uint32_t a = p & 0xff;
      if (!a) {
        EXPECT_EQ(p, 0u);
        continue;
      }
      // Partly covered edge pixels stay pure white too.
      EXPECT_EQ(p >> 8, 0xffffffu) << std::hex << p;
      ++drawn;
    }
    // More than a twentieth of the strip must be drawn, so blank art fails.
    EXPECT_GT(drawn, s.pixels.size() / 20) << r.name;
    EXPECT_EQ(s.pixels[0], 0u) << r.name;  // cell corners stay clear
  }
  EXPECT_EQ(ResourceManager::padStripArt("other.png").width, 0);
}

}  // namespace
