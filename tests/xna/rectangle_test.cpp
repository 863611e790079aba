/*
 * Checks the integer rectangle's edges, containment, overlap and in-place edits against values
 * worked out by hand. Each test builds its own rectangles and leaves nothing behind for the next.
 * Together they fix a half-open rule: the left and top edges belong to the rectangle, the right
 * and bottom edges do not.
 */
#include "xna/rectangle.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using xna::Point;
using xna::Rectangle;

TEST(XnaRectangle, EdgesAndCentre) {
  Rectangle r(10, 20, 30, 41);
  EXPECT_EQ(r.Left(), 10);
  EXPECT_EQ(r.Top(), 20);
  EXPECT_EQ(r.Right(), 40);
  EXPECT_EQ(r.Bottom(), 61);
  // The odd height shows the rounding: 20 + 41 / 2 is 40, the half being dropped.
  EXPECT_EQ(r.Center(), Point(25, 40));
  EXPECT_EQ(r.Location(), Point(10, 20));
  EXPECT_TRUE(Rectangle::Empty.IsEmpty());
  EXPECT_FALSE(r.IsEmpty());
}

TEST(XnaRectangle, ContainsIncludesTopLeftButNotRightOrBottom) {
  Rectangle r(10, 20, 30, 40);
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{10, 20, true}, {39, 59, true}, {40, 20, false}, {10, 60, false}, {9, 20, false}, {10, 19, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(r.Contains(Point(c.x, c.y)), c.inside) << c.x << "," << c.y;
  }
  EXPECT_TRUE(r.Contains(r));
  EXPECT_TRUE(r.Contains(Rectangle(20, 30, 20, 30)));
  // Same size moved by one: its right edge is 41 against 40 and its bottom 61 against 60.
  EXPECT_FALSE(r.Contains(Rectangle(11, 21, 30, 40)));
}

TEST(XnaRectangle, IntersectsNeedsAnOverlapNotATouch) {
  Rectangle r(10, 20, 30, 40);
  EXPECT_FALSE(r.Intersects(Rectangle(40, 20, 10, 10)));  // touches the right edge
  EXPECT_FALSE(r.Intersects(Rectangle(10, 0, 10, 20)));   // touches the top edge
  EXPECT_TRUE(r.Intersects(Rectangle(39, 59, 5, 5)));
  EXPECT_TRUE(r.Intersects(Rectangle(0, 0, 100, 100)));
  EXPECT_EQ(Rectangle::Intersect({0, 0, 10, 10}, {5, 5, 10, 10}), Rectangle(5, 5, 5, 5));
  EXPECT_EQ(Rectangle::Intersect({0, 0, 10, 10}, {10, 0, 10, 10}), Rectangle::Empty);
}

TEST(XnaRectangle, OffsetInflateUnion) {
  Rectangle r(10, 20, 30, 40);
  r.Offset(5, -5);
  EXPECT_EQ(r, Rectangle(15, 15, 30, 40));
  r.Offset(Point(-5, 5));
  // Inflate moves both sides, so the width grows by twice the amount: x is 10 - 2 = 8, width 30 +
  // 4 = 34.
  r.Inflate(2, 3);
  EXPECT_EQ(r, Rectangle(8, 17, 34, 46));
  r.Inflate(-2, -3);
  EXPECT_EQ(r, Rectangle(10, 20, 30, 40));
  EXPECT_EQ(Rectangle::Union({0, 0, 10, 10}, {20, 5, 5, 20}), Rectangle(0, 0, 25, 25));
}

TEST(XnaRectangle, EdgesNearTheIntLimitDoNotOverflow) {
  Rectangle r(INT_MAX - 5, 0, 10, 10);
  // The right edge would be INT_MAX + 5; computed in int it would overflow, and this point could
  // be reported as outside.
  EXPECT_TRUE(r.Contains(INT_MAX, 0));
  EXPECT_TRUE(r.Intersects(Rectangle(INT_MAX - 1, 5, 1, 1)));
  EXPECT_FALSE(Rectangle(INT_MIN, INT_MIN, 1, 1).Intersects(Rectangle(INT_MAX, INT_MAX, INT_MAX, INT_MAX)));
}

}  // namespace
