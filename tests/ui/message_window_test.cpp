// The message window: its code parser, its wrap and pages, its typing, waits, pages and
// closing step by step at a frame factor of 1, its lock count and what it draws. Text is
// measured in the game font, whose Latin letters are 12 pixels wide and whose kana and
// ideographs are 24 at scale 1; the frame's left edge of 12 gives a text offset of 20 and
// a wrap width of 720 - 40 = 680.
#include "ui/message_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/character.h"
#include "data/system_data.h"
#include "ui_fixture.h"

namespace {

using Orvel::UI::MessageWindow;
using Entry = MessageWindow::MessageEntry;
using Type = MessageWindow::WindowType;
using State = MessageWindow::WindowState;
using Speed = Orvel::Common::GameData::SystemData::MessageSpeed;
using ui_test::Graphics;
using ui_test::Keys;
using VantorGfx::SpriteBatch;
namespace Rom = Orvel::Common::Rom;

const xna::Color kWhite(255, 255, 255, 255);
const xna::Color kBlack(0, 0, 0, 255);

// Keeps the net count of locks, whatever the arguments. It is signed, so one unlock too many shows
// as a negative number, which TearDown() rejects.
class LockCounter : public Orvel::UI::ControlLockOwner {
 public:
  void LockControl(int, const std::string&) override { ++locked; }
  void UnlockControl(int, const std::string&) override { --locked; }
  int locked = 0;
};

// The tests count in updates: an opening takes 12, the next update shows the page with nothing
// revealed, and from then on the text grows. Sums such as 12 + 3 follow from this.
class MessageWindowTest : public ui_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The positions and line breaks expected below are sums of these two widths, so a font that
    // measures otherwise stops the test here instead of failing in many places.
    ASSERT_FLOAT_EQ(pset->textDrawer->MeasureString("ABCD").X, 48);
    ASSERT_FLOAT_EQ(pset->textDrawer->MeasureString("\xE3\x81\x82").X, 24);  // あ
    lineHeight = pset->textDrawer->MeasureString("A").Y;
    pageRes.animationFrame = 2;
    pageRes.animationSpeed = 500;
    resources.add("res/system/message_wait.png", image(96, 32));
    pageImage = Graphics::LoadImageDiv("./res/system/message_wait.png", 2, 1);
    // A view of 960 x 540 centres the window at x 480 and puts the bottom place at y 540 - 112 =
    // 428.
    Graphics::sViewportWidth = 960;
    Graphics::sViewportHeight = 540;
    window.setParent(&lock);
    window.Initialize(&frameRecord, frameImage, &frameRecord, frameImage, &pageRes, pageImage);
    speed(Speed::NORMAL);
  }
  void TearDown() override {
    EXPECT_GE(lock.locked, 0);
    WindowTest::TearDown();
  }

  void speed(Speed s) { game->data->system->messageSpeed = s; }
  // n updates with no key, or with decide pressed in the last one.
  void run(int n) {
    release();
    for (int i = 0; i < n; ++i) window.Update();
  }
  void decide() {
    press(Keys::DECIDE);
    window.Update();
    release();
  }
  // The revealed text of the drawn page ("" when none).
  std::string shown() const { return window.curMessageEntry ? window.curMessageEntry->revealedText() : "<none>"; }
  // A parsed entry at 1 frame a character with white as its default colour.
  static Entry parsed(const std::string& text) {
    Entry e;
    e.text = text;
    e.separateByCommands(1, kWhite);
    return e;
  }

  MessageWindow window;
  LockCounter lock;
  Rom::Character pageRes;
  int pageImage = 0;
  float lineHeight = 0;
};

