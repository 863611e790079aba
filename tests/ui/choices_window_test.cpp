// The choice list, the money window and the notice: the list's layout at the nine anchors,
// its routine step by step at a frame factor of 1 (12 opening steps, the lock once open,
// keys and taps, the result in the frame the window hides, the message closed one step
// later), the money box and its amount, and the notice's opening, early close and lifetime.
// The fixture's frames have edges of 12; its font's Latin letters are 12 pixels wide.
#include "ui/choices_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/glossary.h"
#include "data/party.h"
#include "json_sink.h"
#include "ui/money_window.h"
#include "ui/toast_window.h"
#include "ui_fixture.h"

namespace {

using Orvel::UI::ChoicesWindow;
using Orvel::UI::MoneyWindow;
using Orvel::UI::ToastWindow;
using State = ChoicesWindow::WindowState;
using ui_test::Graphics;
using ui_test::Keys;
namespace Rom = Orvel::Common::Rom;

// Steps the windows by hand, one Update per frame, and compares sizes, positions, states and
// results with values worked out from 12-pixel letters and the frame's edges. ChoicesWindowTest
// makes a Scene its list's parent, so lock, unlock and message calls land in counters read between
// steps. Placement values are static and are set before Show, which does the layout. Keys act
// inside an Update while taps go straight to clickSelect, so the two need different step counts
// until the result. An Owner hands windows to describeWindows for the JSON check. SmallWindowsTest
// supplies the party whose money MoneyWindow prints, and also covers ToastWindow.
class Owner : public Orvel::UI::WindowOwner {
 public:
  std::vector<Orvel::UI::NamedWindow> windows() const override { return list; }
  std::vector<Orvel::UI::NamedWindow> list;
};

// describeWindows writes fields into an object that is already open, so the braces are written
// here around the call.
std::string describe(const Owner& owner) {
  orvel_tools::JsonWriter out;
  orvel_tools::JsonFieldSink sink(out);
  out.beginObject();
  Orvel::UI::describeWindows(sink, &owner);
  out.endObject();
  return out.text();
}

// Counts the calls the list makes on its parent. The lock is a signed count and not a flag, so a
// second lock shows as 2 and an unlock without a lock as -1.
class Scene : public Orvel::UI::ChoicesOwner {
 public:
  void LockControl(int id, const std::string& name) override {
    EXPECT_EQ(id, -1);
    EXPECT_EQ(name, "");
    ++locked;
  }
  void UnlockControl(int id, const std::string& name) override {
    EXPECT_EQ(id, -1);
    EXPECT_EQ(name, "");
    --locked;
  }
  void CloseMessageWindow() override { ++messagesClosed; }
  int locked = 0;
  int messagesClosed = 0;
};

class ChoicesWindowTest : public ui_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The widths expected below rest on 12 pixels a letter, so a font that measures otherwise
    // stops the test here, before a row of misleading layout failures.
    ASSERT_FLOAT_EQ(pset->textDrawer->MeasureString("ABCD").X, 48);
    lineHeight = pset->textDrawer->MeasureString("A").Y;
    Graphics::sViewportWidth = 960;
    Graphics::sViewportHeight = 540;
    // The anchor and the money margin are static and outlive a window. They are reset before and
    // after each test, so that a test which sets neither gets the centre.
    ChoicesWindow::reset();
    w.setParent(&scene);
    w.setMenuSet(pset);
    w.Initialize(&frameRecord, frameImage, &frameRecord, frameImage);
  }
  void TearDown() override {
    ChoicesWindow::reset();
    WindowTest::TearDown();
  }
  // Releases the keys first, so these steps see no input and just move the routine on.
  void run(int n) {
    release();
    for (int i = 0; i < n; ++i) w.Update();
  }
  // Holds the key for exactly one step. That step also counts as a frame of the routine, which
  // matters for the closing after DECIDE.
  void key(Keys k) {
    press(k);
    w.Update();
    release();
  }
  // Shown and stepped until the list is open (12 opening steps, then the one that opens it).
  void open(const std::vector<std::string>& items) {
    w.Show(items);
    run(13);
    ASSERT_EQ(w.getWindowState(), State::SHOW_CHOICES);
  }

  float lineHeight = 0;
  // Declared before w and so destroyed after it, because w is given this object's address as its
  // parent.
  Scene scene;
  ChoicesWindow w;
};

