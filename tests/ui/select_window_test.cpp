// The single-page grid, the question and the description: key moves with wrap over the full
// rows, decide and cancel, the scroll that closes in by halves, strict touch cells, and the
// description scaled down to fit.
#include "ui/select_window.h"

#include <gtest/gtest.h>

#include "ui/ask_window.h"
#include "ui/detail_window.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using State = CommonWindow::WindowState;
using Orvel::UI::AskWindow;
using Orvel::UI::DetailWindow;
using Orvel::UI::SelectWindow;

// The helpers are templates so that the plain list, the question and the description can share
// them. Reading sounds() also forgets what was heard, so each check hears only what came after the
// last read.
class SelectWindowTest : public WindowTest {
 protected:
  // Opened with no keys down.
  template <class W>
  void open(W& w) {
    release();
    w.Show();
    // Nine updates are enough to finish the opening. A failed ASSERT here returns from this helper
    // only, so the test itself would run on.
    for (int i = 0; i < 9; ++i) w.Update();
    ASSERT_EQ(w.windowState, State::SHOW_WINDOW);
    sounds();
  }
  // One update with the keys down.
  template <class W>
  void step(W& w, Keys keys) {
    // The keys are let go after the update, so the next step counts as a new press and not as a
    // held key.
    press(keys);
    w.Update();
    release();
  }
};

// The rows are 0 1 2, 3 4 5 and 6 alone. Up from 1 would land on the missing 7 and takes 4
// instead; up from 0 finds 6. Left and right run through the items in order, so 0 and 6 are
// neighbours.
TEST_F(SelectWindowTest, SevenItemsInThreeColumnsWrapOverTheFullRows) {
  SelectWindow w;
  w.Initialize(pset, 480, 270, 600, 424);
  w.maxItems = 7;
  w.setColumnNum(3);
  open(w);
  struct Case {
    int from;
    Keys key;
    int to;
  } const cases[] = {
      {1, Keys::UP, 4},  // the partial last row lacks column 1
      {0, Keys::UP, 6},    {5, Keys::DOWN, 2}, {6, Keys::DOWN, 0}, {0, Keys::LEFT, 6},
      {6, Keys::RIGHT, 0}, {4, Keys::UP, 1},   {2, Keys::DOWN, 5}, {3, Keys::LEFT, 2},
  };
  for (const Case& c : cases) {
    w.selected = c.from;
    step(w, c.key);
    EXPECT_EQ(w.selected, c.to) << "from " << c.from;
    EXPECT_EQ(sounds(), "select") << "from " << c.from;
    EXPECT_EQ(w.result, -1);
  }
}

// With a single item, up wraps onto the same item, yet the select sound still plays.
TEST_F(SelectWindowTest, MovesSoundEvenWhenNothingMovedAndDisabledDirectionsFallThrough) {
  SelectWindow w;
  w.Initialize(pset, 480, 270, 300, 124);
  w.maxItems = 1;
  open(w);
  step(w, Keys::UP);
  EXPECT_EQ(w.selected, 0);
  EXPECT_EQ(sounds(), "select");
  w.disableUpDown = true;
  w.disableLeftRight = true;
  step(w, Keys::UP | Keys::DECIDE);
  EXPECT_EQ(sounds(), "") << "the disabled key falls through to decide";
  EXPECT_EQ(w.result, 0);
  w.Show();
  EXPECT_EQ(w.result, -1) << "Show starts a new choice";
}

TEST_F(SelectWindowTest, DecideIsSilentAndCancelGivesMinusTwoWithTheCancelSound) {
  SelectWindow w;
  w.Initialize(pset, 480, 270, 300, 424);
  w.maxItems = 4;
  open(w);
  w.selected = 2;
  step(w, Keys::DECIDE);
  EXPECT_EQ(w.result, 2);
  EXPECT_EQ(sounds(), "");
  // No Show comes between: the window still takes keys after a decision, and the cancel replaces
  // the 2.
  step(w, Keys::CANCEL);
  EXPECT_EQ(w.result, -2);
  EXPECT_EQ(sounds(), "cancel");
  w.Hide();
  EXPECT_EQ(w.result, -2) << "Hide keeps the result";
}

TEST_F(SelectWindowTest, ShowPutsTheCursorBackOnlyWhenTheOptionSaysSoAndTheWindowIsUnlocked) {
  SelectWindow w;
  w.Initialize(pset, 480, 270, 300, 424);
  w.maxItems = 4;
  w.selected = 3;
  w.Show();
  EXPECT_EQ(w.selected, 3) << "KEEP";
  // Under NOT_KEEP the lock decides: Show leaves the cursor of a locked window at 3 and resets it
  // to 0 once unlocked.
  game->data->system->cursorPosition = Orvel::Common::GameData::SystemData::CursorPosition::NOT_KEEP;
  w.Lock();
  w.Show();
  EXPECT_EQ(w.selected, 3) << "locked";
  w.Unlock();
  w.Show();
  EXPECT_EQ(w.selected, 0);
}

TEST_F(SelectWindowTest, TheScrollClosesInByHalvesAndMayStopAPixelShort) {
  SelectWindow w;
  w.Initialize(pset, 480, 270, 300, 124);  // 100 pixels of contents: two rows of 48
  w.maxItems = 10;
  open(w);
  // The target is 288 - 100 = 188, and each update takes the truncated mean of position and
  // target: (0 + 188) / 2 = 94, then 141, then 164. From 187 the mean is 187 again, so it never
  // reaches 188. On the way back to 0 the truncation helps, and 0 is reached.
  w.selected = 5;  // row top 240, bottom 288
  std::vector<int> down;
  for (int i = 0; i < 9; ++i) {
    w.Update();
    down.push_back(w.scrollPos);
  }
  EXPECT_EQ(down, (std::vector<int>{94, 141, 164, 176, 182, 185, 186, 187, 187}));
  w.selected = 0;
  std::vector<int> up;
  for (int i = 0; i < 9; ++i) {
    w.Update();
    up.push_back(w.scrollPos);
  }
  EXPECT_EQ(up, (std::vector<int>{93, 46, 23, 11, 5, 2, 1, 0, 0}));
}