// With one frame a letter, the first update after the opening reveals nothing and the fourth
// reveals "abc"; that same update moves the state to SHOW_PAGEMARK.
TEST_F(MessageWindowTest, AbcTypesOneLetterAStepAtSpeedTwoAndAtOnceAtSpeedZero) {
  window.PushMessage("abc", 2, Type::MESSAGE);
  run(12);  // opening
  EXPECT_EQ(window.windowSize, xna::Vector2(720, 160));
  EXPECT_EQ(window.windowPos, xna::Vector2(480, 540 - 112));
  const char* steps[] = {"", "a", "ab"};
  for (const char* want : steps) {
    run(1);
    EXPECT_EQ(shown(), want);
    EXPECT_EQ(window.getWndowState(), State::SHOW_WINDOW);
  }
  run(1);
  EXPECT_EQ(shown(), "abc");
  EXPECT_EQ(window.getWndowState(), State::SHOW_PAGEMARK);

  MessageWindow fast;
  speed(Speed::IMMEDIATE);
  fast.Initialize(&frameRecord, frameImage, &frameRecord, frameImage, &pageRes, pageImage);
  fast.PushMessage("abc", 0, Type::MESSAGE);
  // Twelve updates open the window and the thirteenth shows an empty page, so even immediate text
  // comes one update after the window is ready.
  for (int i = 0; i < 13; ++i) fast.Update();
  EXPECT_EQ(fast.curMessageEntry->revealedText(), "");
  EXPECT_EQ(fast.getWndowState(), State::SHOW_WINDOW);
  fast.Update();
  EXPECT_EQ(fast.curMessageEntry->revealedText(), "abc");
  EXPECT_EQ(fast.getWndowState(), State::SHOW_PAGEMARK);
  EXPECT_EQ(fast.windowPos.Y, 112);
}

TEST_F(MessageWindowTest, AWaitCodeHoldsThePageMarkUntilDecide) {
  const int id = window.PushMessage("ab\\!cd", 1, Type::DIALOGUE);
  // Updates 13, 14 and 15 show nothing, "a" and "ab"; the marker then holds the text there however
  // many updates follow.
  run(12 + 3);
  EXPECT_EQ(shown(), "ab");
  run(20);
  EXPECT_EQ(shown(), "ab");
  EXPECT_TRUE(window.curMessageEntry->isWait());
  // A time of 32 after 20 more updates is set, not counted up: it lies halfway in the marker's
  // span of 60 frames, from 2 to 62.
  EXPECT_FLOAT_EQ(window.curMessageEntry->time, 2 + 30);  // the marker's start + 30
  SpriteBatch::drawCalls.clear();
  window.Draw();
  EXPECT_EQ(callsOf(pageImage).size(), 1u) << "the page mark blinks at the wait";
  decide();
  run(1);
  EXPECT_EQ(shown(), "abc");
  run(1);
  EXPECT_EQ(shown(), "abcd");
  EXPECT_EQ(window.getWndowState(), State::SHOW_PAGEMARK);
  run(30);
  EXPECT_TRUE(window.IsQueuedMessage(id)) << "the end of the page waits again";
  decide();
  // The id leaves the queue in the update of the key itself, while the lock is kept until the
  // closing is over.
  EXPECT_FALSE(window.IsQueuedMessage(id));
  EXPECT_EQ(lock.locked, 1);
  run(12);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(lock.locked, 0);
}

// A page takes three lines, so the text becomes pages with ids 0 and 1, and PushMessage() returns
// the last. A caller that waits on that id therefore waits through both pages.
TEST_F(MessageWindowTest, FourLinesMakeTwoPagesAndTheLastIdStaysQueuedToItsEnd) {
  EXPECT_FALSE(window.IsQueuedMessage(0)) << "an id never issued";
  const int id = window.PushMessage("one\ntwo\nthree\nfour", 2, Type::MESSAGE);
  EXPECT_EQ(id, 1);
  ASSERT_EQ(window.messageQueue.size(), 2u);
  EXPECT_EQ(window.messageQueue[0]->id, 0);
  EXPECT_EQ(window.messageQueue[1]->lineCount(), 1);
  EXPECT_EQ(window.messageQueue[1]->parts[0].text, "four");
  EXPECT_FLOAT_EQ(window.messageQueue[1]->parts[0].endTime, 4) << "the page's time starts at its first part";
  EXPECT_EQ(window.messageCount, 2);
  // The letters number 3 + 3 + 5 = 11 and the breaks between lines take no time; the twelfth
  // update is the empty one at the start.
  run(12 + 12);  // the opening, then 11 letters at one frame each
  EXPECT_EQ(shown(), "one\ntwo\nthree");
  EXPECT_EQ(window.getWndowState(), State::SHOW_PAGEMARK);
  decide();
  EXPECT_TRUE(window.IsQueuedMessage(id));
  // Six updates: one to change the page, one with it empty and one for each of the four letters.
  run(1 + 5);
  EXPECT_EQ(shown(), "four");
  EXPECT_EQ(window.getWndowState(), State::SHOW_PAGEMARK);
  EXPECT_TRUE(window.isVisible());
  decide();
  EXPECT_FALSE(window.IsQueuedMessage(id));
  EXPECT_EQ(window.PushMessage("next", 2, Type::MESSAGE), 2);
}

