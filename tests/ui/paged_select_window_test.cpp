// The paged list: pages of a grid, the return box entered from either side, page turning
// by keys and by the page buttons, the page marks in both layouts, the touch rows of the
// equipment-slot state, the row heights, the shortened names, and the button guide.
#include "ui/paged_select_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/hint_display.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using State = CommonWindow::WindowState;
using Orvel::UI::HintDisplay;
using Orvel::UI::MenuController;
using Orvel::UI::PagedSelectWindow;

class PagedSelectWindowTest : public WindowTest {
 protected:
  // A list of n items in cols x rows with a return box, in a 424 x 424 frame centred on the
  // screen: contents 400 x 400 from (280, 70); item height 400 / rows less the box's share.
  void make(int n, int cols, int rows, int margin = 0) {
    w.Initialize(pset, 480, 270, 424, 424);
    w.maxItems = n;
    w.setColumnNum(cols);
    w.setRowNum(rows, true, margin);
    release();
    w.Show();
    for (int i = 0; i < 9; ++i) w.Update();
    ASSERT_EQ(w.windowState, State::SHOW_WINDOW);
    sounds();
  }
  void step(Keys keys) {
    press(keys);
    w.Update();
    release();
  }
  PagedSelectWindow w;
};

TEST_F(PagedSelectWindowTest, ThirteenItemsInTwoByFixTurnPagesSidewaysAndClampPastTheEnd) {
  make(13, 2, 6);
  EXPECT_EQ(w.itemNumPerPage, 12);
  EXPECT_EQ(w.maxPage, 2);
  struct Case {
    int from;
    Keys key;
    int to;
  } const cases[] = {
      {11, Keys::RIGHT, 12},  // the only item of the second page
      {1, Keys::RIGHT, 12},   // the same row of the next page
      {12, Keys::RIGHT, 12},  // past the last item: clamped
      {12, Keys::LEFT, 1},    // the last column of the same row of the previous page
      {0, Keys::LEFT, 12},    // from the first page to that row of the last page, clamped
      {1, Keys::LEFT, 0},    {0, Keys::RIGHT, 1}, {3, Keys::UP, 1}, {1, Keys::DOWN, 3},
  };
  for (const Case& c : cases) {
    w.selected = c.from;
    w.pageNum = c.from / 12;
    step(c.key);
    EXPECT_EQ(w.selected, c.to) << "from " << c.from;
    EXPECT_EQ(w.pageNum, c.to / 12) << "from " << c.from;
    EXPECT_EQ(w.returnSelected, 0);
    EXPECT_EQ(sounds(), "select");
  }
}

TEST_F(PagedSelectWindowTest, TheReturnBoxIsEnteredFromEitherSideAndLeftBothWays) {
  make(13, 2, 6);
  struct Case {
    const char* name;
    int from;
    std::vector<Keys> keys;
    int to;
    int box;
  } const cases[] = {
      {"up from the first row", 1, {Keys::UP}, 1, 1},
      {"up again: the same column of the page's last row", 1, {Keys::UP, Keys::UP}, 11, 0},
      {"down from the last row", 11, {Keys::DOWN}, 11, 2},
      {"down again: the same column of the page's first row", 11, {Keys::DOWN, Keys::DOWN}, 1, 0},
      {"down back to the item left upward", 1, {Keys::UP, Keys::DOWN}, 1, 0},
      {"up back to the item left downward", 10, {Keys::DOWN, Keys::UP}, 10, 0},
      {"up on the short page: above the missing items", 12, {Keys::UP, Keys::UP}, 12, 0},
      {"down past the last item enters the box", 12, {Keys::DOWN}, 12, 2},
      {"and down again the page's first row", 12, {Keys::DOWN, Keys::DOWN}, 12, 0},
      {"left and right on the box move nothing", 1, {Keys::UP, Keys::LEFT, Keys::RIGHT}, 1, 1},
  };
  for (const Case& c : cases) {
    w.selected = c.from;
    w.pageNum = c.from / 12;
    w.returnSelected = 0;
    for (Keys k : c.keys) {
      step(k);
      EXPECT_EQ(sounds(), "select") << c.name;
    }
    EXPECT_EQ(w.selected, c.to) << c.name;
    EXPECT_EQ(w.returnSelected, c.box) << c.name;
    EXPECT_EQ(w.result, -1) << c.name;
  }
}

