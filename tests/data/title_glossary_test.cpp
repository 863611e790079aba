// The title-screen chunk, its colour texts and the interface texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/console_log.h"
#include "data/game_settings.h"
#include "fixture_bytes.h"
#include "fixture_guid.h"
#include "payload_load.h"
#include "flat_sink.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using fixture::loadFrom;
using Title = Rom::GameSettings::TitleScreen;

namespace {

// The title chunk payload as the format lays it out, up to and including cursorGraphics.
Bytes titlePayload() {
  // Most values differ from those of a fresh TitleScreen, so the assertions after a load prove
  // that the field was read. The GUIDs end in a1 to a6 in reading order, which makes a swapped
  // pair visible.
  Bytes b;
  b.i32(512).i32(3).i32(1);                        // logo position, animation, mode
  b.guid("00000000-0000-0000-0000-0000000000a1");  // titleGraphics
  // This text holds a place in the format; it is read and dropped, and saving writes it empty.
  b.str("ignored");
  b.str("#FF8000");                                // titleTextColor
  b.i32(2).i32(1).i32(4);                          // text position, size, effect
  b.guid("00000000-0000-0000-0000-0000000000a2");  // titleTextDisplayWindow
  b.guid("00000000-0000-0000-0000-0000000000a3");  // titleBackgroundImage
  b.guid("00000000-0000-0000-0000-0000000000a4");  // bgm
  b.guid("00000000-0000-0000-0000-0000000000a5");  // bgs
  b.str("New").str("Continue").str("Options");
  b.i32(3).i32(32);                                // orientation, entries' position
  // Lower-case digits on purpose: loading accepts them, while saving writes upper case.
  b.str("#00ff7f");                                // selectItemTextColor
  b.i32(1).i32(2);                                 // outline, cursor animation
  b.guid("00000000-0000-0000-0000-0000000000a6");  // cursorGraphics
  return b;
}

TEST(TitleScreen, ColourTexts) {
  struct Case {
    const char* text;
    xna::Color color;
  } cases[] = {
      {"#FF8000", {255, 128, 0, 255}},   {"#ff8000", {255, 128, 0, 255}},
      {"#FF800012", {255, 128, 0, 255}},  // trailing characters ignored, alpha stays 255
      {"FF8000", {255, 255, 255, 255}},   // no number sign
      {"#FFF", {255, 255, 255, 255}},     // too short
      {"#GG0000", {255, 255, 255, 255}},  // not hexadecimal
      {"#00 000", {255, 255, 255, 255}}, {"", {255, 255, 255, 255}},
  };
  // A text that cannot be parsed gives opaque white instead of an error. In the valid case FF, 80
  // and 00 become 255, 128 and 0.
  for (const auto& c : cases) EXPECT_EQ(Title::convertFromOldColor(c.text), c.color) << c.text;

  BinaryWriter w;
  Title::saveColorToString(xna::Color(255, 128, 0, 40), w);
  Bytes expected;
  expected.str("#FF8000");
  EXPECT_EQ(w.data(), expected.b);  // alpha is not stored
  // Reading the saved text back gives alpha 255, not the 40 that was saved.
  BinaryReaderWrapper r(w.data());
  EXPECT_EQ(Title::convertFromOldColor(r.ReadString()), xna::Color(255, 128, 0, 255));
}

TEST(TitleScreen, ChunkFieldsAndTheSplashImage) {
  // The values before the load are pinned first; without them a load that did nothing could pass
  // for some fields.
  Title t;
  EXPECT_EQ(t.titleTextColor, xna::Color(0, 0, 0, 0));
  EXPECT_EQ(t.titleMode, Title::TitleMode::Graphics);
  EXPECT_EQ(t.cursorAnimation, Title::CursorAnimation::Flash);
  EXPECT_EQ(static_cast<int>(t.titleLogoDisplayPosition), 0);

  // Ends right after cursorGraphics: the built-in splash image.
  loadFrom(t, titlePayload());
  // The alignments are stored as single bits, not as a running index: 512 is BottomCenter, 32
  // MiddleCenter and 4 TopRight.
  EXPECT_EQ(t.titleLogoDisplayPosition, Title::ContentAlignment::BottomCenter);
  EXPECT_EQ(t.titleAnimation, Title::TitleAnimation::SlideInFromTop);
  EXPECT_EQ(t.titleMode, Title::TitleMode::Text);
  EXPECT_EQ(t.titleGraphics, G("00000000-0000-0000-0000-0000000000a1"));
  EXPECT_EQ(t.titleTextColor, xna::Color(255, 128, 0, 255));
  EXPECT_EQ(t.titleTextPosition, Title::TitleTextPosition::Right);
  EXPECT_EQ(t.titleTextSize, Title::TitleTextSize::Middle);
  EXPECT_EQ(t.titleTextEffect, Title::TitleTextEffect::Italic);
  EXPECT_EQ(t.titleTextDisplayWindow, G("00000000-0000-0000-0000-0000000000a2"));
  EXPECT_EQ(t.titleBackgroundImage, G("00000000-0000-0000-0000-0000000000a3"));
  EXPECT_EQ(t.bgm, G("00000000-0000-0000-0000-0000000000a4"));
  EXPECT_EQ(t.bgs, G("00000000-0000-0000-0000-0000000000a5"));
  EXPECT_EQ(t.selectItemNewGameText, "New");
  EXPECT_EQ(t.selectItemContinueText, "Continue");
  EXPECT_EQ(t.selectItemOptionText, "Options");
  EXPECT_EQ(t.selectItemSortOrientation, Title::SelectItemSortOrientation::DiagonalRightDown);
  EXPECT_EQ(t.selectItemPosition, Title::ContentAlignment::MiddleCenter);
  EXPECT_EQ(t.selectItemTextColor, xna::Color(0, 255, 127, 255));
  EXPECT_EQ(t.selectItemTextOutline, Title::SelectItemTextOutline::Disable);
  EXPECT_EQ(t.cursorAnimation, Title::CursorAnimation::Pan);
  EXPECT_EQ(t.cursorGraphics, G("00000000-0000-0000-0000-0000000000a6"));
  // The splash GUID is the one field that may be missing at the end; its absence selects this
  // built-in image and raises no error.
  EXPECT_EQ(t.splashImage, G("24920c6f-8426-4cfa-bc8b-f79518e982d6"));

  Bytes withSplash = titlePayload();
  withSplash.guid("00000000-0000-0000-0000-0000000000a7");
  Title t2;
  loadFrom(t2, withSplash);
  EXPECT_EQ(t2.splashImage, G("00000000-0000-0000-0000-0000000000a7"));

  // Written back: the same sequence, the ignored text empty and always the splash GUID.
  BinaryWriter w;
  // Saves the object loaded from the payload without a splash field. The expected bytes are that
  // payload with three edits: the dropped text emptied, the colour in upper case and the splash
  // GUID appended.
  t.save(w);
  Bytes expected = titlePayload();
  // The leading 7 is the length byte stored in front of the text, so the search finds the whole
  // string entry.
  std::vector<std::uint8_t> ignored{7, 'i', 'g', 'n', 'o', 'r', 'e', 'd'};
  auto at = std::search(expected.b.begin(), expected.b.end(), ignored.begin(), ignored.end());
  ASSERT_NE(at, expected.b.end());
  // Removes the seven characters but not the length byte, which is then set to 0. The iterator
  // stays valid because the erase starts after it.
  expected.b.erase(at + 1, at + 8);
  *at = 0;
  std::vector<std::uint8_t> lower{'#', '0', '0', 'f', 'f', '7', 'f'};
  auto c = std::search(expected.b.begin(), expected.b.end(), lower.begin(), lower.end());
  ASSERT_NE(c, expected.b.end());
  // In "#00ff7f" the hexadecimal letters are at offsets 3, 4 and 6; the digits need no change.
  c[3] = 'F', c[4] = 'F', c[6] = 'F';
  expected.guid("24920c6f-8426-4cfa-bc8b-f79518e982d6");
  EXPECT_EQ(w.data(), expected.b);
}

TEST(TitleScreen, EndingEarlyKeepsWhatWasRead) {
  Bytes cut;
  // The data stops after the text position, in the middle of the mandatory fields.
  cut.i32(4).i32(1).i32(1).guid("00000000-0000-0000-0000-0000000000a1").str("").str("#102030").i32(1);
  Title t;
  // Only the splash image may be absent, so this end throws. Fields are assigned as they are read:
  // the colour 10, 20, 30 in hexadecimal is there as 16, 32, 48, while the text size keeps its
  // creation value Large.
  EXPECT_THROW(loadFrom(t, cut), EndOfStreamError);
  EXPECT_EQ(t.titleLogoDisplayPosition, Title::ContentAlignment::TopRight);
  EXPECT_EQ(t.titleTextColor, xna::Color(16, 32, 48, 255));
  EXPECT_EQ(t.titleTextPosition, Title::TitleTextPosition::Center);
  EXPECT_EQ(t.titleTextSize, Title::TitleTextSize::Large);
  EXPECT_TRUE(t.cursorGraphics.isEmpty());
}

TEST(TitleScreen, TitleTextsReadTheOwningRecord) {
  Rom::GameSettings gs;
  // The title texts are not stored in the title itself; they are read through this pointer from
  // the owning record's name and subtitle.
  ASSERT_EQ(gs.title->gs, &gs);  // set from construction, not only by a load
  gs.name = "Quest";
  EXPECT_EQ(gs.title->titleText(), "Quest");
  gs.subTitle = "The Return";
  EXPECT_EQ(gs.title->TitleMainText(), "Quest");
  EXPECT_EQ(gs.title->TitleSubText(), "The Return");
  // The line break appears once there is a subtitle; with the name alone, the text above has none.
  EXPECT_EQ(gs.title->titleText(), "Quest\r\nThe Return");
  // Without an owner the pointer leads nowhere, and the text is empty rather than a crash.
  Title orphan;
  EXPECT_EQ(orphan.titleText(), "");
}

TEST(Glossary, FreshTexts) {
  Rom::GameSettings::Glossary g;
  // Flattening gives one "name=value" line per text, so the whole glossary can be checked without
  // naming every field.
  auto lines = fixture::flatten(g);
  std::size_t texts = 0, marked = 0;
  for (const auto& line : lines) {
    // rfind with position 0 tests for a prefix. The attribute names are list entries, checked for
    // being empty but kept out of the count of single texts.
    if (line.rfind("attrNames.", 0) == 0) {
      EXPECT_EQ(line.substr(line.find('=')), "=\"\"") << line;
      continue;
    }
    ++texts;
    if (line.ends_with("=\"%%NEED_INITIALIZE%%\""))
      ++marked;
    else
      EXPECT_TRUE(line.ends_with("=\"\"")) << line;
  }
  // Of 121 texts, 31 start with the marker and the other 90 are empty, so a new or changed field
  // default shows up here.
  EXPECT_EQ(texts, 121u);
  EXPECT_EQ(marked, 31u);
  EXPECT_EQ(g.attrNames.size(), 13u);
  EXPECT_EQ(g.battle_attacktarget, "%%NEED_INITIALIZE%%");
  EXPECT_EQ(g.battle_recover_dead, "%%NEED_INITIALIZE%%");
  EXPECT_EQ(g.nowLoading, "%%NEED_INITIALIZE%%");
  EXPECT_EQ(g.battle_escape_command, "");
  EXPECT_EQ(g.levelGrowthRate, "");
}

}  // namespace