TEST_F(MessageWindowTest, EachCodeParsesAsItsTableSays) {
  // Times are in frames from the start of the page. The speed is frames a character: 0 between the
  // codes \> and \<, where bc starts and ends at 1 and so appears at once.
  struct Part {
    std::string text;
    float start, end, speed;
    int line;
  };
  // A pause of 0.5 becomes 30 frames, so b runs from 31 to 32; a bare \w is 15 frames and gives 16
  // to 17, and one whose number does not parse adds nothing. A start may be negative: AB with a
  // ruby ends at 0, two letters back gives -2, and c still starts at 2.
  struct Case {
    const char* text;
    std::vector<Part> parts;
  } const cases[] = {
      {"a\\\\b", {{"a", 0, 1, 1, 0}, {"\\b", 1, 3, 1, 0}}},
      {"a[b", {{"a[b", 0, 3, 1, 0}}},
      {"a\\w[0.5]b", {{"a", 0, 1, 1, 0}, {"b", 31, 32, 1, 0}}},
      {"a\\wb", {{"a", 0, 1, 1, 0}, {"b", 16, 17, 1, 0}}},
      {"a\\w[x]b", {{"a", 0, 1, 1, 0}, {"b", 1, 2, 1, 0}}},
      {"a\\>bc\\<d", {{"a", 0, 1, 1, 0}, {"bc", 1, 1, 0, 0}, {"d", 1, 2, 1, 0}}},
      {"a\\nb", {{"a", 0, 1, 1, 0}, {" ", 0, 1, 1, 0}, {"b", 1, 2, 1, 1}}},
      {"a\n\nb", {{"a", 0, 1, 1, 0}, {" ", 0, 1, 1, 1}, {"b", 1, 2, 1, 2}}},
      {"a\\q[skip]b", {{"a", 0, 1, 1, 0}, {"b", 1, 2, 1, 0}}},
      {"\\r[AB,ei bi]c", {{"AB", -2, 0, 1, 0}, {"c", 2, 3, 1, 0}}},
      {"x\\r[ka]Kd", {{"x", 0, 1, 1, 0}, {"K", 0, 1, 1, 0}, {"d", 2, 3, 1, 0}}},
      {"x\\r[ka]", {{"x", 0, 1, 1, 0}, {"", 1, 1, 1, 0}}},
      {"ab\\^", {{"ab", 0, 2, 1, 0}, {"", 2, 2, 1, 0}}},
      {"ab\\^cd", {{"ab", 0, 2, 1, 0}, {"", 2, 2, 1, 0}}},
      {"", {{"", 0, 0, 1, 0}}},
      // Record files carry CR LF: the CR goes with the break, a lone CR is dropped.
      {"ab\r\ncd", {{"ab", 0, 2, 1, 0}, {"cd", 2, 4, 1, 1}}},
      {"a\rb", {{"ab", 0, 2, 1, 0}}},
  };
  for (const Case& c : cases) {
    const Entry e = parsed(c.text);
    ASSERT_EQ(e.parts.size(), c.parts.size()) << c.text;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(e.parts[i].text, c.parts[i].text) << c.text << " part " << i;
      EXPECT_FLOAT_EQ(e.parts[i].startTime(), c.parts[i].start) << c.text << " part " << i;
      EXPECT_FLOAT_EQ(e.parts[i].endTime, c.parts[i].end) << c.text << " part " << i;
      EXPECT_FLOAT_EQ(e.parts[i].speed, c.parts[i].speed) << c.text << " part " << i;
      EXPECT_EQ(e.parts[i].line, c.parts[i].line) << c.text << " part " << i;
    }
  }
  // Ruby readings; the second form's reading goes on the next character.
  EXPECT_EQ(parsed("\\r[AB,ei bi]c").parts[0].ruby, "ei bi");
  EXPECT_EQ(parsed("x\\r[ka]Kd").parts[1].ruby, "ka");
  EXPECT_FALSE(parsed("x\\r[ka]Kd").parts[2].ruby.has_value());
  // Markers.
  const Entry wait = parsed("ab\\!cd");
  ASSERT_EQ(wait.parts.size(), 3u);
  EXPECT_TRUE(wait.parts[1].wait);
  EXPECT_FLOAT_EQ(wait.parts[1].startTime(), 2);
  // A wait marker is a part of its own, 60 frames long, so the text behind it starts at 62 and not
  // at 2.
  EXPECT_FLOAT_EQ(wait.parts[1].endTime, 62);
  EXPECT_FLOAT_EQ(wait.parts[2].startTime(), 62);
  EXPECT_TRUE(parsed("ab\\^cd").parts[1].noWait);
  // Styles toggle; sizes: none back to 100, a number that does not parse 0.
  const Entry styled = parsed("\\ba\\i\\ub\\b\\i\\uc\\z[50]d\\z[big]e\\zf");
  ASSERT_EQ(styled.parts.size(), 6u);
  EXPECT_TRUE(styled.parts[0].bold && !styled.parts[0].italic);
  EXPECT_TRUE(styled.parts[1].bold && styled.parts[1].italic && styled.parts[1].underline);
  EXPECT_FALSE(styled.parts[2].bold || styled.parts[2].italic || styled.parts[2].underline);
  EXPECT_EQ(styled.parts[3].size, 50);
  EXPECT_EQ(styled.parts[4].size, 0);
  EXPECT_EQ(styled.parts[5].size, 100);
  // A pause beyond the int range is held at its edge instead of overflowing.
  const Entry huge = parsed("a\\w[1e12]b");
  // As a float INT_MAX rounds to 2147483648 and the 1 before it is lost in the rounding, so this
  // checks the limit and not the frame taken by a.
  EXPECT_FLOAT_EQ(huge.parts[1].startTime(), 1.0f + static_cast<float>(INT_MAX));
  const Entry negative = parsed("a\\w[-1e12]b");
  EXPECT_FLOAT_EQ(negative.parts[1].startTime(), 1.0f + static_cast<float>(INT_MIN));
}