TEST_F(PagedSelectWindowTest, DecideOnTheReturnBoxCancelsEvenWhenCancelIsDisabled) {
  make(13, 2, 6);
  w.disableCancel = true;
  step(Keys::CANCEL);
  EXPECT_EQ(w.result, -1);
  EXPECT_EQ(sounds(), "");
  step(Keys::UP);
  sounds();
  step(Keys::DECIDE);
  EXPECT_EQ(w.result, -2);
  EXPECT_EQ(sounds(), "cancel");
  w.Show();
  EXPECT_EQ(w.result, -2) << "Show keeps the result";
  EXPECT_EQ(w.returnSelected, 0) << "and puts the cursor back in the grid";
  EXPECT_EQ(w.closeText, "Back");
  w.Hide();
  EXPECT_EQ(w.result, -1) << "Hide clears it";
  w.disableCancel = false;
  w.Show();
  for (int i = 0; i < 9; ++i) w.Update();
  w.selected = 4;
  step(Keys::DECIDE);
  EXPECT_EQ(w.result, 4);
  EXPECT_EQ(sounds(), "") << "the owner plays the decide sound";
  step(Keys::CANCEL);
  EXPECT_EQ(w.result, -2);
  EXPECT_EQ(sounds(), "cancel");
}

TEST_F(PagedSelectWindowTest, MutedAndDisabledKeysPlayNothing) {
  make(13, 2, 6);
  press(Keys::DOWN);
  w.ProcSelect(true);
  EXPECT_EQ(w.selected, 2);
  press(Keys::CANCEL);
  w.ProcSelect(true);
  EXPECT_EQ(w.result, -2);
  EXPECT_EQ(sounds(), "");
  w.disableLeftAndRight = true;
  step(Keys::RIGHT);
  EXPECT_EQ(w.selected, 2);
  EXPECT_EQ(sounds(), "");
}

TEST_F(PagedSelectWindowTest, AnEmptyListSelectsTheReturnBoxAtOnceAndDecideGivesMinusTwo) {
  make(0, 1, 5);
  EXPECT_EQ(w.returnSelected, 1);
  EXPECT_EQ(w.maxPage, 0);
  EXPECT_EQ(w.selected, 0);
  step(Keys::DOWN);
  EXPECT_EQ(sounds(), "") << "the cursor keys are skipped";
  step(Keys::DECIDE);
  EXPECT_EQ(w.result, -2);
  EXPECT_EQ(sounds(), "cancel");
}

TEST_F(PagedSelectWindowTest, TappingTheReturnBoxSelectsItAndTappingAgainCancels) {
  make(13, 2, 6);
  // The box: 200 x 48 at (100, 352) of the contents, (380..580, 422..470) on the screen.
  w.clickSelect({480, 446});
  EXPECT_EQ(w.returnSelected, 1);
  EXPECT_EQ(sounds(), "select");
  w.clickSelect({380, 446});
  EXPECT_EQ(w.result, -1) << "its edge is not inside";
  w.clickSelect({480, 446});
  EXPECT_EQ(w.result, -2);
  EXPECT_EQ(sounds(), "cancel");
  // With the box selected an item tap only takes the cursor.
  w.result = -1;
  w.clickSelect({380, 100});  // item 0: 280..480 x 70..125
  EXPECT_EQ(w.returnSelected, 0);
  EXPECT_EQ(w.selected, 0);
  EXPECT_EQ(w.result, -1);
  EXPECT_EQ(sounds(), "select");
  w.clickSelect({380, 100});
  EXPECT_EQ(w.result, 0);
  EXPECT_EQ(sounds(), "");
}

TEST_F(PagedSelectWindowTest, PageButtonsTurnEitherWayWrapAndLeaveTheCentreToTheItems) {
  // One column of 6 rows: 13 items on 3 pages; the arrow (24 x 32) is loaded by the first
  // update. Button band: y from 70 + 400 - 48 - 32 - 32 = 358, 64 high.
  make(13, 1, 6);
  EXPECT_EQ(w.cursorImgWidth, 24);
  EXPECT_EQ(w.cursorImgHeight, 32);
  EXPECT_EQ(w.getPageButtonPosY(), 288);
  struct Case {
    const char* name;
    int from;
    xna::Vector2 tap;
    int to;  // after the next update's clamp
  } const cases[] = {
      {"right turns forward a page", 1, {580, 390}, 7},
      {"right from the last page wraps to the first", 13 - 1, {580, 390}, 0},
      {"right from the second page lands past the end: the first item of the last row", 8, {580, 390}, 12},
      {"left turns back a page", 7, {380, 390}, 1},
      {"left from the first page wraps to the last", 0, {380, 390}, 12},
      {"left from the first page past the end is clamped", 5, {380, 390}, 12},
  };
  for (const Case& c : cases) {
    w.selected = c.from;
    w.pageNum = c.from / 6;
    w.clickSelect(c.tap);
    EXPECT_EQ(sounds(), "select") << c.name;
    w.Update();
    EXPECT_EQ(w.selected, c.to) << c.name;
    EXPECT_EQ(w.pageNum, c.to / 6) << c.name;
  }
  // At exactly the centre the tap goes to the items: row 5 is 70 + 5 x 55 = 345..400.
  w.selected = 1;
  w.pageNum = 0;
  w.clickSelect({480, 380});
  EXPECT_EQ(w.selected, 5);
  // Outside the contents, or with one page, the band does nothing.
  w.clickSelect({279, 390});
  EXPECT_EQ(w.selected, 5);
  w.maxPage = 1;
  w.clickSelect({580, 390});
  EXPECT_EQ(w.selected, 5);
}