// Edges of 16 instead of the fixture's 12 show that the size and the text offset follow the frame
// passed to Initialize.
TEST_F(ChoicesWindowTest, FourChoicesAtTheCentreWithEdgesOf16) {
  Rom::Window edges16;
  edges16.left = edges16.right = edges16.top = edges16.bottom = 16;
  edges16.path = frameRecord.path;
  w.Initialize(&edges16, frameImage, &frameRecord, frameImage);
  // The size before any Show; Show replaces it with one computed from the texts.
  EXPECT_EQ(w.maxWindowSize, xna::Vector2(360, 160));
  w.Show({"Yes", "No", "ABCDEFGH", "Maybe"});
  EXPECT_EQ(w.getWindowState(), State::HIDE_WINDOW) << "visible only from the first step";
  EXPECT_EQ(w.GetResult(), -1);
  // The widest text decides the width: ABCDEFGH is 8 x 12 = 96. The line height loses its
  // fraction.
  EXPECT_EQ(w.textSize, xna::Vector2(96, std::trunc(lineHeight)));
  // Width is 96 plus two edges of 16 and 8 pixels inside each, 96 + 32 + 16 = 144. Height is four
  // rows of 48 plus both edges, 192 + 32 = 224.
  EXPECT_EQ(w.maxWindowSize, xna::Vector2(96 + 48, 224));
  EXPECT_EQ(w.windowPos, xna::Vector2(480, 270));
  EXPECT_EQ(w.textOffset, xna::Vector2(24, 24));
}

TEST_F(ChoicesWindowTest, TheNineAnchorsAndTheMoneyMargin) {
  // Texts 24 and 48 wide: the window is 48 + 40 = 88 by 24 + 96 = 120; H 44, V 60.
  struct Case {
    int anchor;
    bool margin;
    xna::Vector2 centre;
  } const cases[] = {
      {0, false, {76, 92}},   {1, false, {480, 92}},  {2, false, {884, 92}}, {3, false, {76, 270}},
      {4, false, {480, 270}}, {5, false, {884, 270}}, {6, false, {76, 448}}, {7, false, {480, 448}},
      {8, false, {884, 448}}, {2, true, {884, 124}},  {0, true, {76, 92}},   {1, true, {480, 92}},
      {5, true, {884, 270}},  {9, false, {0, 0}},     {-1, false, {0, 0}},
  };
  for (const Case& c : cases) {
    // Both values go in before Show, since Show computes the position from them.
    ChoicesWindow::nextPosition = c.anchor;
    ChoicesWindow::topMarginForMoneyWindow = c.margin;
    w.Show({"AB", "ABCD"});
    EXPECT_EQ(w.maxWindowSize, xna::Vector2(88, 120));
    // Centres keep the box 32 pixels from the screen's edges: 32 + 44 = 76 and 960 - 32 - 44 = 884
    // across, 32 + 60 = 92 and 540 - 32 - 60 = 448 down. The margin moves the top right anchor
    // alone, to 64 + 60 = 124. Anchors outside 0 to 8 give (0, 0).
    EXPECT_EQ(w.windowPos, c.centre) << "anchor " << c.anchor << (c.margin ? " with the margin" : "");
    EXPECT_EQ(w.anchor(), c.centre);
  }
  // The top edge: 64 pixels down under the money window, else 32.
  ChoicesWindow::nextPosition = 2;
  ChoicesWindow::topMarginForMoneyWindow = true;
  w.Show({"AB", "ABCD"});
  EXPECT_EQ(w.windowPos.Y - w.maxWindowSize.Y / 2, 64);
}