// A colour code starts a new part. GG8000 is read in pairs: GG gives 0, 80 gives 128 and 00 gives
// 0. A code without brackets, or with fewer than six digits, goes back to the default.
TEST_F(MessageWindowTest, ColourCodesAndTheDefaultColourOfEachWindowType) {
  const Entry e = parsed("\\c[FF0000]red\\c[GG8000]odd\\c[FF00]short\\cnormal");
  ASSERT_EQ(e.parts.size(), 4u);
  EXPECT_EQ(e.parts[0].color, xna::Color(255, 0, 0, 255));
  EXPECT_EQ(e.parts[1].color, xna::Color(0, 128, 0, 255)) << "a pair that does not parse is 0";
  EXPECT_EQ(e.parts[2].color, kWhite) << "shorter than 6: the default";
  EXPECT_EQ(e.parts[3].color, kWhite);
  // The fixture's frame is white, so both framed types default to black, NONE to white.
  const std::pair<Type, xna::Color> types[] = {{Type::MESSAGE, kBlack}, {Type::DIALOGUE, kBlack}, {Type::NONE, kWhite}};
  for (const auto& [type, color] : types) {
    Entry page;
    page.text = "\\c[FF0000]red\\cnormal";
    page.winType = type;
    window.prepareEntry(page);
    EXPECT_EQ(page.parts[0].color, xna::Color(255, 0, 0, 255));
    EXPECT_EQ(page.parts[1].color, color) << static_cast<int>(type);
  }
}

