#include "host/font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kFallbackFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

TEST(Utf8, DecodesWholeCodePoints) {
  EXPECT_EQ(host::decodeUtf8("A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80"), (std::u32string{U'A', 0xE9, 0x3042, 0x1F600}));
  // A lead byte whose sequence is cut short, a stray continuation byte, an overlong form and
  // a surrogate each become one U+FFFD; the good character after them survives.
  EXPECT_EQ(host::decodeUtf8("\xE3\x81"
                             "A"),
            (std::u32string{0xFFFD, 0xFFFD, U'A'}));
  EXPECT_EQ(host::decodeUtf8("\x80"
                             "B"),
            (std::u32string{0xFFFD, U'B'}));
  EXPECT_EQ(host::decodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(host::decodeUtf8("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(host::decodeUtf8("\xE3"), (std::u32string{0xFFFD}));
}

TEST(HostFont, MissingOrBrokenFontFilesAreRefused) {
  std::string error;
  EXPECT_EQ(host::Font::load("/nonexistent/font.ttf", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(host::Font::loadMemory({1, 2, 3, 4}, &error), nullptr);
  EXPECT_EQ(host::Font::loadMemory({}, &error), nullptr);
}

TEST(HostFont, RequestedCharactersAreHeldAtTheirSizeAndStyle) {
  auto font = host::Font::load(kFallbackFont);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->glyph(U'A', 20, host::FontStyle::Normal), nullptr);
  font->requestCharacters("A\xE3\x81\x82 ", 20, host::FontStyle::Normal);
  const host::Glyph* a = font->glyph(U'A', 20, host::FontStyle::Normal);
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->width, 0);
  EXPECT_GT(a->advance, 0);
  EXPECT_NE(font->glyph(0x3042, 20, host::FontStyle::Normal), nullptr);
  const host::Glyph* space = font->glyph(U' ', 20, host::FontStyle::Normal);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->width, 0);
  EXPECT_EQ(font->glyph(U'A', 21, host::FontStyle::Normal), nullptr);
  EXPECT_EQ(font->glyph(U'A', 20, host::FontStyle::Italic), nullptr);
  // The atlas holds the glyph's coverage at its place (row 0 at the bottom).
  int covered = 0;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x) covered += font->atlas().pixel(a->atlasX + x, a->atlasY + y).a > 0;
  EXPECT_GT(covered, 0);
  EXPECT_EQ(font->rebuildCount(), 0);
  // Sizes out of range hold nothing and do not fail.
  font->requestCharacters("A", 0, host::FontStyle::Normal);
  font->requestCharacters("A", 100000, host::FontStyle::Normal);
  EXPECT_EQ(font->glyph(U'A', 0, host::FontStyle::Normal), nullptr);
}

TEST(HostFont, AFullAtlasIsRebuiltAndTheListenersAreTold) {
  auto font = host::Font::load(kFallbackFont);
  ASSERT_NE(font, nullptr);
  int told = 0;
  int id = host::Font::addRebuiltListener([&](host::Font& f) {
    EXPECT_EQ(&f, font.get());
    ++told;
  });
  font->requestCharacters("ABC", 30, host::FontStyle::Normal);
  EXPECT_EQ(told, 0);
  // 200 large kana and kanji cannot share the first 256 x 256 atlas.
  std::string many;
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 200; ++cp) {
    many += static_cast<char>(0xE0 | (cp >> 12));
    many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (cp & 0x3F));
  }
  font->requestCharacters(many, 60, host::FontStyle::Normal);
  EXPECT_GE(told, 1);
  EXPECT_EQ(font->rebuildCount(), told);
  EXPECT_GT(font->atlas().width(), host::Font::kFirstAtlasSize);
  // Everything asked for so far is still there after the growth.
  EXPECT_NE(font->glyph(U'A', 30, host::FontStyle::Normal), nullptr);
  EXPECT_NE(font->glyph(0x4E00 + 199, 60, host::FontStyle::Normal), nullptr);
  host::Font::removeRebuiltListener(id);
  int before = told;
  std::string more;
  for (char32_t cp = 0x4F00; cp < 0x4F00 + 300; ++cp) {
    more += static_cast<char>(0xE0 | (cp >> 12));
    more += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    more += static_cast<char>(0x80 | (cp & 0x3F));
  }
  font->requestCharacters(more, 60, host::FontStyle::Normal);
  EXPECT_EQ(told, before);
}

TEST(HostFont, MeasureCountsAdvancesAndLines) {
  auto font = host::Font::load(kFallbackFont);
  ASSERT_NE(font, nullptr);
  float w1 = 0, h1 = 0, w2 = 0, h2 = 0, w0 = 0, h0 = 0;
  font->measure("AB", 24, host::FontStyle::Normal, w1, h1);
  font->measure("AB\nA", 24, host::FontStyle::Normal, w2, h2);
  font->measure("", 24, host::FontStyle::Normal, w0, h0);
  EXPECT_GT(w1, 0);
  EXPECT_FLOAT_EQ(w2, w1);  // the widest line
  EXPECT_FLOAT_EQ(h1, font->lineHeight(24));
  EXPECT_FLOAT_EQ(h2, 2 * font->lineHeight(24));
  EXPECT_EQ(w0, 0);
  // Measuring needs no atlas and adds nothing to it.
  EXPECT_EQ(font->glyph(U'A', 24, host::FontStyle::Normal), nullptr);
}

}  // namespace