TEST_F(ChoicesWindowTest, OpensOver12StepsLocksOnceOpenAndGivesTheResultAsItHides) {
  w.Show({"AB", "ABCD"});  // full size 88 x 120
  // The first step draws frame 0, where the curve 1 - (1 - f/12)^2 is 0: the window counts as
  // visible while its size is still nothing.
  run(1);
  EXPECT_EQ(w.getWindowState(), State::SHOW_WINDOW);
  EXPECT_EQ(w.windowSize, xna::Vector2(0, 0));
  run(6);  // the step at frame 6: 1 - (1/2)^2 = 3/4
  EXPECT_EQ(w.windowSize, xna::Vector2(66, 90));
  run(1);  // frame 7: 1 - (5/12)^2 = 119/144, truncated
  EXPECT_EQ(w.windowSize, xna::Vector2(72, 99));
  run(4);
  EXPECT_EQ(w.getWindowState(), State::SHOW_WINDOW);
  EXPECT_EQ(scene.locked, 0);
  // Step 13 finds the 12 frames used up; it sets the full size, changes the state and takes the
  // lock together.
  run(1);
  EXPECT_EQ(w.getWindowState(), State::SHOW_CHOICES);
  EXPECT_EQ(w.windowSize, w.maxWindowSize);
  EXPECT_EQ(scene.locked, 1);
  run(10);
  EXPECT_EQ(scene.locked, 1) << "the lock is taken once";

  key(Keys::DOWN);
  // The step that reads DECIDE is frame 0 of the closing, so the list hides 12 steps after it.
  key(Keys::DECIDE);
  EXPECT_EQ(w.getWindowState(), State::HIDE_CHOICES);
  EXPECT_EQ(sounds(), "select") << "decide plays no sound";
  // The closing follows 1 - (f/12)^2, so its frame 5 has the size of the opening's frame 7: 88 x
  // 119/144 = 72.7 and 120 x 119/144 = 99.2, cut to 72 and 99.
  run(5);  // closing at frame 5: 1 - (5/12)^2
  EXPECT_EQ(w.windowSize, xna::Vector2(72, 99));
  run(1);  // frame 6: 3/4
  EXPECT_EQ(w.windowSize, xna::Vector2(66, 90));
  // Eleven steps after the decision the result is still -1 and the lock still held, so a caller
  // waiting for the result cannot go on before the window is gone.
  run(5);
  EXPECT_EQ(w.GetResult(), -1);
  EXPECT_EQ(scene.locked, 1);
  EXPECT_TRUE(w.isVisible());
  run(1);
  EXPECT_EQ(w.getWindowState(), State::HIDE_WINDOW);
  EXPECT_EQ(w.GetResult(), 1);
  EXPECT_EQ(scene.locked, 0) << "given back in the frame the window hides";
  EXPECT_EQ(scene.messagesClosed, 0);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.IsActive());
  run(1);
  EXPECT_EQ(scene.messagesClosed, 1) << "the question's message closes one step later";
  run(5);
  EXPECT_EQ(scene.messagesClosed, 1) << "the routine has ended";
  EXPECT_EQ(scene.locked, 0);
}

// From row 0 of three, UP goes to row 2 and, later, DOWN from row 2 goes to row 0.
TEST_F(ChoicesWindowTest, UpAndDownWrapWithTheSelectSound) {
  open({"A", "B", "C"});
  struct Step {
    Keys key;
    int cursor;
  } const steps[] = {{Keys::UP, 2}, {Keys::UP, 1}, {Keys::DOWN, 2}, {Keys::DOWN, 0}, {Keys::DOWN, 1}};
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(w.nowSelected, s.cursor);
    // Reading the sounds also empties the list, so each turn expects a single entry.
    EXPECT_EQ(sounds(), "select");
  }
  key(Keys::DECIDE);
  EXPECT_EQ(sounds(), "");
  run(12);
  EXPECT_EQ(w.GetResult(), 1);
  EXPECT_EQ(scene.locked, 0);
}

