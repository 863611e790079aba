#include "binding/touch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "binding/host_input.h"
#include "binding/sprite_batch.h"
#include "host/input_state.h"
#include "support/sdl_events.h"

namespace {

using State = VantorIO::Touch::Point::StateEnum;

class TouchTable : public ::testing::Test {
 protected:
  void SetUp() override {
    VantorIO::useHostInput(&in);
    VantorGfx::SpriteBatch::offsetX = VantorGfx::SpriteBatch::offsetY = 0;
  }
  void TearDown() override {
    VantorIO::useHostInput(nullptr);
    VantorGfx::SpriteBatch::offsetX = VantorGfx::SpriteBatch::offsetY = 0;
  }
  // A device touch, normalised to the window as SDL reports it.
  void finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
    in.handleEvent(testing_support::fingerEvent(type, 3, id, nx, ny));
  }
  void next() { in.setClock(++frame, 1 / 60.0f); }
  host::InputState in;
  int frame = 0;
};

TEST_F(TouchTable, PointerButtonMakesPointZeroWhenNoFingerIsDown) {
  VantorIO::Touch t;
  in.handleEvent(testing_support::leftButtonDown(480, 100));
  t.update();
  ASSERT_EQ(t.GetPoint().size(), 1u);
  EXPECT_EQ(t.GetPoint()[0]->Id, 0);
  EXPECT_EQ(t.GetPoint()[0]->Pos.x, 480);
  EXPECT_EQ(t.GetPoint()[0]->Pos.y, 100);
  EXPECT_TRUE(t.isTouchPressedFromIndex(0));
  EXPECT_FALSE(t.isTouchPressedFromIndex(1));
  // A finger takes over from the pointer.
  finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
  EXPECT_EQ(t.getPointFromIndex(0)->Id, 1);
  EXPECT_EQ(t.getPointFromIndex(1), nullptr);
}

TEST_F(TouchTable, DevicePositionsMapIntoTheLetterboxedScreen) {
  // 1280 x 540 has bars of 160 pixels left and right.
  in.setScreenSize(1280, 540);
  VantorGfx::SpriteBatch::offsetX = 160;
  struct Row {
    float nx, ny;
    float x, y;
  };
  const Row rows[] = {
      {160 / 1280.0f, 1.0f, 0, 540},     // bottom-left corner of the content area
      {0.05f, 0.5f, 0, 270},             // on the left bar: the left edge
      {0.99f, 0.0f, 960, 0},             // right bar, top: the top-right corner
      {640 / 1280.0f, 0.25f, 480, 135},  // the middle column, a quarter down
  };
  VantorIO::Touch t;
  for (const Row& r : rows) {
    next();
    finger(SDL_FINGERDOWN, 1, r.nx, r.ny);
    VantorIO::Touch::PointRef p = t.getPointFromIndex(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Pos.x, r.x) << r.nx << "," << r.ny;
    EXPECT_EQ(p->Pos.y, r.y) << r.nx << "," << r.ny;
    finger(SDL_FINGERUP, 1, r.nx, r.ny);
  }
  // A content area of no width gives the origin, not a division by zero.
  in.setScreenSize(320, 540);
  VantorGfx::SpriteBatch::offsetX = 160;
  next();
  next();
  finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f);
  EXPECT_EQ(t.getPointFromIndex(0)->Pos.x, 0);
}

TEST_F(TouchTable, AFingerIsDownThenHoldThenUpAsOneObject) {
  VantorIO::Touch t;
  next();
  finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
  t.update();
  ASSERT_EQ(t.GetPoint().size(), 1u);
  VantorIO::Touch::PointRef first = t.GetPoint()[0];
  EXPECT_EQ(first->State, State::Down);
  EXPECT_EQ(t.draggingFrames(), 1);
  EXPECT_TRUE(t.isTouchDown());

  next();
  finger(SDL_FINGERMOTION, 5, 0.2f, 0.1f);
  finger(SDL_FINGERDOWN, 6, 0.9f, 0.9f);  // a second finger does not restart the count
  t.update();
  ASSERT_EQ(t.GetPoint().size(), 2u);
  EXPECT_EQ(t.GetPoint()[0], first);
  EXPECT_EQ(first->State, State::Hold);
  EXPECT_EQ(first->Pos.x, 192);
  EXPECT_EQ(t.GetPoint()[1]->State, State::Down);
  EXPECT_EQ(t.draggingFrames(), 2);
  EXPECT_FALSE(t.isTouchDown());
  EXPECT_EQ(t.GetPoint(first->Id), first);

  next();
  t.update();
  EXPECT_EQ(first->State, State::Hold);

  // Lifted in this frame: still listed in it, gone (Up) after the next update.
  next();
  finger(SDL_FINGERUP, 5, 0.2f, 0.1f);
  t.update();
  EXPECT_EQ(first->State, State::Hold);
  next();
  t.update();
  EXPECT_EQ(first->State, State::Up);
  ASSERT_EQ(t.GetPoint().size(), 1u);
  EXPECT_NE(t.GetPoint()[0], first);
  EXPECT_EQ(t.GetPoint(first->Id), nullptr);

  next();
  finger(SDL_FINGERUP, 6, 0.9f, 0.9f);
  t.update();
  next();
  t.update();
  EXPECT_FALSE(t.isTouchPressed());
  EXPECT_EQ(t.draggingFrames(), 0);
}

}  // namespace
