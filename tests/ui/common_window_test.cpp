// The window base: the opening, closing and resize animations step by the frame factor with
// the end tested before the size; Show and Hide restart as their states say; the contents
// are drawn centred in the full-size frame through the drawing offset.
#include "ui/common_window.h"

#include <gtest/gtest.h>

#include "services/window_drawer.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using State = CommonWindow::WindowState;

// Counts its contents steps and draws; draws one 10 x 10 rectangle at its contents origin.
class CountingWindow : public CommonWindow {
 public:
  // The rectangle starts at (0, 0) of the contents, so its place in the recorded draw calls shows
  // the offset the window applied.
  void DrawCallback() override {
    ++draws;
    Graphics::DrawFillRect(0, 0, 10, 10, 255, 0, 0, 255, 0);
  }
  void UpdateCallback() override { ++steps; }
  const char* kindName() const override { return "CountingWindow"; }
  int steps = 0;
  int draws = 0;
};

class CommonWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A centre of (480, 270) and a full size of 200 x 100, from which the expected widths and
    // positions below are worked out.
    w.Initialize(pset, 480, 270, 200, 100);
  }
  // n updates; the width after each.
  std::vector<float> widths(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      w.Update();
      out.push_back(w.windowSize.X);
    }
    return out;
  }
  void open() {
    w.Show();
    // At a factor of 1 the eight opening frames take eight updates and the ninth shows the window.
    // That ninth also runs the contents once, so steps is already 1 afterwards; tests compare with
    // a saved count.
    for (int i = 0; i < 9; ++i) w.Update();
    ASSERT_EQ(w.windowState, State::SHOW_WINDOW);
  }
  CountingWindow w;
};

TEST_F(CommonWindowTest, ANewWindowIsHiddenWithEightFramesAndTheInnerSizeLessThePaddings) {
  CountingWindow fresh;
  EXPECT_EQ(fresh.windowState, State::HIDE_WINDOW);
  EXPECT_EQ(fresh.maxFrame, 8);
  EXPECT_EQ(fresh.frame, 0);
  // The paddings of 12 on each side come off: 200 - 24 = 176 and 100 - 24 = 76.
  EXPECT_EQ(w.innerWidth, 176);
  EXPECT_EQ(w.innerHeight, 76);
  EXPECT_EQ(w.windowSize, xna::Vector2(0, 0)) << "Initialize leaves the drawn size alone";
}

TEST_F(CommonWindowTest, OpeningAtFactorOneReachesFullSizeAndRunsTheContentsInTheNinthUpdate) {
  w.Show();
  // 200 x (1 - (1 - t)^3) for t = 0, 1/8, ... 7/8, then the full size.
  const std::vector<float> expected = {0,           66.015625f, 115.625f,    151.171875f, 175,
                                       189.453125f, 196.875f,   199.609375f, 200};
  std::vector<float> got;
  for (int i = 0; i < 8; ++i) {
    w.Update();
    // Frame 1 gives 200 x (1 - (7/8)^3) = 200 x 169/512 = 66.015625. Eighths and their cubes are
    // exact in a float, so the widths can be compared for equality.
    got.push_back(w.windowSize.X);
    EXPECT_EQ(w.steps, 0) << "update " << i + 1;
  }
  w.Update();
  got.push_back(w.windowSize.X);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(w.windowState, State::SHOW_WINDOW);
  EXPECT_EQ(w.steps, 1) << "the update that ends the opening runs the contents";
  EXPECT_EQ(w.windowSize.Y, 100);
}

// The clock moves by half a frame, so 8 frames take 16 updates, from frame 0 to 7.5, and the
// seventeenth finds the end. Every second width equals one from factor 1.
TEST_F(CommonWindowTest, OpeningAtFactorOneHalfTakesSeventeenUpdates) {
  setFactor(0.5f);
  w.Show();
  const std::vector<float> got = widths(16);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[2], 66.015625f) << "t = 1/8 after two half frames";
  EXPECT_EQ(got[8], 175) << "t = 1/2";
  EXPECT_EQ(got[14], 199.609375f) << "t = 7/8";
  EXPECT_EQ(got[15], 199.951171875f) << "t = 15/16";
  EXPECT_EQ(w.steps, 0);
  w.Update();
  EXPECT_EQ(w.windowSize.X, 200);
  EXPECT_EQ(w.steps, 1);
}