TEST_F(MessageWindowTest, FrameBrightnessPicksTheTextColourAndTheOffsetComesFromTheMessageFrame) {
  // 25 x 25: the samples lie at 5, 10 and 15 in each direction.
  // Grey columns at 5, 10 and 15, white elsewhere.
  std::vector<uint8_t> px(25 * 25 * 4, 255);
  for (int y = 0; y < 25; ++y)
    for (int x : {5, 10, 15}) {
      uint8_t* p = &px[(static_cast<size_t>(y) * 25 + static_cast<size_t>(x)) * 4];
      p[0] = p[1] = p[2] = 127;
    }
  resources.add("res/window/grey.png", testing_support::pngBytes(25, 25, px));
  const std::string path = "assets/resources/res/window/grey.png";
  // The nine samples are 127 each. An average over the whole image would be about 240, as 22 of
  // its 25 columns are white.
  ASSERT_EQ(MessageWindow::getAverageColor(3, path), 127) << "only the sample points count";
  Rom::Window grey = frameRecord;
  grey.path = path;
  grey.left = 30;
  grey.top = 6;
  MessageWindow w;
  w.Initialize(&grey, frameImage, &frameRecord, frameImage, &pageRes, pageImage);
  // The first frame gives textColor and the second msgTextColor: 127 is dark enough for white
  // letters, while the white frame needs black ones.
  EXPECT_EQ(w.textColor, kWhite);
  EXPECT_EQ(w.msgTextColor, kBlack);
  // The offset is the first frame's left and top edge plus 8: 30 + 8 and 6 + 8. With no frame, as
  // below, it is 0 and the 8 is not added.
  EXPECT_EQ(w.textOffset, xna::Vector2(38, 14));
  MessageWindow bare;
  bare.Initialize(nullptr, -1, nullptr, -1, nullptr, -1);
  EXPECT_EQ(bare.textColor, kWhite);
  EXPECT_EQ(bare.msgTextColor, kWhite);
  EXPECT_EQ(bare.textOffset, xna::Vector2(0, 0));
}