// A tap returns true when it confirms, and false both for a miss and for a mere move of the
// highlight; nowSelected tells those two apart.
TEST_F(ChoicesWindowTest, TapsOnTheHighlightedRowAnotherRowOutsideAndOnTheEdges) {
  // Three choices at the centre: 88 x 168 from (436, 186); rows from y 198 every 48 pixels,
  // x strictly between 448 and 512.
  open({"AB", "ABCD", "A"});
  ASSERT_EQ(w.windowPos, xna::Vector2(480, 270));
  // Outside: left of the left edge, on the edges, above the first row, below the last.
  for (const xna::Vector2 at : {xna::Vector2(448, 250), xna::Vector2(512, 250), xna::Vector2(447, 250),
                                xna::Vector2(480, 198), xna::Vector2(480, 342), xna::Vector2(480, 150)}) {
    EXPECT_FALSE(w.clickSelect(at)) << at.X << "," << at.Y;
    EXPECT_EQ(w.nowSelected, 0) << at.X << "," << at.Y;
    EXPECT_EQ(sounds(), "");
  }
  EXPECT_FALSE(w.clickSelect({449, 295}));  // row 2 (294..342)
  EXPECT_EQ(w.nowSelected, 2);
  EXPECT_EQ(sounds(), "select");
  EXPECT_EQ(w.getWindowState(), State::SHOW_CHOICES) << "another row only moves the highlight";
  // The rows' borders belong to neither row: y 246 ends row 0 and begins row 1, so the highlight
  // stays on 2, while 247 is inside row 1.
  EXPECT_FALSE(w.clickSelect({511, 246}));  // between rows 0 and 1
  EXPECT_EQ(w.nowSelected, 2);
  EXPECT_FALSE(w.clickSelect({511, 247}));  // row 1
  EXPECT_EQ(w.nowSelected, 1);
  // Throws away the sound of the move to row 1, so that the silence checked below is the
  // confirming tap's own.
  sounds();
  EXPECT_TRUE(w.clickSelect({480, 270}));  // the highlighted row confirms, silently
  EXPECT_EQ(sounds(), "");
  EXPECT_EQ(w.getWindowState(), State::HIDE_CHOICES);
  run(13);  // outside a step the confirming frame is not counted
  EXPECT_EQ(w.GetResult(), 1);
  EXPECT_EQ(scene.locked, 0);
}

// Close on a list that is still opening is remembered in forceProgress and carried out in the step
// after the list opens. The highlighted row, here the first, becomes the result.
TEST_F(ChoicesWindowTest, CloseDuringTheOpeningConfirmsTheFirstChoiceOnceOpen) {
  w.Close();
  EXPECT_FALSE(w.forceProgress) << "a hidden list ignores Close";
  w.Show({"A", "B"});
  run(5);
  w.Close();
  EXPECT_TRUE(w.forceProgress);
  run(8);  // the list opens
  EXPECT_EQ(w.getWindowState(), State::SHOW_CHOICES);
  EXPECT_EQ(scene.locked, 1);
  run(1);
  EXPECT_EQ(w.getWindowState(), State::HIDE_CHOICES);
  EXPECT_FALSE(w.forceProgress);
  EXPECT_EQ(sounds(), "");
  // The confirming step was frame 0, so the twelfth step after it is the one that hides the list
  // and gives the result.
  run(11);
  EXPECT_EQ(w.GetResult(), -1);
  run(1);
  EXPECT_EQ(w.GetResult(), 0);
  EXPECT_EQ(scene.locked, 0);
  run(1);
  EXPECT_EQ(scene.messagesClosed, 1);
}

// Each new Show drops the running routine, which could then no longer unlock at its end. Show
// therefore has to return a lock that routine holds, or the count would stay above 0 for good.
TEST_F(ChoicesWindowTest, ShowingAgainWhileOpenGivesTheLockBackFirst) {
  open({"A", "B"});
  EXPECT_EQ(scene.locked, 1);
  w.Show({"C", "D", "E"});
  EXPECT_EQ(scene.locked, 0);
  EXPECT_EQ(w.GetResult(), -1);
  run(13);
  EXPECT_EQ(scene.locked, 1);
  key(Keys::DECIDE);
  EXPECT_EQ(scene.locked, 1);
  // Showing again while closing drops that routine's count too.
  w.Show({"F"});
  EXPECT_EQ(scene.locked, 0);
  run(13);
  key(Keys::DECIDE);
  run(13);
  EXPECT_EQ(w.GetResult(), 0);
  EXPECT_EQ(scene.locked, 0);
  // A new showing before the first list ever opened takes nothing back.
  w.Show({"G"});
  run(3);
  // The list for G was in its third opening step and held no lock, so an unlock here would bring
  // the count to -1.
  w.Show({"H"});
  EXPECT_EQ(scene.locked, 0);
}

