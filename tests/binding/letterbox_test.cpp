/*
 * Checks how a 960 x 540 virtual screen is fitted into a window of another shape. One table
 * follows a window size to the content size, scale, margins and camera rectangle; the other sends
 * virtual rectangles through the mapping to pixel edges. Both go through expandDestRect, which
 * leaves the margins in static members of SpriteBatch, so these describe the latest call.
 */
#include <gtest/gtest.h>

#include "binding/sprite_batch.h"

namespace {

using VantorGfx::SpriteBatch;

struct LetterboxCase {
  const char* name;
  int w, h;
  float contentW, contentH, scale, offsetX, offsetY;
  SpriteBatch::Rect camera;
};

TEST(Letterbox, ContentAreaScaleOffsetsAndCameraRectangle) {
  const LetterboxCase cases[] = {
      {"exactly 16:9 at the virtual size", 960, 540, 960, 540, 1, 0, 0, {0, 0, 1, 1}},
      {"16:9 at twice the size", 1920, 1080, 1920, 1080, 2, 0, 0, {0, 0, 1, 1}},
      {"wider than 16:9: bars left and right", 2400, 1080, 1920, 1080, 2, 240, 0, {0.1f, 0, 0.8f, 1}},
      {"taller than 16:9: bars top and bottom", 1024, 768, 1024, 576, 1024.0f / 960, 0, 96, {0, 0.125f, 1, 0.75f}},
      {"odd margin truncates", 961, 600, 961, 540.5625f, 961.0f / 960, 0, 29, {0, 0.04953125f, 1, 0.9009375f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(SpriteBatch::calcContentWidth(c.w, c.h), c.contentW);
    EXPECT_FLOAT_EQ(SpriteBatch::calcContentHeight(c.w, c.h), c.contentH);
    EXPECT_FLOAT_EQ(SpriteBatch::calcScale(c.w, c.h), c.scale);
    // The rectangle does not matter here: the call is made to set offsetX and offsetY for this
    // window. For 961 x 600 the margin (600 - 540.5625) / 2 = 29.71875 becomes 29.
    SpriteBatch::expandDestRect({0, 0, 0, 0}, c.w, c.h);
    EXPECT_FLOAT_EQ(SpriteBatch::offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(SpriteBatch::offsetY, c.offsetY);
    // The camera rectangle is a fraction of the window and keeps the whole margin: 29.71875 / 600
    // = 0.04953125.
    SpriteBatch::Rect cam = SpriteBatch::cameraViewport(c.w, c.h);
    EXPECT_NEAR(cam.x, c.camera.x, 1e-6f);
    EXPECT_NEAR(cam.y, c.camera.y, 1e-6f);
    EXPECT_NEAR(cam.width, c.camera.width, 1e-6f);
    EXPECT_NEAR(cam.height, c.camera.height, 1e-6f);
  }
}

struct ExpandCase {
  const char* name;
  int w, h;
  SpriteBatch::Rect dest;
  SpriteBatch::ScreenRect want;
};

TEST(Letterbox, ExpandDestRectTruncatesEachEdge) {
  const ExpandCase cases[] = {
      {"unit square on 1024 x 768", 1024, 768, {1, 1, 1, 1}, {1, 97, 2, 98}},
      {"edges truncated separately", 1024, 768, {0.5f, 0, 3, 3}, {0, 96, 3, 99}},
      {"virtual size is the identity", 960, 540, {10, 20, 30, 40}, {10, 20, 40, 60}},
      {"wide screen shifts by the margin", 2400, 1080, {10, 20, 100, 50}, {260, 40, 460, 140}},
      {"negative positions truncate toward zero", 1024, 768, {-1, -100, 2, 2}, {-1, -10, 1, -8}},
      {"the left bar", 2400, 1080, {-256, 0, 256, 540}, {-272, 0, 240, 1080}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Truncation is toward zero: y = -100 on 1024 x 768 gives -106.67 + 96 = -10.67, so -10, where
    // rounding down would give -11.
    SpriteBatch::ScreenRect r = SpriteBatch::expandDestRect(c.dest, c.w, c.h);
    EXPECT_EQ(r.x0, c.want.x0);
    EXPECT_EQ(r.y0, c.want.y0);
    EXPECT_EQ(r.x1, c.want.x1);
    EXPECT_EQ(r.y1, c.want.y1);
  }
}

}  // namespace
