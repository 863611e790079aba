// The text drawer: where each form puts its text (read from the sprite queue), and how
// text is fitted to a width. Widths are worked out by hand from 12-pixel Latin letters and
// 24-pixel kana of the game font at scale 1.
#include "services/text_drawer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drawer_fixture.h"

namespace {

using drawer_test::Call;
using Orvel::Engine::TextDrawer;
using H = TextDrawer::HorizontalAlignment;
using V = TextDrawer::VerticalAlignment;

// 48 pixels wide at scale 1; at this scale 37.6.
constexpr float kScale376 = 37.6f / 48.0f;

// Gives the tests a drawer on top of the base fixture's sprite queue and first proves the glyph
// widths that the expected positions are built from.
class TextDrawerTest : public drawer_test::DrawerTest {
 protected:
  // The base set-up runs first because measuring depends on it. A failed ASSERT here stops the
  // test body from running, so a changed font shows up as one clear failure instead of many wrong
  // positions.
  void SetUp() override {
    DrawerTest::SetUp();
    // The premise of every expected number here.
    ASSERT_FLOAT_EQ(drawer.MeasureString("ABCD").X, 48);
    ASSERT_FLOAT_EQ(drawer.MeasureString("...").X, 36);
    ASSERT_FLOAT_EQ(drawer.MeasureString("\xE3\x81\x82").X, 24);  // あ
    // The line height has no hand-worked value, so it is measured, and the vertical expectations
    // are derived from it.
    lineHeight = drawer.MeasureString("ABCD").Y;
    ASSERT_GT(lineHeight, 0);
  }
  // The text entry of the queue (an outlined text queues its outline first).
  static const Call& textCall() {
    // The text goes in after its outline passes, so the last entry is the text itself.
    EXPECT_FALSE(calls().empty());
    return calls().back();
  }
  TextDrawer drawer{0};
  float lineHeight = 0;
};

// Forms with a width or height align inside the box that starts at the position; forms without one
// align around the position itself. The outlined forms truncate the text size to whole pixels
// before aligning, while the plain forms calculate in floats and truncate only the final position.
TEST_F(TextDrawerTest, AlignedFormsPlaceTheTextByTheirOffsets) {
  const xna::Color white = xna::Color::White;
  const xna::Vector2 at(100, 200);
  struct Row {
    const char* name;
    std::function<void(TextDrawer&)> draw;
    float x, y;
  };
  // The scaled height is cut to a whole number just as the width is, where 37.6 becomes 37.
  // Centring then halves it as an integer, so 37 / 2 gives 18.
  const float th = static_cast<float>(static_cast<int>(lineHeight * kScale376));
  const std::vector<Row> rows = {
      {"right in a width of 100: 100 - 37",
       [&](TextDrawer& d) { d.DrawString("ABCD", at, 100, H::Right, white, kScale376); }, 163, 200},
      {"centre in a width of 100: 50 - 18",
       [&](TextDrawer& d) { d.DrawString("ABCD", at, 100, H::Center, white, kScale376); }, 132, 200},
      {"left in a width", [&](TextDrawer& d) { d.DrawString("ABCD", at, 100, H::Left, white, kScale376); }, 100, 200},
      {"an unknown alignment counts as left",
       [&](TextDrawer& d) { d.DrawString("ABCD", at, 100, static_cast<H>(7), white, kScale376); }, 100, 200},
      {"bottom in a height of 100", [&](TextDrawer& d) { d.DrawString("ABCD", at, 100, V::Bottom, white, kScale376); },
       100, 200 + 100 - th},
      {"centre in a height of 100", [&](TextDrawer& d) { d.DrawString("ABCD", at, 100, V::Center, white, kScale376); },
       100, 200 + 50 - static_cast<float>(static_cast<int>(th) / 2)},
      {"area 100.9 x 40: the width truncated to 100 first",
       [&](TextDrawer& d) { d.DrawString("ABCD", at, xna::Vector2(100.9f, 40), H::Right, V::Top, white, kScale376); },
       163, 200},
      {"plain area form centres by floats: 50 - 18.8 = 31.2",
       [&](TextDrawer& d) {
         // 100 + 31.2 = 131.2 ends at 131, one pixel left of the 132 that the outlined form gives
         // for the same box.
         d.DrawStringSoloColor("ABCD", at, xna::Vector2(100, 0), H::Center, V::Top, white, kScale376);
       },
       131, 200},
      {"plain area form, right: 100 - 37.6 = 62.4",
       [&](TextDrawer& d) {
         // 100 + 62.4 = 162.4 ends at 162, where the outlined form gives 163 because it subtracts
         // 37 and not 37.6.
         d.DrawStringSoloColor("ABCD", at, xna::Vector2(100, 0), H::Right, V::Top, white, kScale376);
       },
       162, 200},
      {"around a point, right: -37",
       [&](TextDrawer& d) { d.DrawString("ABCD", at, H::Right, V::Top, white, kScale376); }, 63, 200},
      {"around a point, centre: -(37 / 2) = -18",
       [&](TextDrawer& d) { d.DrawString("ABCD", at, H::Center, V::Top, white, kScale376); }, 82, 200},
      {"around a point at scale 1, right: -48", [&](TextDrawer& d) { d.DrawString("ABCD", at, H::Right, white); }, 52,
       200},
      {"around a point at scale 1, centre: -24", [&](TextDrawer& d) { d.DrawString("ABCD", at, H::Center, white); }, 76,
       200},
      {"around a point, bottom: ends above it", [&](TextDrawer& d) { d.DrawString("ABCD", at, V::Bottom, white); }, 100,
       200 - static_cast<float>(static_cast<int>(lineHeight))},
      {"plain around a point, centre: -18.8",
       [&](TextDrawer& d) { d.DrawStringSoloColor("ABCD", at, H::Center, V::Top, white, kScale376, 5); }, 81, 200},
  };
  for (const Row& row : rows) {
    // Without emptying the queue, a row that drew nothing would be checked against the previous
    // row's text.
    clear();
    row.draw(drawer);
    const Call& c = textCall();
    EXPECT_EQ(c.text, "ABCD") << row.name;
    EXPECT_FLOAT_EQ(c.dest.x, row.x) << row.name;
    EXPECT_FLOAT_EQ(c.dest.y, row.y) << row.name;
    // This holds for the last row too, although it passes 5 after the scale.
    EXPECT_EQ(c.zOrder, 0) << row.name;  // every aligned form draws at z order 0
  }
}

TEST_F(TextDrawerTest, PlainFormsDrawOnceAndOutlinedFormsDrawTheOutlineFirst) {
  // Positions are truncated, not rounded: 10.7 lands on 10.
  drawer.DrawStringSoloColor("Hi", xna::Vector2(10.7f, 20.2f), xna::Color::White, 3);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_FLOAT_EQ(calls()[0].dest.x, 10);
  EXPECT_EQ(calls()[0].zOrder, 3);
  clear();
  drawer.DrawString("Hi", xna::Vector2(10.7f, 20.2f), xna::Color::White, 2.0f, 4);
  ASSERT_EQ(calls().size(), 9u);  // eight outline passes, then the text
  EXPECT_EQ(calls()[8].zOrder, 4);
  clear();
  // This form takes no z order and queues at 0.
  drawer.DrawString("Hi", xna::Vector2(0, 0), xna::Color::White, 1.0f, true, false);
  ASSERT_EQ(calls().size(), 13u);  // the bold outline: ten passes, the text three times
  EXPECT_EQ(calls()[12].zOrder, 0);
  clear();
  // Empty text must leave the queue untouched in both kinds of form, outline passes included.
  drawer.DrawString("", xna::Vector2(0, 0), xna::Color::White, 1);
  drawer.DrawStringSoloColor("", xna::Vector2(0, 0), xna::Vector2(100, 100), H::Center, V::Center, xna::Color::White,
                             1.0f);
  EXPECT_TRUE(calls().empty());
  EXPECT_FLOAT_EQ(drawer.MeasureString("").X, 0);
  // The drawer gives empty text no height at all, unlike a font measured directly.
  EXPECT_FLOAT_EQ(drawer.MeasureString("").Y, 0);
}

TEST_F(TextDrawerTest, FontFormsMeasureInTheirFont) {
  // Half the letter width of the game font, so a form that wrongly measured with the default font
  // would be 24 pixels off for "ABCD".
  VantorGfx::Font half("", 12, 0, 0);  // letters 6 wide
  ASSERT_FLOAT_EQ(drawer.MeasureString(half, "ABCD").X, 24);
  // The font's own measure has no empty-text rule: empty text is one line high.
  EXPECT_FLOAT_EQ(drawer.MeasureString(half, "").X, 0);
  EXPECT_GT(drawer.MeasureString(half, "").Y, 0);
  // The box runs from 100 to 200, and the 24-pixel text ends at its right edge, so it starts at
  // 176.
  drawer.DrawString(half, "ABCD", xna::Vector2(100, 200), xna::Vector2(100, 0), H::Right, V::Top, xna::Color::White,
                    1.0f);
  EXPECT_FLOAT_EQ(textCall().dest.x, 176);  // 100 - 24
  clear();
  drawer.DrawString(half, "ABCD", xna::Vector2(1.5f, 2.5f), xna::Color::White, 7);
  EXPECT_FLOAT_EQ(textCall().dest.x, 1);
  EXPECT_EQ(textCall().zOrder, 7);
}

// Two different comparisons meet here. The whole text must be strictly narrower than the width to
// stay unchanged, while a shortened text may exactly fill what the ellipsis leaves over.
TEST_F(TextDrawerTest, ContentTextEndsInTheEllipsisOnlyWhenCut) {
  struct Row {
    const char* name;
    std::string text;
    int width;
    float scale;
    std::string expected;
  };
  // At width 90 the ellipsis leaves 54: four letters take 48 and a fifth would make 60. When
  // nothing fits, the ellipsis is still returned, even if it is wider than the width. Empty text
  // stays empty although 0 < 0 fails.
  const std::vector<Row> rows = {
      {"a text that fits is unchanged (36 < 37)", "ABC", 37, 1.0f, "ABC"},
      {"a text exactly as wide as the width is cut (36 < 36 fails)", "ABC", 36, 1.0f, "..."},
      {"eight letters, four fit beside the ellipsis (48 <= 90 - 36)", "ABCDEFGH", 90, 1.0f, "ABCD..."},
      {"scale 0.5: the ellipsis takes 18, five letters take 30", "ABCDEFGHIJKL", 50, 0.5f, "ABCDE..."},
      {"empty text", "", 0, 1.0f, ""},
      {"the ellipsis alone wider than the width", "ABCDEFGH", 30, 1.0f, "..."},
      {"a width of 0", "AB", 0, 1.0f, "..."},
      {"kana are cut whole (2 x 24 <= 90 - 36)", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88", 90, 1.0f,
       "\xE3\x81\x82\xE3\x81\x84..."},
  };
  for (const Row& row : rows)
    EXPECT_EQ(drawer.GetContentText(row.text, row.width, row.scale), row.expected) << row.name;
}

// A line grows while it stays strictly narrower than the width. Its first character is taken
// regardless of fit, so the split moves forward even for a zero or negative width.
TEST_F(TextDrawerTest, SplitStringCutsLinesNarrowerThanTheWidth) {
  using Lines = std::vector<std::string>;
  struct Row {
    const char* name;
    std::string text;
    int width;
    float scale;
    Lines expected;
  };
  // Scales the 12-pixel letters to 10, which makes the row arithmetic easy to follow.
  const float tenWide = 10.0f / 12.0f;
  // In the last row the space stays at the end of "AB " and is not trimmed, so joining the lines
  // gives back the original text.
  const std::vector<Row> rows = {
      {"empty text gives no lines", "", 35, 1.0f, {}},
      {"10-wide letters at width 35: three a line (30 < 35, 40 is not)", "ABCDEFGH", 35, tenWide, {"ABC", "DEF", "GH"}},
      {"a line exactly as wide as the width does not fit", "ABCDEF", 36, 1.0f, {"AB", "CD", "EF"}},
      {"a character wider than the width stands alone", "ABC", 5, 1.0f, {"A", "B", "C"}},
      {"a width of 0: one character a line", "AB", 0, 1.0f, {"A", "B"}},
      {"a negative width: one character a line", "AB", -10, 1.0f, {"A", "B"}},
      {"kana stay whole (2 x 24 < 50)",
       "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86",
       50,
       1.0f,
       {"\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x86"}},
      {"no word breaking", "AB CD", 40, 1.0f, {"AB ", "CD"}},
  };
  for (const Row& row : rows) EXPECT_EQ(drawer.SplitString(row.text, row.width, row.scale), row.expected) << row.name;
}

TEST_F(TextDrawerTest, FitTestKeepsFourPixelsOfSlack) {
  // The text really ends at 58, so it is accepted while running 3 pixels past the limit of 55.
  EXPECT_TRUE(drawer.CanTextFitInto("ABCD", 1.0f, 10, 55));   // 10 + 48 - 4 = 54 < 55
  EXPECT_FALSE(drawer.CanTextFitInto("ABCD", 1.0f, 10, 54));  // 54 < 54 fails
}

// Pins how often the measuring function runs. The fitting code takes that function as an argument,
// so no font is needed, and the counts would change if prefixes were cached or widths summed per
// letter.
TEST(TextFitting, EveryPrefixIsMeasuredAnew) {
  int measured = 0;
  auto measure = [&measured](const std::string& s) {
    ++measured;
    return 10.0f * static_cast<float>(s.size());
  };
  // Lines of three: each line measures its three prefixes and the fourth that fails.
  EXPECT_EQ(Orvel::Engine::TextFitting::splitLines("ABCDEF", 35, 1.0f, measure).size(), 2u);
  // The first line tries A, AB, ABC and ABCD, where 40 < 35 fails. The second tries D, DE and DEF.
  EXPECT_EQ(measured, 4 + 3);  // the last line ends with the text, without a failed try
  measured = 0;
  // The ellipsis, the whole text, then 8, 7, 6, 5, 4 letters.
  EXPECT_EQ(Orvel::Engine::TextFitting::contentText("ABCDEFGH", 70, 1.0f, "...", measure), "ABCD...");
  // The ellipsis takes 30 of the 70, leaving 40, which four letters fill exactly. The search
  // shortens from the full eight letters, so the whole text is measured a second time.
  EXPECT_EQ(measured, 1 + 1 + 5);
}

TEST(TextFitting, CharactersOutsideTheBasicPlaneStayWhole) {
  // Ten pixels a code point, whatever its length in bytes.
  auto measure = [](const std::string& s) {
    float n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the others add width.
    for (unsigned char b : s) n += (b & 0xC0) != 0x80 ? 10.0f : 0.0f;
    return n;
  };
  const std::string smile = "\xF0\x9F\x98\x80";
  // 45 - 30 leaves 15, room for one character of 10. Cutting by bytes would split the four-byte
  // sequence.
  EXPECT_EQ(Orvel::Engine::TextFitting::contentText(smile + smile + smile + smile + smile, 45, 1.0f, "...", measure),
            smile + "...");
  // Two characters take 20 < 25 and a third would make 30.
  EXPECT_EQ(Orvel::Engine::TextFitting::splitLines(smile + smile + smile, 25, 1.0f, measure),
            (std::vector<std::string>{smile + smile, smile}));
  // A broken byte counts as one character of its own.
  EXPECT_EQ(Orvel::Engine::TextFitting::splitLines("\xF0"
                                                   "AB",
                                                   15, 1.0f, measure),
            (std::vector<std::string>{"\xF0", "A", "B"}));
}

}  // namespace