// Draw, not Update, moves the blinker on, and it does so before the window has been shown at all.
TEST_F(ChoicesWindowTest, DrawsBoxes44HighEvery46PixelsAndAdvancesTheBlinkerWhileHidden) {
  const float before = w.blinker.now;
  w.Draw();
  EXPECT_FLOAT_EQ(w.blinker.now, before + 1) << "the blinker runs while hidden";
  EXPECT_TRUE(VantorGfx::SpriteBatch::drawCalls.empty());
  open({"AB", "ABCD", "A"});
  EXPECT_FLOAT_EQ(w.boxOffset.X, 8);
  w.Draw();
  // The box takes the 48-pixel row less 4 and splits what the text leaves over evenly above and
  // below it, so text and both offsets add up to 44 for whatever line height the font has.
  EXPECT_FLOAT_EQ(w.boxOffset.Y, (48 - std::trunc(lineHeight) - 4) / 2);
  EXPECT_FLOAT_EQ(w.textSize.Y + 2 * w.boxOffset.Y, 44);
  // The last text's offset after three choices: 20 + 3 x 46.
  EXPECT_FLOAT_EQ(w.textOffset.Y, 20 + 3 * 46);
}

TEST_F(ChoicesWindowTest, TheStateListsItemsCursorResultAndAnchor) {
  ChoicesWindow::nextPosition = 2;
  ChoicesWindow::topMarginForMoneyWindow = true;
  open({"Stay", "Leave"});
  key(Keys::DOWN);
  Owner owner;
  // The list goes in through the last field of the entry; the two before it stay null.
  owner.list = {{"field.choicesWindow", nullptr, nullptr, &w}};
  const std::string json = describe(owner);
  EXPECT_NE(json.find("\"kind\":\"ChoicesWindow\",\"name\":\"field.choicesWindow\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"state\":\"SHOW_CHOICES\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"items\":[\"Stay\",\"Leave\"]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"cursor\":1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"result\":-1"), std::string::npos) << json;
  // Leave is the wider text at 60, so the window is 60 + 40 = 100 wide and its centre is 960 - 32
  // - 50 = 878. Down the screen it is 64 + 60 = 124, with the money margin on.
  EXPECT_NE(json.find("\"anchor\":[878,124]"), std::string::npos) << json;  // texts 60 wide
}

// ---------------------------------------------------------------- money and notice

class SmallWindowsTest : public ui_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Graphics::sViewportWidth = 960;
    Graphics::sViewportHeight = 540;
    // The amount is printed as the party's money followed by this name, so both must exist before
    // text() is called.
    settings.glossary->moneyName = "G";
    game->data->party = std::make_unique<Orvel::Common::GameData::Party>(catalog);
    game->data->party->money = 100;
    lineHeight = pset->textDrawer->MeasureString("A").Y;
  }
  Orvel::Common::Catalog catalog;
  float lineHeight = 0;
};

TEST_F(SmallWindowsTest, TheMoneyBoxSitsAtTheTopRightAndFollowsTheAmount) {
  MoneyWindow m;
  m.setMenuSet(pset);
  m.Initialize(&frameRecord, frameImage);
  // The inside of 200 x 32 grows by the frame's edges of 12 on each side.
  EXPECT_EQ(m.maxWindowSize, xna::Vector2(224, 56));
  EXPECT_EQ(m.textOffset, xna::Vector2(12, 12));
  // The right edge lies 12 pixels from the screen's and the top edge 2 pixels down: 960 - 12 - 112
  // = 836 and 2 + 28 = 30. The bare box below keeps the same distances: 960 - 12 - 100 = 848 and 2
  // + 16 = 18.
  EXPECT_EQ(m.windowPos, xna::Vector2(836, 30));
  MoneyWindow bare;
  bare.Initialize(nullptr, -1);
  EXPECT_EQ(bare.maxWindowSize, xna::Vector2(200, 32));
  EXPECT_EQ(bare.textOffset, xna::Vector2(8, 8));
  EXPECT_EQ(bare.windowPos, xna::Vector2(848, 18));

  m.show();
  for (int i = 0; i < 12; ++i) m.Update();
  EXPECT_EQ(m.windowState, MoneyWindow::WindowState::OPENING_WINDOW);
  m.Update();
  EXPECT_EQ(m.windowState, MoneyWindow::WindowState::SHOW_WINDOW);
  EXPECT_EQ(m.text(), "100 G");
  game->data->party->money = 250;
  EXPECT_EQ(m.text(), "250 G") << "read at every draw";
  // show restarts the opening from nothing; hide while hidden still plays a closing.
  m.show();
  m.Update();
  EXPECT_EQ(m.windowSize, xna::Vector2(0, 0));
  // The closing starts at full size even though the box was hidden, so it becomes visible for 12
  // steps before it is gone.
  bare.hide();
  bare.Update();
  EXPECT_EQ(bare.windowState, MoneyWindow::WindowState::CLOSING_WINDOW);
  EXPECT_EQ(bare.windowSize, xna::Vector2(200, 32));
  for (int i = 0; i < 12; ++i) bare.Update();
  EXPECT_FALSE(bare.isVisible());
}