TEST_F(PagedSelectWindowTest, TheEquipmentSlotStateMovesTheTouchRows36PixelsDown) {
  make(13, 2, 6);
  w.clickSelect({380, 150});  // row 1 (125..180) normally
  EXPECT_EQ(w.selected, 2);
  MenuController::state = MenuController::State::EQUIPLIST;
  w.clickSelect({380, 150});  // row 0 (106..161) in the equipment-slot state
  EXPECT_EQ(w.selected, 0);
  w.clickSelect({380, 80});
  EXPECT_EQ(w.selected, 0) << "above the shifted rows";
  EXPECT_EQ(w.result, -1);
}

TEST_F(PagedSelectWindowTest, RowHeightsLeaveRoomForTheReturnBoxAndGuardTheirCounts) {
  struct Case {
    int rows;
    bool returnBox;
    int margin;
    int height;
    int perPage;
  } const cases[] = {
      {6, true, 0, 55, 12},                                                 // 400 / 6 = 66, less (48 + 20) / 6
      {6, false, 0, 66, 12},  {5, false, 1, 66, 10},  {4, true, 1, 63, 8},  // 80 - 68 / 4
      {1, true, 0, 332, 2},                                                 // the box's height is capped at 48
      {0, false, 0, 400, 2},                                                // rows below 1 count as 1
      {-3, false, 1, 200, 2}, {1, false, -1, 400, 2},                       // rows + margin below 1 count as 1
      {0, true, 0, 332, 2},
  };
  for (const Case& c : cases) {
    PagedSelectWindow x;
    x.Initialize(pset, 480, 270, 424, 424);
    x.setColumnNum(2);
    x.setRowNum(c.rows, c.returnBox, c.margin);
    EXPECT_EQ(x.itemHeight, c.height) << c.rows << " rows, margin " << c.margin;
    EXPECT_EQ(x.itemNumPerPage, c.perPage) << c.rows << " rows, margin " << c.margin;
  }
}

TEST_F(PagedSelectWindowTest, AColumnCountBelowOneCountsAsOne) {
  make(7, 0, 3);
  EXPECT_EQ(w.itemNumPerPage, 3);
  EXPECT_EQ(w.maxPage, 3);
  step(Keys::DOWN);
  EXPECT_EQ(w.selected, 1);
  step(Keys::RIGHT);
  EXPECT_EQ(w.selected, 4) << "one column: right turns the page";
  w.clickSelect({480, 100});
  EXPECT_EQ(w.selected, 3);
  w.DrawSelect({"a", "b", "c", "d", "e", "f", "g"}, std::vector<bool>(7, true), nullptr, nullptr, 0, 0);
  w.DrawReturnBox(false);
}