TEST_F(CommonWindowTest, ClosingShrinksFromFullSizeAndKeepsTheLastSizeWhenHidden) {
  open();
  w.Hide();
  // 200 x (1 - t^3) for t = 0 .. 7/8; the ninth update hides and leaves the size.
  const std::vector<float> expected = {200,         199.609375f, 196.875f,   189.453125f, 175,
                                       151.171875f, 115.625f,    66.015625f, 66.015625f};
  // The end is tested before the size is computed, so the ninth update hides the window and leaves
  // the 66.015625 of frame 7 in place rather than 0.
  EXPECT_EQ(widths(9), expected);
  EXPECT_EQ(w.windowState, State::HIDE_WINDOW);
  const int steps = w.steps;
  const float clock = w.frame;
  w.Update();
  EXPECT_EQ(w.frame, clock) << "a hidden window's clock stands";
  EXPECT_EQ(w.steps, steps);
}

TEST_F(CommonWindowTest, ResizeGlidesPositionAndSizeAndRunsNoContentsUntilItEnds) {
  open();
  const int steps = w.steps;
  w.Resize();
  EXPECT_EQ(w.startWindowPos, xna::Vector2(480, 270));
  EXPECT_EQ(w.targetWindowPos, xna::Vector2(480, 270));
  // Resize sets start and target to the present position, so a new target has to be assigned after
  // the call or it would be overwritten.
  w.targetWindowPos = xna::Vector2(680, 370);
  w.maxWindowSize = xna::Vector2(400, 300);
  // The first update draws frame 0, so the fifth draws frame 4 of 8.
  for (int i = 0; i < 5; ++i) w.Update();
  // t = 1/2: f = 7/8.
  EXPECT_EQ(w.windowPos, xna::Vector2(655, 357.5f));
  // Position and size share the factor 1 - (1/2)^3 = 7/8: 480 + 200 x 7/8 = 655 and 270 + 100 x
  // 7/8 = 357.5, while the size goes from 200 to 200 + 200 x 7/8 = 375 and from 100 to 275.
  EXPECT_EQ(w.windowSize, xna::Vector2(375, 275));
  EXPECT_EQ(w.windowState, State::RESIZING_WINDOW);
  for (int i = 0; i < 3; ++i) w.Update();
  EXPECT_EQ(w.steps, steps) << "no contents logic while resizing";
  w.Update();
  EXPECT_EQ(w.windowPos, xna::Vector2(680, 370));
  EXPECT_EQ(w.windowSize, xna::Vector2(400, 300));
  EXPECT_EQ(w.windowState, State::SHOW_WINDOW);
  EXPECT_EQ(w.steps, steps + 1);
}

TEST_F(CommonWindowTest, ShowAndHideRestartAsTheirStatesSay) {
  struct Case {
    const char* name;
    State from;
    void (CommonWindow::*call)();
    State to;
    bool clockReset;
  };
  const Case cases[] = {
      {"Show while opening restarts the opening", State::OPENING_WINDOW, &CommonWindow::Show, State::OPENING_WINDOW,
       true},
      {"Show while closing reopens from nothing", State::CLOSING_WINDOW, &CommonWindow::Show, State::OPENING_WINDOW,
       true},
      {"Show while shown changes nothing", State::SHOW_WINDOW, &CommonWindow::Show, State::SHOW_WINDOW, false},
      {"Show while resizing changes nothing", State::RESIZING_WINDOW, &CommonWindow::Show, State::RESIZING_WINDOW,
       false},
      {"Show while hidden opens", State::HIDE_WINDOW, &CommonWindow::Show, State::OPENING_WINDOW, true},
      {"Hide while closing restarts the closing", State::CLOSING_WINDOW, &CommonWindow::Hide, State::CLOSING_WINDOW,
       true},
      {"Hide while hidden changes nothing", State::HIDE_WINDOW, &CommonWindow::Hide, State::HIDE_WINDOW, false},
      {"Hide while resizing closes", State::RESIZING_WINDOW, &CommonWindow::Hide, State::CLOSING_WINDOW, true},
  };
  for (const Case& c : cases) {
    CountingWindow x;
    x.windowState = c.from;
    // A clock that is neither 0 nor at its end lets a restart, which sets it to 0, be told from a
    // call that changes nothing.
    x.frame = 3;
    (x.*c.call)();
    EXPECT_EQ(x.windowState, c.to) << c.name;
    EXPECT_EQ(x.frame, c.clockReset ? 0 : 3) << c.name;
  }
  // The restarted animations begin from their start sizes.
  w.Show();
  // Four updates into the opening and three into the closing, the window has a size well above 0,
  // so the 0 below comes from the restart.
  widths(4);
  w.Hide();
  widths(3);
  w.Show();
  EXPECT_EQ(widths(1)[0], 0) << "reopened from nothing";
  // The window is one update into its opening here. The Show inside open restarts that, so nine
  // updates are again enough to reach SHOW_WINDOW.
  open();
  w.Hide();
  widths(4);
  w.Hide();
  EXPECT_EQ(widths(1)[0], 200) << "closing again from full size";
}

