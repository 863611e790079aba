// The services' animations step by the frame loop's 60-fps factor while a GameMain lives.
#include "services/frame_clock.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "services/tween.h"

namespace app_test {
namespace {

TEST_F(FrameTest, TweensStepByTheFrameLoopsFactor) {
  {
    GameMain game;
    ASSERT_NE(Orvel::Engine::FrameClock::installed(), nullptr);
    GameMain::setElapsedTime(1.0f / 30);  // two frames of 60
    Orvel::Engine::TweenFloat t;
    t.Begin(0, 1, 4, 1, Orvel::Engine::TweenStyle::Liner);
    t.Update();
    EXPECT_FLOAT_EQ(t.CurrentValue, 0.5f);
    GameMain::setElapsedTime(1.0f);  // clamped to a fifteenth: four frames
    EXPECT_FLOAT_EQ(Orvel::Engine::FrameClock::getRelativeParam60FPS(), 4);
  }
  // The clock goes with its game.
  EXPECT_EQ(Orvel::Engine::FrameClock::installed(), nullptr);
}

}  // namespace
}  // namespace app_test