// A width of 680 holds 28 kana or 56 Latin letters, both 672 pixels. In the last two cases the
// first letter alone is wider than the line and has no earlier place to break, so the wrap must
// still put it down and go on.
TEST_F(MessageWindowTest, WrapBreaksAtWordsKeepsTheFullStopAndNeverLoops) {
  const std::string kana = "\xE3\x81\x82";  // あ, 24 pixels
  const std::string stop = "\xE3\x80\x82";  // 。
  std::string line28;
  for (int i = 0; i < 28; ++i) line28 += kana;  // 672, fits 680
  struct Case {
    std::string name, text;
    std::vector<std::string> lines;
  };
  const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll";  // 59 letters
  const std::vector<Case> cases = {
      {"fits", line28, {line28}},
      {"one kana too wide", line28 + kana, {line28, kana}},
      {"the full stop stays with its character", line28 + stop, {line28.substr(0, 27 * 3), kana + stop}},
      // 56 letters fit; the word "llll" starting at 55 ends past 680 and moves down.
      {"a word moves down whole", words, {words.substr(0, 55), "llll"}},
      // The word at each candidate runs from there, so the first candidate whose rest of the
      // word fits (from 4: 56 letters, 672) and whose prefix to it overflows breaks there.
      {"a word wider than the line breaks where its rest fits", std::string(60, 'x'), {"xxxx", std::string(56, 'x')}},
      // Sized 6000 percent a letter is 720 wide: it stands alone and the rest moves down.
      {"a first letter wider than the line", "\\z[6000]A\\z[100]bc", {"A", "bc"}},
      {"a lone letter wider than the line", "\\z[6000]A", {"A"}},
  };
  for (const Case& c : cases) {
    Entry e;
    e.text = c.text;
    window.prepareEntry(e);
    // prepareEntry() must come first, since it turns the text into the parts that the wrap moves
    // from line to line.
    window.wordWrap(e, 680);
    ASSERT_EQ(e.lineCount(), static_cast<int>(c.lines.size())) << c.name;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(e.getLine(static_cast<int>(i)), c.lines[i]) << c.name;
  }
  // The plain-string form: CR LF and LF, the same rules, and one character a line at least.
  const auto split = [&](const std::string& t, int w) {
    return MessageWindow::SplitStringInnerWidth(t, w, *pset->textDrawer);
  };
  EXPECT_EQ(split("ab\r\ncd\nef", 100), (std::vector<std::string>{"ab", "cd", "ef"}));
  EXPECT_EQ(split("aaaa bbbb", 100), (std::vector<std::string>{"aaaa ", "bbbb"}));
  // Two kana would fit in 48 pixels, but the full stop must not begin a line, so the second kana
  // moves down with it.
  EXPECT_EQ(split(kana + kana + stop, 50), (std::vector<std::string>{kana, kana + stop}));
  // The width is less than one letter of 12. A line with nothing on it would make no progress,
  // hence one character a line.
  EXPECT_EQ(split("abc", 5), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MessageWindowTest, SplitByIndexCutsInsideAPartOrMovesAPartThatStartsThere) {
  Entry cut = parsed("abcd\\bef\ngh");
  cut.splitByIndex(0, 2);
  ASSERT_EQ(cut.parts.size(), 4u);
  EXPECT_EQ(cut.parts[0].text, "ab");
  EXPECT_FLOAT_EQ(cut.parts[0].endTime, 2);
  EXPECT_EQ(cut.parts[1].text, "cd");
  EXPECT_EQ(cut.parts[1].line, 1);
  // Both halves keep the times they had inside the whole part, so moving text to another line does
  // not change when it is revealed.
  EXPECT_FLOAT_EQ(cut.parts[1].endTime, 4);
  EXPECT_EQ(cut.parts[2].line, 1) << "the rest of the line goes with it";
  EXPECT_EQ(cut.parts[3].line, 2) << "later lines move down one";

  Entry start = parsed("ab\\bcd");
  // Index 2 is exactly where the bold part starts, so that part moves whole and keeps its style.
  start.splitByIndex(0, 2);
  EXPECT_EQ(start.getLine(0), "ab");
  EXPECT_EQ(start.getLine(1), "cd");
  EXPECT_TRUE(start.parts[1].bold);

  // Indices count code points; a ruby stays with the head.
  Entry ruby = parsed("\\r[\xE3\x81\x82\xE3\x81\x84,a]");
  ruby.splitByIndex(0, 1);
  EXPECT_EQ(ruby.parts[0].text, "\xE3\x81\x82");
  EXPECT_EQ(ruby.parts[0].ruby, "a");
  EXPECT_EQ(ruby.parts[1].text, "\xE3\x81\x84");
  EXPECT_FALSE(ruby.parts[1].ruby.has_value());
  EXPECT_FLOAT_EQ(ruby.measureString(*pset->textDrawer, 0, 0, 1).X, 24);
}

// No key is pressed in this test. Update 14 shows the full text with the page mark, and the next
// one takes the page off the queue by itself.
TEST_F(MessageWindowTest, ATrailingNoWaitCodeGoesOnWithoutTheKey) {
  speed(Speed::IMMEDIATE);
  const int first = window.PushMessage("ab\\^", 2, Type::MESSAGE);
  const int second = window.PushMessage("cd\\^ignored", 2, Type::MESSAGE);
  run(12 + 2);
  EXPECT_EQ(window.getWndowState(), State::SHOW_PAGEMARK);
  run(1);
  EXPECT_FALSE(window.IsQueuedMessage(first));
  run(3);
  EXPECT_EQ(shown(), "cd");
  run(2);
  EXPECT_FALSE(window.IsQueuedMessage(second));
  run(12);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(lock.locked, 0);
}

// The lock count tells the two cases apart: it stays 1 when the next page is at the same place,
// and drops to 0 and returns to 1 when the place changes and the window closes in between.
TEST_F(MessageWindowTest, TwoMessagesAtOnePlaceShareTheWindowAndAtTwoPlacesItReopens) {
  speed(Speed::IMMEDIATE);
  window.PushMessage("one", 2, Type::MESSAGE);
  window.PushMessage("two", 2, Type::MESSAGE);
  run(14);
  EXPECT_EQ(lock.locked, 1);
  decide();
  for (int i = 0; i < 3; ++i) {
    run(1);
    EXPECT_EQ(window.windowSize, xna::Vector2(720, 160)) << "no closing between them";
  }
  EXPECT_EQ(shown(), "two");
  EXPECT_EQ(lock.locked, 1);
  decide();
  run(12);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(lock.locked, 0);

  window.PushMessage("top", 0, Type::MESSAGE);
  window.PushMessage("bottom", 2, Type::MESSAGE);
  run(14);
  decide();
  bool hidden = false;
  for (int i = 0; i < 12; ++i) {
    run(1);
    hidden = hidden || !window.isVisible();
  }
  EXPECT_TRUE(hidden) << "it closes between places";
  EXPECT_EQ(lock.locked, 0);
  run(14);
  EXPECT_EQ(shown(), "bottom");
  EXPECT_EQ(window.windowPos.Y, 540 - 112);
  EXPECT_EQ(lock.locked, 1);
  decide();
  run(12);
  EXPECT_EQ(lock.locked, 0);
}

TEST_F(MessageWindowTest, AKeptWindowStaysOnItsLastPageUntilCloseShrinksItFor12Updates) {
  speed(Speed::IMMEDIATE);
  window.SetKeepWindowFlag(true);
  const int id = window.PushMessage("pick one", 2, Type::MESSAGE);
  run(14);
  // With the flag set, decide ends the page for whoever waits on its id but leaves the text, the
  // window and the lock in place.
  decide();
  EXPECT_FALSE(window.IsQueuedMessage(id));
  run(30);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(shown(), "pick one");
  EXPECT_EQ(lock.locked, 1);
  window.SetKeepWindowFlag(false);
  window.Close();
  for (int i = 0; i < 12; ++i) {
    run(1);
    EXPECT_TRUE(window.isVisible()) << "update " << i + 1;
    EXPECT_EQ(window.curMessageEntry, nullptr);
  }
  // The shrink goes with the square of the time: at the twelfth update 11/12 squared is 121/144,
  // and 720 x 23/144 leaves a width of 115.
  EXPECT_FLOAT_EQ(window.windowSize.X, static_cast<float>(static_cast<int>(720 * (1 - 121.0 / 144))));
  // The thirteenth update hides it. After decide() twelve more are enough, since the keyed update
  // is already the first of the closing.
  run(1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(lock.locked, 0);
  window.Close();  // nothing when hidden
  run(1);
  EXPECT_EQ(lock.locked, 0);
}

TEST_F(MessageWindowTest, CloseWaitsForAPageQueuedAtTheSamePlace) {
  speed(Speed::IMMEDIATE);
  window.PushMessage("shown", 2, Type::MESSAGE);
  run(14);
  window.Close();  // the page showing is the head of the queue
  // Twenty updates are more than a closing needs, so a window still visible shows that the request
  // is put off until decide() takes the page off the queue.
  run(20);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.getWndowState(), State::SHOW_PAGEMARK);
  decide();
  run(12);
  EXPECT_EQ(lock.locked, 0);
}

TEST_F(MessageWindowTest, DrawingPlacesSizeUnderlineRubyAndThePageMark) {
  speed(Speed::IMMEDIATE);
  // One page with a letter for each feature: A red, B at half size, C bold, D underlined, E with a
  // ruby. A bare \z returns to full size. The x positions add up the widths before them: 12, 6, 12
  // with 2 more after bold, and 12.
  window.PushMessage("\\c[FF0000]A\\z[50]B\\z\\bC\\b\\uD\\u\\r[E,ruby text]", 2, Type::NONE);
  run(14);
  ASSERT_EQ(window.getWndowState(), State::SHOW_PAGEMARK);
  SpriteBatch::drawCalls.clear();
  window.Draw();
  // The corner is (480 - 360, 428 - 80) + the offset (20, 20).
  const float x0 = 140, y0 = 368;
  const auto textAt = [](const std::string& text) {
    const SpriteBatch::DrawCall* found = nullptr;
    for (const auto& c : SpriteBatch::drawCalls)
      if (c.type == SpriteBatch::DrawCall::CallType::TEXT && c.text == text) found = &c;
    return found;
  };
  const auto* a = textAt("A");
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->dest.x, x0);
  EXPECT_FLOAT_EQ(a->dest.y, y0);
  const auto* b = textAt("B");
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->dest.x, x0 + 12);
  // Text of half the line's height leaves the other half free, and centring puts half of that
  // above it: a quarter of the line.
  EXPECT_NEAR(b->dest.y, y0 + lineHeight / 4, 1) << "half size, centred on the line";
  const auto* c = textAt("C");
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->dest.x, x0 + 12 + 6, 2) << "bold text is drawn in offset copies";
  const auto* d = textAt("D");
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->dest.x, x0 + 12 + 6 + 12 + 2, 1) << "2 more after bold";
  // The underline: 12 x 2 in the text colour at the bottom of D less 4.
  const SpriteBatch::DrawCall* rect = nullptr;
  for (const auto& call : SpriteBatch::drawCalls)
    if (call.type == SpriteBatch::DrawCall::CallType::TEXTURE && call.dest.height == 2) rect = &call;
  ASSERT_NE(rect, nullptr);
  EXPECT_FLOAT_EQ(rect->dest.width, 12);
  EXPECT_FLOAT_EQ(rect->dest.x, static_cast<float>(static_cast<int>(x0 + 32)));
  EXPECT_FLOAT_EQ(rect->dest.y, static_cast<float>(static_cast<int>(y0 + lineHeight - 4)));
  // The ruby is shrunk to the base's 12 pixels and centred over it.
  const auto* ruby = textAt("ruby text");
  ASSERT_NE(ruby, nullptr);
  EXPECT_NEAR(ruby->dest.x, x0 + 44, 1);
  EXPECT_LT(ruby->dest.y, y0);
  // The page mark: cell 0 centred at (480, 428 + 80 - 20), less half its 48 x 32 cell.
  const auto marks = callsOf(pageImage);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_FLOAT_EQ(marks[0].dest.x, 480 - 24);
  EXPECT_FLOAT_EQ(marks[0].dest.y, 488 - 16);
  // After 0.5 s the second cell shows.
  setFactor(30);
  // One update at a factor of 30 counts as thirty frames, half a second, which matches the
  // animation speed of 500 in SetUp(), so the mark moves on to its second cell.
  window.Update();
  SpriteBatch::drawCalls.clear();
  window.Draw();
  ASSERT_EQ(callsOf(pageImage).size(), 1u);
  EXPECT_NEAR(callsOf(pageImage)[0].src.x, 0.5f, 1e-4);
}