// The page marks' destinations left to right on the screen, in drawing order, and which of
// them show the shown page's mark (the left half of the image).
struct Mark {
  int x;
  bool shown;
  bool operator==(const Mark&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Mark& m) { return os << "(" << m.x << (m.shown ? " shown)" : ")"); }

TEST_F(PagedSelectWindowTest, FortyItemsOnEightPagesOverlapTheirMarksWithTheShownOneOnTop) {
  // Contents 300 wide from x 330: marks of 48 overlap, mark i at 252 i / 8.
  w.Initialize(pset, 480, 270, 324, 424);
  w.maxItems = 40;
  w.setColumnNum(1);
  w.setRowNum(5, true, 0);
  w.Show();
  for (int i = 0; i < 9; ++i) w.Update();
  w.selected = 15;  // page 3
  w.Update();
  ASSERT_EQ(w.pageNum, 3);
  SpriteBatch::drawCalls.clear();
  Graphics::SetViewport(330, 70, 300, 400);  // as Draw places the contents
  w.DrawSelect(std::vector<std::string>(40, "x"), std::vector<bool>(40, true), nullptr, nullptr, 0, 0);
  Graphics::RestoreViewport();
  std::vector<Mark> marks;
  for (const SpriteBatch::DrawCall& c : callsOf(pset->pageImgId)) {
    marks.push_back({static_cast<int>(c.dest.x), c.src.x == 0});
    EXPECT_EQ(c.dest.y, 70 + 400 - 48 - 32);
    EXPECT_EQ(c.dest.width, 48);
  }
  const std::vector<Mark> expected = {{0, false},   {31, false},  {63, false},  {220, false},
                                      {189, false}, {157, false}, {126, false}, {94, true}};
  std::vector<Mark> local = marks;
  for (Mark& m : local) m.x -= 330;
  EXPECT_EQ(local, expected);
}

TEST_F(PagedSelectWindowTest, MarksThatFitStandSideBySideAndTheButtonsSitAtTheEdges) {
  make(13, 2, 5, 1);  // item height 400 / 6 = 66 less 68 / 5: 53
  ASSERT_EQ(w.itemHeight, 53);
  SpriteBatch::drawCalls.clear();
  Graphics::SetViewport(280, 70, 400, 400);  // as Draw places the contents
  w.DrawSelect(std::vector<std::string>(13, "x"), std::vector<bool>(13, true), nullptr, nullptr, 0, 0);
  Graphics::RestoreViewport();
  std::vector<Mark> marks;
  for (const SpriteBatch::DrawCall& c : callsOf(pset->pageImgId))
    marks.push_back({static_cast<int>(c.dest.x), c.src.x == 0});
  // Two pages in 400 pixels: from (400 - 96) / 2 = 152, the shown page's mark drawn last.
  EXPECT_EQ(marks, (std::vector<Mark>{{280 + 200, false}, {280 + 152, true}}));
  const std::vector<SpriteBatch::DrawCall> arrows = callsOf(w.cursorImgId);
  ASSERT_EQ(arrows.size(), 2u);
  // Y: the larger of 400 - 48 - 32 - 32 = 288 and the grid's 5 x 53 = 265.
  EXPECT_EQ(arrows[0].dest.x, 280);
  EXPECT_EQ(arrows[0].dest.y, 70 + 288);
  EXPECT_EQ(std::min(arrows[1].dest.x, arrows[1].dest.x + arrows[1].dest.width), 280 + 400 - 24);
  EXPECT_EQ(std::abs(arrows[1].dest.width), 24);
  EXPECT_EQ(arrows[1].dest.y, 70 + 288);
  // Without a margin row there are no buttons, with one page no marks either.
  w.marginRow = 0;
  SpriteBatch::drawCalls.clear();
  w.DrawSelect(std::vector<std::string>(13, "x"), std::vector<bool>(13, true), nullptr, nullptr, 0, 0);
  EXPECT_TRUE(callsOf(w.cursorImgId).empty());
  w.maxItems = 10;
  w.maxPage = 1;
  SpriteBatch::drawCalls.clear();
  w.DrawSelect(std::vector<std::string>(10, "x"), std::vector<bool>(10, true), nullptr, nullptr, 0, 0);
  EXPECT_TRUE(callsOf(pset->pageImgId).empty());
}

TEST_F(PagedSelectWindowTest, ContentTextCutsWholeLettersToLeaveRoomForTheEllipsisIn256Pixels) {
  w.Initialize(pset, 480, 270, 424, 424);
  // The fallback font's Latin letters and dots are 12 pixels wide: 21 letters (252) fit;
  // 22 do not, and 256 - 36 leaves room for 18 letters.
  ASSERT_EQ(pset->textDrawer->MeasureString("A").X, 12);
  ASSERT_EQ(pset->textDrawer->MeasureString("...").X, 36);
  EXPECT_EQ(w.GetContentText(std::string(21, 'A')), std::string(21, 'A'));
  EXPECT_EQ(w.GetContentText(std::string(22, 'A')), std::string(18, 'A') + "...");
  EXPECT_EQ(w.GetContentText("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "ABCDEFGHIJKLMNOPQR...");
  EXPECT_EQ(w.GetContentText(""), "");
}

TEST_F(PagedSelectWindowTest, TheButtonGuideSlidesInAndOutOverTwentyFrames) {
  HintDisplay guide(pset);
  EXPECT_EQ(guide.imgHeight, 32) << "a cell of the 4 x 4 grid of a 64 x 128 image";
  EXPECT_EQ(guide.state, HintDisplay::HintType::NONE);
  EXPECT_EQ(guide.count, -1);
  guide.Show(HintDisplay::HintType::STATUS);
  for (int i = 0; i < 19; ++i) guide.Update();
  EXPECT_EQ(guide.count, 19);
  guide.Update();
  EXPECT_EQ(guide.count, -1);
  EXPECT_EQ(guide.state, HintDisplay::HintType::STATUS);
  setFactor(0.5f);
  guide.Hide();
  EXPECT_TRUE(guide.closing);
  for (int i = 0; i < 39; ++i) guide.Update();
  EXPECT_EQ(guide.state, HintDisplay::HintType::STATUS);
  guide.Update();
  EXPECT_EQ(guide.count, -1);
  EXPECT_EQ(guide.state, HintDisplay::HintType::NONE);
}

}  // namespace
}  // namespace ui_test