TEST_F(SelectWindowTest, ATapMovesTheCursorThenDecidesAndAnEdgeHitsNothing) {
  SelectWindow w;
  w.Initialize(pset, 480, 270, 324, 124);  // contents 300 x 100 from (330, 220)
  w.maxItems = 6;
  w.setColumnNum(3);  // cells of 100 x 48
  open(w);
  w.clickSelect({480, 290});  // item 4: x 430..530, y 268..316
  EXPECT_EQ(w.selected, 4);
  EXPECT_EQ(sounds(), "select");
  w.clickSelect({480, 290});
  EXPECT_EQ(w.result, 4);
  EXPECT_EQ(sounds(), "");
  // The result is put back to -1 so that a decision made by one of the edge taps would show.
  w.result = -1;
  // The first three points lie on the borders of item 4, which belong to neither neighbour. The
  // fourth is on the left border of the contents, and the last is one pixel past their right
  // border at 630.
  for (xna::Vector2 edge : {xna::Vector2(430, 290), xna::Vector2(480, 268), xna::Vector2(530, 290),
                            xna::Vector2(330, 221), xna::Vector2(631, 230)}) {
    w.clickSelect(edge);
    EXPECT_EQ(w.selected, 4) << edge.X << ", " << edge.Y;
    EXPECT_EQ(w.result, -1);
  }
  EXPECT_EQ(sounds(), "");
  w.clickSelect({331, 221});
  EXPECT_EQ(w.selected, 0);
  w.maxItems = 0;
  w.clickSelect({480, 290});
  EXPECT_EQ(w.selected, 0) << "an empty list ignores touches";
}

TEST_F(SelectWindowTest, AColumnCountBelowOneCountsAsOne) {
  SelectWindow w;
  w.Initialize(pset, 480, 270, 324, 424);
  w.maxItems = 3;
  w.setColumnNum(0);
  open(w);
  step(w, Keys::DOWN);
  EXPECT_EQ(w.selected, 1);
  step(w, Keys::UP);
  step(w, Keys::UP);
  EXPECT_EQ(w.selected, 2) << "wrapped as one column";
  // The contents start at 270 - 212 + 12 = 70, so 24 pixels further down is the middle of the
  // first 48-pixel row.
  w.clickSelect({480, 70 + 24});  // the first row of the 300-pixel-wide single column
  EXPECT_EQ(w.selected, 0);
  w.setColumnNum(-2);
  // Drawing has to cope with a negative column count too, not only the key moves.
  w.DrawSelect({"a", "b", "c"}, {true, true, true});
  step(w, Keys::RIGHT);
  EXPECT_EQ(w.selected, 1);
}

TEST_F(SelectWindowTest, TheQuestionMovesBetweenItsAnswersAndTakesTapsInItsBottomRow) {
  AskWindow w;
  w.Initialize(pset, 480, 270, 640, 160);  // contents 616 x 136 from (172, 202)
  w.setInfo("Leave?", "Yes", "No");
  EXPECT_EQ(w.columnNum, 2);
  EXPECT_EQ(w.maxItems, 2);
  EXPECT_TRUE(w.disableUpDown);
  open(w);
  step(w, Keys::UP);
  EXPECT_EQ(w.selected, 0);
  EXPECT_EQ(sounds(), "") << "up and down are off";
  step(w, Keys::RIGHT);
  EXPECT_EQ(w.selected, 1);
  EXPECT_EQ(sounds(), "select");
  step(w, Keys::DECIDE);
  EXPECT_EQ(w.result, AskWindow::RESULT_CANCEL);
  // Show clears the result but keeps the cursor on the second answer, which is why the next move
  // right wraps to 0.
  w.Show();
  step(w, Keys::CANCEL);
  EXPECT_EQ(w.result, -2);
  EXPECT_EQ(sounds(), "cancel");
  step(w, Keys::RIGHT);
  EXPECT_EQ(w.selected, 0) << "wrapped";
  // The answers' row lies at y 290..338: a tap on the question hits nothing.
  w.clickSelect({600, 250});
  EXPECT_EQ(w.selected, 0);
  // Each answer is 616 / 2 = 308 wide, so the second spans x 480..788.
  w.clickSelect({600, 314});
  EXPECT_EQ(w.selected, 1);
  EXPECT_EQ(sounds(), "select");
}

TEST_F(SelectWindowTest, TheDescriptionIsScaledDownToFitAndNeverUp) {
  DetailWindow w;
  w.Initialize(pset, 480, 270, 324, 66);  // a text area 300 - 32 = 268 wide
  // The fallback font draws Latin letters 12 pixels wide.
  ASSERT_EQ(pset->textDrawer->MeasureString("A").X, 12);
  w.detail = std::string(40, 'A');  // 480 pixels
  EXPECT_FLOAT_EQ(w.textScale(), 268.0f / 480.0f);
  w.detail = "AB";
  EXPECT_EQ(w.textScale(), 1);
  w.Show();
  // This is set after Show, because Show would clear it.
  w.detail_right = std::string(39, 'B');  // both texts with a blank between them are measured
  EXPECT_FLOAT_EQ(w.textScale(), 268.0f / pset->textDrawer->MeasureString("AB " + std::string(39, 'B')).X);
  w.Show();
  EXPECT_FALSE(w.detail_right) << "Show clears the right-hand text";
}

}  // namespace
}  // namespace ui_test