TEST_F(MessageWindowTest, TheStateShowsTheRevealedTextLinesQueueAndKeep) {
  window.PushMessage("ab\ncd", 0, Type::DIALOGUE);
  run(12 + 4);
  window.Draw();
  // Writes the calls down in order, so one comparison checks names, values, order and nesting
  // together. A guid is left out and would not show in the result.
  struct Sink : Orvel::Common::FieldSink {
    std::string out;
    void integer(std::string_view n, std::int64_t v) override { out += std::string(n) + "=" + std::to_string(v) + ";"; }
    void number(std::string_view n, double v) override { out += std::string(n) + "=" + std::to_string(v) + ";"; }
    void boolean(std::string_view n, bool v) override { out += std::string(n) + (v ? "=true;" : "=false;"); }
    void text(std::string_view n, std::string_view v) override { out += std::string(n) + "='" + std::string(v) + "';"; }
    void guid(std::string_view, const Orvel::Common::Guid&) override {}
    void beginObject(std::string_view n) override { out += std::string(n) + "{"; }
    void endObject() override { out += "}"; }
    void beginList(std::string_view n) override { out += std::string(n) + "["; }
    void endList() override { out += "]"; }
  } sink;
  window.describe(sink);
  // The text field holds what has been revealed so far, ab and c, while lines holds the whole
  // page. List entries come with an empty name, hence the bare equals signs, and the queue lists
  // the page's id, 0.
  EXPECT_EQ(sink.out,
            "state='SHOW_WINDOW';type='DIALOGUE';align=0;text='ab\nc';lines[='ab';='cd';]pageMark=false;queue[=0;]"
            "keep=false;");
}

}  // namespace
