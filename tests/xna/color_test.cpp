/*
 * Checks how colours are built, packed, blended and scaled, comparing bytes through one helper.
 * The main distinction is rounding: construction from floats rounds to nearest, while Lerp and
 * multiplication truncate. Out-of-range input is clamped to 0 to 255 instead of wrapping. The
 * named colours are tested by value for a sample, and by count for the whole list.
 */
#include "xna/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "xna/approx.h"

namespace {

using xna::Color;

struct Bytes {
  int r, g, b, a;
};

// The `what` text identifies the case, because a failure is reported at these lines and not at the
// caller's.
void expectBytes(Color c, Bytes want, const char* what) {
  EXPECT_EQ(c.R, want.r) << what;
  EXPECT_EQ(c.G, want.g) << what;
  EXPECT_EQ(c.B, want.b) << what;
  EXPECT_EQ(c.A, want.a) << what;
}

// Web colour values; DarkSeaGreen keeps the framework's blue of 139.
TEST(XnaColor, NamedColoursHaveTheFrameworkBytes) {
  struct Case {
    const char* name;
    Color c;
    Bytes want;
  } cases[] = {
      {"Transparent", Color::Transparent, {0, 0, 0, 0}},
      {"Black", Color::Black, {0, 0, 0, 255}},
      {"White", Color::White, {255, 255, 255, 255}},
      {"Red", Color::Red, {255, 0, 0, 255}},
      {"Green", Color::Green, {0, 128, 0, 255}},
      {"Lime", Color::Lime, {0, 255, 0, 255}},
      {"Gray", Color::Gray, {128, 128, 128, 255}},
      {"DarkGray", Color::DarkGray, {169, 169, 169, 255}},
      {"Orchid", Color::Orchid, {218, 112, 214, 255}},
      {"LightGreen", Color::LightGreen, {144, 238, 144, 255}},
      {"Lavender", Color::Lavender, {230, 230, 250, 255}},
      {"LightBlue", Color::LightBlue, {173, 216, 230, 255}},
      {"LightPink", Color::LightPink, {255, 182, 193, 255}},
      {"MediumPurple", Color::MediumPurple, {147, 112, 219, 255}},
      {"IndianRed", Color::IndianRed, {205, 92, 92, 255}},
      {"CornflowerBlue", Color::CornflowerBlue, {100, 149, 237, 255}},
      {"DarkSeaGreen", Color::DarkSeaGreen, {143, 188, 139, 255}},
      {"AliceBlue", Color::AliceBlue, {240, 248, 255, 255}},
      {"YellowGreen", Color::YellowGreen, {154, 205, 50, 255}},
      {"Purple", Color::Purple, {128, 0, 128, 255}},
      {"Maroon", Color::Maroon, {128, 0, 0, 255}},
  };
  for (const auto& c : cases) expectBytes(c.c, c.want, c.name);

  // The list macro applies its argument to each entry, so here it expands to a run of ++count
  // statements. The total catches an entry added or dropped outside the sample above.
  int count = 0;
#define ORVEL_COUNT_COLOR(name, r, g, b, a) ++count;
  ORVEL_XNA_NAMED_COLORS(ORVEL_COUNT_COLOR)
#undef ORVEL_COUNT_COLOR
  EXPECT_EQ(count, 141);  // 140 web colours and Transparent
}

TEST(XnaColor, ConstructorsClampAndRound) {
  expectBytes(Color(300, -5, 128), {255, 0, 128, 255}, "ints clamp, alpha 255");
  expectBytes(Color(1, 2, 3, 4), {1, 2, 3, 4}, "ints");
  // 0.5 * 255 = 127.5 rounds to the even 128; 0.25 * 255 = 63.75 rounds to 64.
  expectBytes(Color(1.0f, 0.5f, 0.0f), {255, 128, 0, 255}, "floats");
  // NaN has no place in the range, so ordinary clamping cannot be relied on for it; the expected
  // byte is 0.
  expectBytes(Color(2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f), {255, 0, 0, 64},
              "floats out of range and NaN");
  expectBytes(Color(xna::Vector4(0.2f, 0.4f, 0.6f, 0.8f)), {51, 102, 153, 204}, "Vector4");
  // Red sits in the lowest byte and alpha in the highest. Reading 0x80FF0010 back therefore gives
  // R = 0x10 = 16, G = 0, B = 255 and A = 128.
  EXPECT_EQ(Color(1, 2, 3, 4).PackedValue(), 0x04030201u);
  EXPECT_EQ(Color::FromPacked(0x80FF0010u), Color(16, 0, 255, 128));
  // Each byte is divided by 255, so 51 becomes 0.2 and 102 becomes 0.4.
  EXPECT_TRUE(xna_test::Near(Color(255, 0, 51, 102).ToVector4(), {1.0f, 0.0f, 0.2f, 0.4f}));
}

TEST(XnaColor, LerpBlendsEachChannelAndClampsTheAmount) {
  Color a(0, 0, 0, 0), b(200, 100, 50, 255);
  expectBytes(Color::Lerp(a, b, 0.5f), {100, 50, 25, 127}, "half way, 127.5 truncated");
  expectBytes(Color::Lerp(b, a, 0.5f), {100, 50, 25, 127}, "half way back");
  // Fractions are dropped: 50 * 0.25 = 12.5 gives 12, and 255 * 0.25 = 63.75 gives 63, where the
  // float constructor would give 64.
  expectBytes(Color::Lerp(a, b, 0.25f), {50, 25, 12, 63}, "a quarter");
  // An amount outside 0 to 1 yields the nearer end colour and does not extrapolate.
  expectBytes(Color::Lerp(a, b, 2.0f), {200, 100, 50, 255}, "amount above 1");
  expectBytes(Color::Lerp(a, b, -1.0f), {0, 0, 0, 0}, "amount below 0");
}

TEST(XnaColor, MultiplyScalesAndClampsEachChannel) {
  Color c(200, 100, 50, 255);
  // Alpha is scaled with the other channels: 255 * 0.5 = 127.5 is cut to 127.
  expectBytes(c * 0.5f, {100, 50, 25, 127}, "half");
  expectBytes(c * 2.0f, {255, 200, 100, 255}, "double, clamped");
  // The factor may stand on either side of the colour. Alpha's 25.5 is cut to 25.
  expectBytes(0.1f * c, {20, 10, 5, 25}, "tenth, truncated");
  expectBytes(c * -1.0f, {0, 0, 0, 0}, "negative");
  // A NaN factor gives zero in all four channels, alpha included.
  expectBytes(c * std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0}, "NaN");
}

}  // namespace