// The lock stops the contents but not the clock of a shown window; after Unlock the next update
// runs the contents once, with no catching up.
TEST_F(CommonWindowTest, ALockedWindowKeepsItsClockButRunsNoContents) {
  open();
  w.Lock();
  const int steps = w.steps;
  const float clock = w.frame;
  w.Update();
  EXPECT_EQ(w.steps, steps);
  EXPECT_EQ(w.frame, clock + 1);
  w.Unlock();
  w.Update();
  EXPECT_EQ(w.steps, steps + 1);
}

TEST_F(CommonWindowTest, UnequalPaddingsKeepTheContentsCentredInTheFullSizeFrame) {
  Rom::Window uneven;
  uneven.left = 10;
  uneven.right = 30;
  uneven.top = 6;
  uneven.bottom = 14;
  auto set = pset->clone();
  // The set is a clone, so the new frame replaces the window of this copy and pset keeps its own.
  // The drawer gets the address of uneven, which is declared earlier and outlives it.
  set->window = std::make_shared<Orvel::Engine::WindowDrawer>(&uneven, frameImage);
  CountingWindow x;
  x.Initialize(set, 480, 270, 400, 200);
  // Both sides come off: 400 - (10 + 30) = 360 and 200 - (6 + 14) = 180.
  EXPECT_EQ(x.innerWidth, 360);
  EXPECT_EQ(x.innerHeight, 180);
  x.Show();
  x.Draw();
  EXPECT_EQ(x.draws, 0) << "no contents while opening";
  for (int i = 0; i < 9; ++i) x.Update();
  // Clears what earlier drawing recorded. The contents are drawn after the frame, so their
  // rectangle is the last call of this Draw.
  SpriteBatch::drawCalls.clear();
  x.Draw();
  ASSERT_EQ(x.draws, 1);
  // Corner (280.5, 170.5) plus half the paddings' sum (20, 10), truncated.
  const SpriteBatch::DrawCall& rect = SpriteBatch::drawCalls.back();
  // Offsets of the left and top paddings alone would put the contents at about 290 and 176. Half
  // of each sum centres them, so 280.5 + 20 = 300.5 is cut to 300 and 170.5 + 10 = 180.5 to 180.
  EXPECT_EQ(rect.dest.x, 300);
  EXPECT_EQ(rect.dest.y, 180);
  EXPECT_EQ(Graphics::ViewportWidth(), 960) << "the whole screen is restored";
  EXPECT_EQ(Graphics::sInstance->offsetX(), 0);
  EXPECT_EQ(Graphics::sInstance->offsetY(), 0);
}

TEST_F(CommonWindowTest, CloneSharesEverythingButThePageImage) {
  pset->partyChars = std::make_shared<std::vector<CommonWindow::ImageInstance>>(2);
  auto copy = pset->clone();
  EXPECT_EQ(copy->window, pset->window);
  EXPECT_EQ(copy->textDrawer, pset->textDrawer);
  EXPECT_EQ(copy->partyChars, pset->partyChars);
  EXPECT_EQ(copy->gs, pset->gs);
  EXPECT_NE(pset->pageImgId, 0);
  // The page image is the one thing the clone does not take over; its id starts at 0 while the
  // original keeps its own.
  EXPECT_EQ(copy->pageImgId, 0);
  // Drops the clone's reference to the shared vector and leaves the original's pointer as it was.
  copy->partyChars.reset();
  EXPECT_NE(pset->partyChars, nullptr) << "the shared set keeps its faces";
  CommonWindow::ImageInstance slot;
  EXPECT_EQ(slot.imgId, -1);
  slot.ChangeGraphic(nullptr, 7);
  EXPECT_EQ(slot.imgId, 7);
}

}  // namespace
}  // namespace ui_test
