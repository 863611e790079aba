/*
 * Draws through GuiPainter into the window's framebuffer and checks single pixels of the result.
 * Each test hands a drawing function to paint, which clears to black, brackets the calls with
 * begin and end, and reads the frame back as a Picture. Screen positions have y down, while
 * texture rows and source rectangles count from the bottom, so the samples also prove the flip
 * between the two.
 */
#include "host/gui_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/gl.h"
#include "support/test_runtime.h"

namespace {

using host::GuiColor;
using host::GuiPainter;
using host::GuiRect;
using host::Rgba8;

// Four bytes a pixel, top row first. There is no bounds check in at, so x and y must lie inside w
// and h.
struct Picture {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  Rgba8 at(int x, int y) const {  // y down
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Allows a rounding step of 1 per channel. Alpha is not compared, so the fourth number of an
// expected colour has no effect. The int casts make a failure print numbers instead of characters.
void near(const Rgba8& got, const Rgba8& want) {
  EXPECT_LE(std::abs(got.r - want.r), 1) << int(got.r) << " vs " << int(want.r);
  EXPECT_LE(std::abs(got.g - want.g), 1) << int(got.g) << " vs " << int(want.g);
  EXPECT_LE(std::abs(got.b - want.b), 1) << int(got.b) << " vs " << int(want.b);
}

template <typename F>
Picture paint(F&& draw) {
  host::Runtime& rt = testing_support::testRuntime();
  auto& g = host::gl();
  g.BindFramebuffer(GL_FRAMEBUFFER, 0);
  g.ClearColor(0, 0, 0, 1);
  g.Clear(GL_COLOR_BUFFER_BIT);
  GuiPainter& p = GuiPainter::instance();
  p.begin(rt.windowWidth(), rt.windowHeight());
  draw(p);
  p.end();
  Picture pic;
  // The call also fills in the picture's width and height, which at needs to find a row.
  pic.rgba = rt.readPixels(pic.w, pic.h);
  return pic;
}

TEST(GuiPainter, TexturesKeepTheirRowsSourceRectanglesAndColours) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  // Four different colours make a flip or mirror visible, and point filtering keeps each texel a
  // hard 20 x 20 block when drawn at 40 x 40.
  host::Texture quads(2, 2);
  quads.setFilter(host::TextureFilter::Point);
  const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  quads.setPixel(0, 0, red);    // bottom left
  quads.setPixel(1, 0, green);  // bottom right
  quads.setPixel(0, 1, blue);   // top left
  quads.setPixel(1, 1, white);  // top right
  host::Texture plain(1, 1);
  plain.setPixel(0, 0, white);
  host::Texture halfWhite(1, 1);
  halfWhite.setPixel(0, 0, {255, 255, 255, 128});

  Picture pic = paint([&](GuiPainter& p) {
    p.drawTexture({100, 100, 40, 40}, quads, {0, 0, 1, 1}, {});
    p.drawTexture({200, 100, 20, 20}, quads, {0.5f, 0, 0.5f, 0.5f}, {});  // the bottom-right texel only
    p.drawTexture({300, 100, 20, 20}, plain, {0, 0, 1, 1}, {0.5f, 0.25f, 0, 0.5f});
    p.drawTexture({350, 100, 20, 20}, halfWhite, {0, 0, 1, 1}, {1, 0.5f, 0, 1});
    // The pivot is the centre of the next rectangle: 400 + 40 / 2 and 200 + 10 / 2.
    p.rotateAroundPivot(90, 420, 205);
    p.drawTexture({400, 200, 40, 10}, plain, {0, 0, 1, 1}, {});
    p.resetMatrix();
    p.drawTexture({500, 200, 40, 10}, plain, {0, 0, 1, 1}, {});
  });
  // The top of the picture shows the texture's top row.
  near(pic.at(110, 110), blue);
  near(pic.at(130, 110), white);
  near(pic.at(110, 130), red);
  near(pic.at(130, 130), green);
  near(pic.at(99, 110), {0, 0, 0, 255});
  near(pic.at(140, 110), {0, 0, 0, 255});
  near(pic.at(205, 105), green);
  near(pic.at(219, 119), green);
  // The call colour is taken as premultiplied: white times (0.5, 0.25, 0, 0.5) over black
  // is (127.5, 63.75, 0).
  near(pic.at(310, 110), {128, 64, 0, 255});
  // A straight-alpha texel is premultiplied first: (1, 1, 1) x 128/255 x (1, 0.5, 0) = (128, 64, 0).
  near(pic.at(360, 110), {128, 64, 0, 255});
  // Turned a quarter about its centre (420, 205): now 10 wide and 40 tall.
  near(pic.at(420, 188), white);
  // The turned bar covers x 415 to 425 and y 185 to 225. The samples at x 405 and 435 would be
  // white had it not turned.
  near(pic.at(420, 222), white);
  near(pic.at(405, 205), {0, 0, 0, 255});
  near(pic.at(435, 205), {0, 0, 0, 255});
  // The matrix reset leaves the next one upright.
  near(pic.at(505, 205), white);
  // With the rotation still on, this bar would land in the column around x 420 and leave (505,
  // 205) black.
  near(pic.at(520, 195), {0, 0, 0, 255});
}

TEST(GuiPainter, LabelsDrawHeldGlyphsBelowTheTopOfTheirBox) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  auto font = host::Font::load("/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf");
  ASSERT_NE(font, nullptr);
  // The glyph must be requested before it can be looked up. A solid square is sure to cover its
  // own middle, which is sampled below.
  font->requestCharacters("\xE2\x96\xA0", 40, host::FontStyle::Normal);  // U+25A0 black square
  const host::Glyph* sq = font->glyph(0x25A0, 40, host::FontStyle::Normal);
  ASSERT_NE(sq, nullptr);
  Picture pic = paint([&](GuiPainter& p) {
    p.drawLabel({100, 100, 1000, 1000}, "\xE2\x96\xA0", *font, 40, host::FontStyle::Normal, {1, 1, 0, 1});
  });
  // The baseline lies one ascender below the top of the box, and the glyph's top lies bearingY
  // above the baseline.
  float top = std::round(100 + font->ascender(40)) - sq->bearingY;
  int cx = 100 + sq->bearingX + sq->width / 2;
  int cy = static_cast<int>(top) + sq->height / 2;
  near(pic.at(cx, cy), {255, 255, 0, 255});
  // Sampling two pixels above the glyph leaves room for a soft edge or rounding.
  near(pic.at(cx, static_cast<int>(top) - 2), {0, 0, 0, 255});
  near(pic.at(99, cy), {0, 0, 0, 255});
}

}  // namespace
