// Golden pictures of the sprite queue, drawn headless in a real frame of the host. Every
// golden is also pinned by a few pixels worked out by hand, so a golden never just records
// whatever the code drew. ORVEL_REGEN_GOLDEN=1 rewrites the goldens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/font.h"
#include "binding/sprite_batch.h"
#include "binding/texture.h"
#include "binding_fixture.h"
#include "host/runtime.h"
#include "host/scene_manager.h"
#include "host/screen.h"
#include "support/golden_3d.h"
#include "support/sprite_frame.h"
#include "support/test_runtime.h"

namespace {

using VantorGfx::SpriteBatch;
using VantorGfx::Texture;

using testing_support::expectPixel;
using testing_support::Picture;
using testing_support::spriteFrame;

// 4 x 4: red lower left, green lower right, blue upper left, white upper right, written as
// words R << 24 | G << 16 | B << 8 | A with the bottom row first.
std::unique_ptr<Texture> quadrants() {
  const uint32_t r = 0xFF0000FF, g = 0x00FF00FF, b = 0x0000FFFF, w = 0xFFFFFFFF;
  const std::vector<uint32_t> words = {r, r, g, g, r, r, g, g, b, b, w, w, b, b, w, w};
  auto t = std::make_unique<Texture>();
  t->create(4, 4);
  t->storeSubPixel2D(0, 0, 4, 4, words, 0, 0, 0, 4);
  t->setMagFilter(0);
  return t;
}

class SpriteGolden : public testing_support::BindingTest {
 protected:
  void SetUp() override {
    testing_support::BindingTest::SetUp();
    ASSERT_TRUE(testing_support::testRuntime().isOpen());
  }
};

TEST_F(SpriteGolden, SourceRectanglesColoursRotationAndInsertionOrder) {
  std::unique_ptr<Texture> tex = quadrants();
  Picture p = spriteFrame(960, 540, [&] {
    SpriteBatch sb;
    sb.drawSprite(tex.get(), 20, 20, 0, 0, 160, 160, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0);
    // The game's v grows downward: v 0 to 0.5 is the upper half, so this is the white cell.
    sb.drawSprite(tex.get(), 200, 20, 0, 0, 80, 80, 0, 0.5f, 0, 1, 0.5f, 1, 0.5f, 0.5f, 1, 0);
    // The red cell (lower left) at half alpha over black (colours are premultiplied).
    sb.drawSprite(tex.get(), 290, 20, 10, 0, 80, 80, 0, 0, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0);
    // zOrder does not sort: the second rectangle covers the first.
    sb.drawRect(400, 20, 100, 100, 0, 0, 0, 1, 1, 1, 10);
    sb.drawRect(450, 70, 100, 100, 0, 1, 1, 0, 1, 1, 0);
    // A quarter turn about its own centre (700, 120), then an upright one.
    sb.drawRect(600, 100, 200, 40, 90, 1, 1, 1, 1, 1, 0);
    sb.drawRect(600, 300, 200, 40, 0, 0, 1, 0, 1, 1, 0);
    sb.drawSprite(tex.get(), 100, 300, 0, 0, 100, 100, 45, 0, 0, 1, 1, 1, 1, 1, 1, 0);
  });
  ASSERT_EQ(p.w, 960);
  ASSERT_EQ(p.h, 540);
  testing_support::expectGolden(p.px, p.w, p.h, "tests/binding/golden/sprites.png");
  // Top of the picture is the top of the image: blue on the left, white on the right.
  expectPixel(p, 40, 40, {0, 0, 255});
  expectPixel(p, 160, 40, {255, 255, 255});
  expectPixel(p, 40, 160, {255, 0, 0});
  expectPixel(p, 160, 160, {0, 255, 0});
  expectPixel(p, 19, 40, {0, 0, 0});
  // White times (1, 0.5, 0.5); red at alpha 0.5 over black; shifted by ofsx 10.
  expectPixel(p, 240, 60, {255, 128, 128});
  expectPixel(p, 340, 60, {128, 0, 0});
  expectPixel(p, 290, 60, {0, 0, 0});
  // Insertion order.
  expectPixel(p, 420, 40, {0, 0, 255});
  expectPixel(p, 475, 95, {255, 255, 0});
  // The turned bar spans x 680..720 and y 20..220.
  expectPixel(p, 700, 30, {255, 255, 255});
  expectPixel(p, 700, 210, {255, 255, 255});
  expectPixel(p, 620, 120, {0, 0, 0});
  expectPixel(p, 690, 120, {255, 255, 255});
  expectPixel(p, 620, 320, {0, 255, 0});
  // The 45-degree sprite's corners are cut, its centre is there.
  expectPixel(p, 102, 302, {0, 0, 0});
  std::vector<int> centre = p.at(150, 350);
  EXPECT_GT(centre[0] + centre[1] + centre[2], 200);
  EXPECT_TRUE(SpriteBatch::drawCalls.empty());
}

TEST_F(SpriteGolden, TextInTheFallbackFont) {
  VantorGfx::Font font("", 24, 0, 0), big("", 40, 0, 0);
  Picture p = spriteFrame(960, 540, [&] {
    SpriteBatch sb;
    sb.drawText(font, "Orvel Player", 20, 20, 1, 1, 1, 1, 1, 0);
    sb.drawText(font, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86 \xE6\x97\xA5\xE6\x9C\xAC", 20, 60, 1, 1, 0, 1, 1, 0);
    sb.drawText(font, "italic", 20, 100, 0, 1, 1, 1, 1, 0, true);
    sb.drawText(big, "\xE2\x96\xA0", 20, 140, 1, 0, 0, 1, 1, 0);  // a filled square
    sb.drawText(font, "half", 20, 200, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0);
  });
  testing_support::expectGolden(p.px, p.w, p.h, "tests/binding/golden/text.png");
  // The square of 40 pixels below y 140 is solid red inside; above its box nothing is drawn.
  expectPixel(p, 40, 165, {255, 0, 0});
  expectPixel(p, 40, 138, {0, 0, 0});
  // Nothing right of the texts.
  expectPixel(p, 600, 30, {0, 0, 0});
  int lit = 0;
  for (int y = 20; y < 50; ++y)
    for (int x = 20; x < 200; ++x) lit += p.at(x, y)[0] > 128;
  EXPECT_GT(lit, 50);
}

TEST_F(SpriteGolden, TextSizeFollowsTheScreenScaleButMeasuresInVirtualPixels) {
  VantorGfx::Font font("", 24, 0, 0);
  int queuedSize = 0;
  spriteFrame(1920, 1080, [&] {
    SpriteBatch sb;
    sb.drawText(font, "Orvel", 0, 0, 1, 1, 1, 1, 1, 0);
    queuedSize = SpriteBatch::drawCalls.back().style.fontSize;
  });
  EXPECT_EQ(queuedSize, 48);
  VantorMath::Vector2 at24 = font.measureString("Orvel");
  VantorGfx::Font font48("", 48, 0, 0);
  VantorMath::Vector2 at48 = font48.measureString("Orvel");
  EXPECT_GT(at24.x, 0);
  EXPECT_NEAR(at48.x, 2 * at24.x, 2.0f);
  EXPECT_NEAR(at48.y, 2 * at24.y, 2.0f);
}

void letterboxScene() {
  SpriteBatch sb;
  sb.drawRect(0, 0, 960, 540, 0, 1, 1, 1, 1, 1, 0);
  sb.drawRect(10, 10, 940, 520, 0, 0, 0, 0.5f, 1, 1, 0);
  // Reaching 100 virtual pixels into every margin: the bars cover it.
  sb.drawRect(-100, 250, 1160, 40, 0, 1, 1, 0, 1, 1, 0);
  sb.drawRect(460, -100, 40, 740, 0, 1, 0, 1, 1, 1, 0);
}

TEST_F(SpriteGolden, LetterboxAtTheVirtualSize) {
  Picture p = spriteFrame(960, 540, letterboxScene);
  testing_support::expectGolden(p.px, p.w, p.h, "tests/binding/golden/letterbox_960x540.png");
  expectPixel(p, 5, 5, {255, 255, 255});
  expectPixel(p, 100, 100, {0, 0, 128});
  expectPixel(p, 2, 270, {255, 255, 0});
  expectPixel(p, 480, 2, {255, 0, 255});
}

TEST_F(SpriteGolden, LetterboxOnAWideScreen) {
  Picture p = spriteFrame(2400, 1080, letterboxScene);
  ASSERT_EQ(p.w, 2400);
  testing_support::expectGolden(p.px, p.w, p.h, "tests/binding/golden/letterbox_2400x1080.png");
  // Bars over x 0..239 and 2160..2399; the content at scale 2 between them.
  expectPixel(p, 100, 540, {0, 0, 0});
  expectPixel(p, 239, 540, {0, 0, 0});
  expectPixel(p, 2300, 540, {0, 0, 0});
  expectPixel(p, 2160, 540, {0, 0, 0});
  expectPixel(p, 245, 100, {255, 255, 255});
  expectPixel(p, 250, 540, {255, 255, 0});
  expectPixel(p, 1200, 5, {255, 0, 255});
  host::SceneObject* cam = host::SceneManager::instance().findWithTag("MainCamera");
  auto* c = cam->getComponent<host::CameraComponent>();
  EXPECT_NEAR(c->viewportX, 0.1f, 1e-6f);
  EXPECT_NEAR(c->viewportWidth, 0.8f, 1e-6f);
  EXPECT_NEAR(c->viewportHeight, 1.0f, 1e-6f);
}

TEST_F(SpriteGolden, LetterboxOnATallScreen) {
  Picture p = spriteFrame(1024, 768, letterboxScene);
  ASSERT_EQ(p.h, 768);
  testing_support::expectGolden(p.px, p.w, p.h, "tests/binding/golden/letterbox_1024x768.png");
  // Bars over y 0..95 and 672..767.
  expectPixel(p, 500, 50, {0, 0, 0});
  expectPixel(p, 500, 95, {0, 0, 0});
  expectPixel(p, 500, 700, {0, 0, 0});
  expectPixel(p, 5, 100, {255, 255, 255});
  expectPixel(p, 100, 200, {0, 0, 128});
  expectPixel(p, 500, 97, {255, 0, 255});
  host::SceneObject* cam = host::SceneManager::instance().findWithTag("MainCamera");
  auto* c = cam->getComponent<host::CameraComponent>();
  EXPECT_NEAR(c->viewportY, 0.125f, 1e-6f);
  EXPECT_NEAR(c->viewportHeight, 0.75f, 1e-6f);
}

}  // namespace
