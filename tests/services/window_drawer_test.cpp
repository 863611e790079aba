// Window frames and gauges as pieces of the sprite queue. The frame image is 64 x 64 with
// 16-pixel edges, so its middle is 32 x 32; every expected piece is worked out by hand from
// the nine-slice and tiling tables.
#include "services/window_drawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "data/window.h"
#include "drawer_fixture.h"
#include "services/gauge_drawer.h"

namespace {

using drawer_test::Piece;
using Orvel::Common::Rom::Window;
using Orvel::Engine::GaugeDrawer;
using Orvel::Engine::Graphics;
using Orvel::Engine::WindowDrawer;
using Pieces = std::vector<Piece>;

Window frameRecord(Window::FillType fill, int left = 16, int right = 16, int top = 16, int bottom = 16) {
  Window w;
  w.fillType = fill;
  w.left = left, w.right = right, w.top = top, w.bottom = bottom;
  return w;
}

class WindowDrawerTest : public drawer_test::DrawerTest {
 protected:
  void SetUp() override {
    DrawerTest::SetUp();
    frame = Graphics::LoadImage("res/frame.png");
    ASSERT_EQ(Graphics::GetImageWidth(frame), 64);
  }
  static Pieces framePieces() { return pieces(64, 64); }
  int frame = 0;
  Window stretch = frameRecord(Window::FillType::FILL_STREATCH);
  Window repeat = frameRecord(Window::FillType::FILL_REPEAT);
};

TEST_F(WindowDrawerTest, NarrowWindowsSplitTheirWidthBetweenTheEdges) {
  WindowDrawer d(&stretch, frame);
  // 20 wide: L = R = 10, the centre column 0 wide.
  d.Draw(xna::Vector2(10.8f, 20.2f), xna::Vector2(20, 100));
  EXPECT_EQ(framePieces(), (Pieces{
                               {10, 20, 10, 16, 0, 0, 10, 16},     // top-left
                               {20, 20, 10, 16, 54, 0, 10, 16},    // top-right
                               {10, 104, 10, 16, 0, 48, 10, 16},   // bottom-left
                               {20, 104, 10, 16, 54, 48, 10, 16},  // bottom-right
                               {20, 20, 0, 16, 10, 0, 44, 16},     // top edge
                               {10, 36, 10, 68, 0, 16, 10, 32},    // left edge
                               {20, 104, 0, 16, 10, 48, 44, 16},   // bottom edge
                               {20, 36, 10, 68, 54, 16, 10, 32},   // right edge
                               {20, 36, 0, 68, 10, 16, 44, 32},    // centre
                           }));
  clear();
  // 33 wide: the edges keep 16 and the centre is 1 pixel wide; 25 high: T = 12, B = 13.
  d.Draw(xna::Vector2(0, 0), xna::Vector2(33, 25));
  EXPECT_EQ(framePieces(), (Pieces{
                               {0, 0, 16, 12, 0, 0, 16, 12},
                               {17, 0, 16, 12, 48, 0, 16, 12},
                               {0, 12, 16, 13, 0, 51, 16, 13},
                               {17, 12, 16, 13, 48, 51, 16, 13},
                               {16, 0, 1, 12, 16, 0, 32, 12},
                               {0, 12, 16, 0, 0, 12, 16, 39},
                               {16, 12, 1, 13, 16, 51, 32, 13},
                               {17, 12, 16, 0, 48, 12, 16, 39},
                               {16, 12, 1, 0, 16, 12, 32, 39},
                           }));
}

TEST_F(WindowDrawerTest, ANegativeSizeMirrorsEachPieceInItsOwnPlace) {
  WindowDrawer d(&stretch, frame);
  d.Draw(xna::Vector2(10, 20), xna::Vector2(-200, 100));
  // The usual places of a 200 x 100 window, each source flipped left to right.
  EXPECT_EQ(framePieces(), (Pieces{
                               {10, 20, 16, 16, 16, 0, -16, 16},
                               {194, 20, 16, 16, 64, 0, -16, 16},
                               {10, 104, 16, 16, 16, 48, -16, 16},
                               {194, 104, 16, 16, 64, 48, -16, 16},
                               {26, 20, 168, 16, 48, 0, -32, 16},
                               {10, 36, 16, 68, 16, 16, -16, 32},
                               {26, 104, 168, 16, 48, 48, -32, 16},
                               {194, 36, 16, 68, 64, 16, -16, 32},
                               {26, 36, 168, 68, 48, 16, -32, 32},
                           }));
  clear();
  d.Draw(xna::Vector2(0, 0), xna::Vector2(100, -50));
  const Pieces up = framePieces();
  ASSERT_EQ(up.size(), 9u);
  EXPECT_EQ(up[0], (Piece{0, 0, 16, 16, 0, 16, 16, -16}));     // top-left, flipped top to bottom
  EXPECT_EQ(up[3], (Piece{84, 34, 16, 16, 48, 64, 16, -16}));  // bottom-right in its place
}

TEST_F(WindowDrawerTest, EdgeScaleThickensTheEdgesWithinTheSameWindow) {
  WindowDrawer d(&stretch, frame);
  d.Draw(xna::Vector2(10, 20), xna::Vector2(200, 100), xna::Vector2(2, 2), xna::Color(255, 0, 0, 128));
  EXPECT_EQ(framePieces(), (Pieces{
                               {10, 20, 32, 32, 0, 0, 16, 16},
                               {178, 20, 32, 32, 48, 0, 16, 16},
                               {10, 88, 32, 32, 0, 48, 16, 16},
                               {178, 88, 32, 32, 48, 48, 16, 16},
                               {42, 20, 136, 32, 16, 0, 32, 16},
                               {10, 52, 32, 36, 0, 16, 16, 32},
                               {42, 88, 136, 32, 16, 48, 32, 16},
                               {178, 52, 32, 36, 48, 16, 16, 32},
                               {42, 52, 136, 36, 16, 16, 32, 32},
                           }));
  for (const auto& c : calls()) {
    EXPECT_FLOAT_EQ(c.col.r, 1);
    EXPECT_FLOAT_EQ(c.col.g, 0);
    EXPECT_NEAR(c.col.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(c.zOrder, 1);
  }
}

TEST_F(WindowDrawerTest, TiledFillRepeatsTheMiddleInColumnsOf32_32And6) {
  WindowDrawer d(&repeat, frame);
  // Inner width 102 - 32 = 70, inner height 64 - 32 = 32; the edge scale is ignored by the tiles.
  d.Draw(xna::Vector2(10, 20), xna::Vector2(102, 64), xna::Vector2(2, 1), xna::Color::White);
  EXPECT_EQ(framePieces(), (Pieces{
                               {10, 20, 32, 16, 0, 0, 16, 16},  // corners, scaled
                               {80, 20, 32, 16, 48, 0, 16, 16},
                               {10, 68, 32, 16, 0, 48, 16, 16},
                               {80, 68, 32, 16, 48, 48, 16, 16},
                               {26, 20, 32, 16, 16, 0, 32, 16},  // column 0: top, bottom
                               {26, 68, 32, 16, 16, 48, 32, 16},
                               {10, 36, 16, 32, 0, 16, 16, 32},  // sides with the first column
                               {96, 36, 16, 32, 48, 16, 16, 32},
                               {26, 36, 32, 32, 16, 16, 32, 32},  // centre
                               {58, 20, 32, 16, 16, 0, 32, 16},   // column 32
                               {58, 68, 32, 16, 16, 48, 32, 16},
                               {58, 36, 32, 32, 16, 16, 32, 32},
                               {90, 20, 6, 16, 16, 0, 6, 16},  // column 64, 6 wide
                               {90, 68, 6, 16, 16, 48, 6, 16},
                               {90, 36, 6, 32, 16, 16, 6, 32},
                           }));
  clear();
  // Two rows (32 and 16 high): the side edges once per row, in the first column only.
  d.Draw(xna::Vector2(0, 0), xna::Vector2(102, 80));
  const Pieces p = framePieces();
  ASSERT_EQ(p.size(), 4u + 8 + 4 + 4);
  EXPECT_EQ(p[6], (Piece{0, 16, 16, 32, 0, 16, 16, 32}));
  EXPECT_EQ(p[9], (Piece{0, 48, 16, 16, 0, 16, 16, 16}));
  EXPECT_EQ(p[10], (Piece{86, 48, 16, 16, 48, 16, 16, 16}));
  EXPECT_EQ(p[11], (Piece{16, 48, 32, 16, 16, 16, 32, 16}));
}

TEST_F(WindowDrawerTest, TiledFillWithoutAMiddleOrAnInsideStillEnds) {
  // No inside (inner width 0): the corners only.
  WindowDrawer d(&repeat, frame);
  d.Draw(xna::Vector2(0, 0), xna::Vector2(32, 100));
  EXPECT_EQ(calls().size(), 4u);
  clear();
  // A frame image with no middle column: corners and the side edges, no tiles.
  Window noColumn = frameRecord(Window::FillType::FILL_REPEAT, 32, 32, 16, 16);
  WindowDrawer(&noColumn, frame).Draw(xna::Vector2(0, 0), xna::Vector2(100, 64));
  Pieces p = framePieces();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[4], (Piece{0, 16, 32, 32, 0, 16, 32, 32}));
  EXPECT_EQ(p[5], (Piece{68, 16, 32, 32, 32, 16, 32, 32}));
  clear();
  // No middle row: corners and the top and bottom edges in columns of 32, 32 and 6.
  Window noRow = frameRecord(Window::FillType::FILL_REPEAT, 16, 16, 32, 32);
  WindowDrawer(&noRow, frame).Draw(xna::Vector2(0, 0), xna::Vector2(102, 100));
  p = framePieces();
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(p[8], (Piece{80, 0, 6, 32, 16, 0, 6, 32}));
  EXPECT_EQ(p[9], (Piece{80, 68, 6, 32, 16, 32, 6, 32}));
  clear();
  // An empty middle both ways.
  Window none = frameRecord(Window::FillType::FILL_REPEAT, 32, 32, 32, 32);
  WindowDrawer(&none, frame).Draw(xna::Vector2(0, 0), xna::Vector2(100, 100));
  EXPECT_EQ(calls().size(), 4u);
}

TEST_F(WindowDrawerTest, WithoutARecordOrAnImageNothingIsDrawn) {
  WindowDrawer bare(nullptr, frame);
  bare.Draw(xna::Vector2(0, 0), xna::Vector2(100, 100));
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(bare.paddingLeft() + bare.paddingRight() + bare.paddingTop() + bare.paddingBottom(), 0);
  Window margins = frameRecord(Window::FillType::FILL_STREATCH, 1, 2, 3, 4);
  WindowDrawer d(&margins, frame);
  EXPECT_EQ(d.paddingLeft(), 1);
  EXPECT_EQ(d.paddingRight(), 2);
  EXPECT_EQ(d.paddingTop(), 3);
  EXPECT_EQ(d.paddingBottom(), 4);
  EXPECT_EQ(d.WindowResource(), &margins);
  EXPECT_EQ(d.WindowImageID(), frame);
  // An image that is not loaded: its pieces reach the facade, which skips them.
  WindowDrawer(&stretch, 99).Draw(xna::Vector2(0, 0), xna::Vector2(100, 100));
  WindowDrawer(&repeat, 99).Draw(xna::Vector2(0, 0), xna::Vector2(100, 100));
  // Another fill type: the corners only.
  Window odd = frameRecord(static_cast<Window::FillType>(5));
  WindowDrawer(&odd, frame).Draw(xna::Vector2(0, 0), xna::Vector2(100, 100));
  EXPECT_EQ(calls().size(), 4u);
  clear();
  // Sizes far past the screen are laid out without overflowing.
  d.Draw(xna::Vector2(2e9f, -2e9f), xna::Vector2(3e9f, 1e30f));
  EXPECT_EQ(calls().size(), 9u);
  clear();
  // At a point: the whole image, unscaled.
  d.Draw(xna::Vector2(5.9f, 6.1f));
  EXPECT_EQ(framePieces(), (Pieces{{5, 6, 64, 64, 0, 0, 64, 64}}));
  EXPECT_EQ(calls()[0].zOrder, 1);
}

// ---------------------------------------------------------------- gauges

class GaugeDrawerTest : public WindowDrawerTest {
 protected:
  void SetUp() override {
    WindowDrawerTest::SetUp();
    fill = Graphics::LoadImage("res/fill.png");
    full = Graphics::LoadImage("res/full.png");
    edges = frameRecord(Window::FillType::FILL_STREATCH, 2, 2, 2, 2);
  }
  // The queued pieces of one image, and the box they cover.
  struct Drawn {
    int pieces = 0;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    xna::Color color;
  };
  Drawn drawn(int image) const {
    Drawn d;
    for (const auto& c : calls()) {
      if (c.tex != textureOf(image)) continue;
      ++d.pieces;
      d.x0 = std::min(d.x0, static_cast<int>(c.dest.x));
      d.y0 = std::min(d.y0, static_cast<int>(c.dest.y));
      d.x1 = std::max(d.x1, static_cast<int>(c.dest.x + c.dest.width));
      d.y1 = std::max(d.y1, static_cast<int>(c.dest.y + c.dest.height));
      d.color = xna::Color(c.col.r, c.col.g, c.col.b, c.col.a);
    }
    return d;
  }
  int fill = 0, full = 0;
  Window edges;
};

TEST_F(GaugeDrawerTest, TheFullFrameFillsFromOnePointZeroInThePlainFormOnly) {
  WindowDrawer base(&edges, frame), normal(&edges, fill), max(&edges, full);
  GaugeDrawer g(&base, &normal, &max);
  using O = GaugeDrawer::GaugeOrientetion;
  struct Row {
    const char* name;
    float parcent;
    bool coloured;
    int expectedImage;
  };
  const std::vector<Row> rows = {
      {"plain at 1.0: the full frame", 1.0f, false, full},
      {"plain at 1.5: the full frame", 1.5f, false, full},
      {"plain at 0.999: the normal fill", 0.999f, false, fill},
      {"coloured at 1.0: still the normal fill", 1.0f, true, fill},
  };
  for (const Row& row : rows) {
    clear();
    if (row.coloured)
      g.Draw(xna::Vector2(10, 20), xna::Vector2(200, 10), row.parcent, O::HorizonalRightToLeft, xna::Color(0, 255, 0));
    else
      g.Draw(xna::Vector2(10, 20), xna::Vector2(200, 10), row.parcent, O::HorizonalRightToLeft);
    ASSERT_EQ(calls().size(), 18u) << row.name;
    EXPECT_EQ(drawn(frame).pieces, 9) << row.name;
    EXPECT_EQ(calls()[0].tex, textureOf(frame)) << row.name;  // the background first
    EXPECT_EQ(drawn(row.expectedImage).pieces, 9) << row.name;
    EXPECT_EQ(drawn(frame).color, xna::Color::White) << row.name;
    EXPECT_EQ(drawn(row.expectedImage).color, row.coloured ? xna::Color(0, 255, 0) : xna::Color::White) << row.name;
  }
}

TEST_F(GaugeDrawerTest, EveryOrientationGrowsFromTheTopLeftCorner) {
  WindowDrawer base(&edges, frame), normal(&edges, fill), max(&edges, full);
  GaugeDrawer g(&base, &normal, &max);
  using O = GaugeDrawer::GaugeOrientetion;
  struct Row {
    const char* name;
    O orientation;
    xna::Vector2 size;
    int x1, y1;  // the fill's far corner; it always starts at (10, 20)
  };
  const std::vector<Row> rows = {
      {"left to right", O::HorizonalLeftToRight, {200, 10}, 60, 30},
      {"right to left fills from the left as well", O::HorizonalRightToLeft, {200, 10}, 60, 30},
      {"up to down", O::VerticalUpToDown, {10, 200}, 20, 70},
      {"down to up fills from the top as well", O::VerticalDownToUp, {10, 200}, 20, 70},
      {"another value: the whole size", static_cast<O>(9), {200, 10}, 210, 30},
  };
  for (const Row& row : rows) {
    clear();
    g.Draw(xna::Vector2(10, 20), row.size, 0.25f, row.orientation);
    Drawn d = drawn(fill);
    EXPECT_EQ(d.pieces, 9) << row.name;
    EXPECT_EQ(d.x0, 10) << row.name;
    EXPECT_EQ(d.y0, 20) << row.name;
    EXPECT_EQ(d.x1, row.x1) << row.name;
    EXPECT_EQ(d.y1, row.y1) << row.name;
  }
  // The fraction is not clamped: a negative one mirrors the fill.
  clear();
  g.Draw(xna::Vector2(10, 20), xna::Vector2(200, 10), -0.25f, O::HorizonalLeftToRight);
  EXPECT_EQ(drawn(fill).x1, 60);
  EXPECT_EQ(pieces(48, 48)[9].sw, -2);
}

}  // namespace