TEST_F(SmallWindowsTest, ANoticeShownTwiceClosedEarlyFromItsSizeAndOpenFor60Frames) {
  ToastWindow t;
  t.Initialize(&frameRecord, frameImage);
  EXPECT_EQ(t.windowPos, xna::Vector2(480, 270));
  // Empty text and text of spaces, tabs and line breaks alone open no notice.
  for (const char* blank : {"", "   ", " \t\n"}) {
    t.show(blank);
    EXPECT_FALSE(t.isVisible()) << "'" << blank << "'";
  }
  t.show("Hello");
  const xna::Vector2 full(60 + 24, lineHeight + 24);
  EXPECT_EQ(t.maxWindowSize, full);
  EXPECT_EQ(t.textOffset, xna::Vector2(12, 12));
  // Five steps bring the opening partway, so the restart at frame 0 below can be told from an
  // opening that simply goes on.
  for (int i = 0; i < 5; ++i) t.Update();
  t.show("Bye!");
  EXPECT_EQ(t.windowState, ToastWindow::WindowState::OPENING_WINDOW);
  EXPECT_EQ(t.text, "Bye!");
  EXPECT_FLOAT_EQ(t.frame, 0) << "a new notice restarts the opening";

  // Six opening steps (frames 0 to 5), then decide: the closing goes on from that size.
  const xna::Vector2 bye(48 + 24, lineHeight + 24);
  for (int i = 0; i < 6; ++i) t.Update();
  const xna::Vector2 reached = t.windowSize;
  // Frame 5 gives 1 - (7/12)^2 = 95/144 of the full size; the width is 72 x 95/144 = 47.5, cut to
  // 47.
  EXPECT_EQ(reached, xna::Vector2(std::trunc(bye.X * (1 - 49.f / 144)), std::trunc(bye.Y * (1 - 49.f / 144))));
  press(Keys::DECIDE);
  t.Update();
  release();
  EXPECT_EQ(t.windowState, ToastWindow::WindowState::CLOSING_WINDOW);
  t.Update();
  EXPECT_EQ(t.windowSize, reached);
  // The closing curve 1 - (f/12)^2 reaches 95/144 at frame 7, so an early close enters there:
  // frames 7 to 11 are drawn and the next step hides the notice, instead of the 12 steps from full
  // size.
  for (int i = 0; i < 4; ++i) t.Update();
  EXPECT_TRUE(t.isVisible());
  t.Update();
  EXPECT_FALSE(t.isVisible());

  // Left alone: 12 opening steps, open until its counter passes 60, 12 closing steps.
  t.show("Hello");
  for (int i = 0; i < 13; ++i) t.Update();
  EXPECT_EQ(t.windowState, ToastWindow::WindowState::SHOW_WINDOW);
  // Sixty steps after the one that opened it the notice is still up; the 61st starts the closing.
  for (int i = 0; i < 60; ++i) t.Update();
  EXPECT_EQ(t.windowState, ToastWindow::WindowState::SHOW_WINDOW);
  t.Update();
  EXPECT_EQ(t.windowState, ToastWindow::WindowState::CLOSING_WINDOW);
  for (int i = 0; i < 11; ++i) t.Update();
  EXPECT_TRUE(t.isVisible());
  t.Update();
  EXPECT_FALSE(t.isVisible());

  // Cancel while open closes it too.
  t.show("Hello");
  // Twenty steps are past the 13 that open the notice and well short of its own end, so the
  // closing must come from the key.
  for (int i = 0; i < 20; ++i) t.Update();
  press(Keys::CANCEL);
  t.Update();
  release();
  EXPECT_EQ(t.windowState, ToastWindow::WindowState::CLOSING_WINDOW);
}

}  // namespace
