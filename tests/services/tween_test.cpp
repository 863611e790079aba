// Tweens, the tween queue and the blinker, stepped by a fixed 60-fps factor. Every expected
// value is worked out by hand from the pass rules (1 frame per update at 60 frames per
// second, 4 at 15).
#include "services/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/blinker.h"
#include "services/frame_clock.h"
#include "services/tween_list_manager.h"

namespace {

using Orvel::Engine::Blinker;
using Orvel::Engine::FrameClock;
using Orvel::Engine::TweenColor;
using Orvel::Engine::TweenFloat;
using Orvel::Engine::TweenListManager;
using Orvel::Engine::TweenStyle;
using Orvel::Engine::TweenVector2;

class FixedClock : public FrameClock {
 public:
  float relativeParam60FPS() const override { return factor; }
  float factor = 1;
};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { FrameClock::install(&clock); }
  void TearDown() override { FrameClock::reset(); }
  // The values after each update until the tween stops (at most limit updates).
  static std::vector<float> play(TweenFloat& t, int limit = 100) {
    std::vector<float> out;
    while (t.IsPlayTween && static_cast<int>(out.size()) < limit) {
      t.Update();
      out.push_back(t.CurrentValue);
    }
    return out;
  }
  FixedClock clock;
};

TEST_F(TweenTest, LinerPassesEndOnTheExactEndValue) {
  struct Row {
    const char* name;
    float factor;
    int frames, passes;
    std::vector<float> expected;
  };
  std::vector<float> thirtieths;
  for (int k = 1; k < 30; ++k) thirtieths.push_back(static_cast<float>(k) / 30);
  thirtieths.push_back(1);
  const std::vector<Row> rows = {
      {"30 frames at 60 frames per second: k/30, then exactly 1 in the 30th update", 1, 30, 1, thirtieths},
      {"at 15 frames per second: 4 frames an update, ending in the 8th",
       4,
       30,
       1,
       {4 / 30.f, 8 / 30.f, 12 / 30.f, 16 / 30.f, 20 / 30.f, 24 / 30.f, 28 / 30.f, 1}},
      {"a pass limit of 0 plays one update", 1, 30, 0, {1 / 30.f}},
      {"a pass limit below 0 too", 1, 30, -3, {1 / 30.f}},
      {"a duration of 0 ends in the first update", 1, 0, 1, {1}},
      {"a zero-time update still ends a pass of 0 frames", 0, 0, 1, {1}},
      {"the overshoot is dropped: the second pass restarts at frame 0", 4, 10, 2, {0.4f, 0.8f, 1, 0.4f, 0.8f, 1}},
  };
  for (const Row& row : rows) {
    clock.factor = row.factor;
    TweenFloat t;
    t.Begin(0, 1, row.frames, row.passes, TweenStyle::Liner);
    EXPECT_FLOAT_EQ(t.CurrentValue, 0) << row.name;
    std::vector<float> got = play(t);
    ASSERT_EQ(got.size(), row.expected.size()) << row.name;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_FLOAT_EQ(got[i], row.expected[i]) << row.name << ", update " << i + 1;
    // Idle afterwards: the last end value stays.
    t.Update();
    EXPECT_FALSE(t.IsPlayTween) << row.name;
    EXPECT_FLOAT_EQ(t.CurrentValue, row.expected.back()) << row.name;
  }
}

TEST_F(TweenTest, PingPongGoesThereAndBackAndEndsInItsFirstOrder) {
  TweenFloat t;
  t.Begin(0, 1, 4, 4, TweenStyle::PingPong);
  EXPECT_EQ(play(t), (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 0.75f,
                                         0.5f, 0.25f, 0}));
  EXPECT_FLOAT_EQ(t.from, 0);
  EXPECT_FLOAT_EQ(t.to, 1);
  EXPECT_EQ(t.tweenCount, 4);
}

TEST_F(TweenTest, OtherStylesCountPassesWithoutMovingAndBeginRestarts) {
  TweenFloat t;
  t.Begin(2, 9, 2, 1, static_cast<TweenStyle>(7));
  EXPECT_EQ(play(t), (std::vector<float>{2, 2}));
  // From the current value, also while playing.
  t.Begin(5, 2, 1, TweenStyle::Liner);
  t.Update();
  EXPECT_FLOAT_EQ(t.CurrentValue, 3.5f);
  t.Begin(10, 20, 2, 1, TweenStyle::Liner);
  EXPECT_FLOAT_EQ(t.CurrentValue, 10);
  EXPECT_FLOAT_EQ(t.frameCount, 0);
  // Not playing: nothing moves.
  TweenFloat idle;
  idle.Update();
  EXPECT_FALSE(idle.IsPlayTween);
  EXPECT_FLOAT_EQ(idle.CurrentValue, 0);
}

TEST_F(TweenTest, VectorsAndColoursBlendPerComponent) {
  TweenVector2 v;
  v.Begin(xna::Vector2(0, 10), xna::Vector2(30, -20), 3, 1, TweenStyle::Liner);
  v.Update();
  EXPECT_FLOAT_EQ(v.CurrentValue.X, 10);
  EXPECT_FLOAT_EQ(v.CurrentValue.Y, 0);

  TweenColor c;
  c.Begin(xna::Color(0, 0, 0, 255), xna::Color(255, 101, 11, 0), 2, 1, TweenStyle::Liner);
  c.Update();
  // Halfway: 127.5, 50.5, 5.5, 127.5, each truncated.
  EXPECT_EQ(c.CurrentValue, xna::Color(127, 50, 5, 127));
  // Outside 0..1 the channels are clamped.
  EXPECT_EQ(c.GetTweenValue(2.0f).R, 255);  // 510
  EXPECT_EQ(c.GetTweenValue(2.0f).A, 0);    // -255
  EXPECT_EQ(c.GetTweenValue(-1.0f).R, 0);
  EXPECT_EQ(c.GetTweenValue(-1.0f).A, 255);
  c.Update();
  EXPECT_EQ(c.CurrentValue, xna::Color(255, 101, 11, 0));
}

TEST_F(TweenTest, TheQueuePlaysMovesBackToBack) {
  TweenListManager<float, TweenFloat> m;
  m.Add(0, 1, 2, 1, TweenStyle::Liner);
  m.Add(10, 20, 2, 1, TweenStyle::Liner);
  m.Begin();
  EXPECT_TRUE(m.IsPlayTween);
  EXPECT_FLOAT_EQ(m.CurrentValue, 0);
  std::vector<float> got;
  std::vector<bool> playing;
  for (int i = 0; i < 5; ++i) {
    m.Update();
    got.push_back(m.CurrentValue);
    playing.push_back(m.IsPlayTween);
  }
  // The update that ends the first move reads the second move's start value.
  EXPECT_EQ(got, (std::vector<float>{0.5f, 10, 15, 20, 20}));
  EXPECT_EQ(playing, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(m.tweenDataCount, 0);
  EXPECT_TRUE(m.froms.empty() && m.tos.empty() && m.frameCounts.empty() && m.tweenCounts.empty() &&
              m.tweenStyles.empty());
}

TEST_F(TweenTest, AnEmptyQueueStopsWithoutTouchingTheValue) {
  TweenListManager<float, TweenFloat> m;
  m.Begin();  // nothing queued: nothing starts
  EXPECT_FALSE(m.IsPlayTween);
  m.IsPlayTween = true;
  m.CurrentValue = 7;
  m.Update();
  EXPECT_FALSE(m.IsPlayTween);
  EXPECT_FLOAT_EQ(m.CurrentValue, 7);

  // Clear during play: still playing until the next update, which stops it.
  m.Add(0, 1, 4, 1, TweenStyle::Liner);
  m.Begin();
  m.Update();
  m.Clear();
  EXPECT_TRUE(m.IsPlayTween);
  EXPECT_EQ(m.tweenDataCount, 0);
  m.Update();
  EXPECT_FALSE(m.IsPlayTween);
  EXPECT_FLOAT_EQ(m.CurrentValue, 0.25f);

  // A move added while playing is played in turn.
  TweenListManager<xna::Vector2, TweenVector2> v;
  v.Add(xna::Vector2(0, 0), xna::Vector2(2, 2), 1, 1, TweenStyle::Liner);
  v.Begin();
  v.Add(xna::Vector2(5, 5), xna::Vector2(6, 6), 2, 1, TweenStyle::Liner);
  v.Update();
  EXPECT_EQ(v.CurrentValue, xna::Vector2(5, 5));
  v.Update();
  EXPECT_EQ(v.CurrentValue, xna::Vector2(5.5f, 5.5f));
}

TEST_F(TweenTest, BlinkerSwingsBetweenItsColoursOverAWholePeriod) {
  const xna::Color red(255, 0, 0, 255), blue(0, 0, 255, 255);
  Blinker b(red, blue, 30);
  EXPECT_EQ(b.getColor(), red);  // before the first update
  std::vector<xna::Color> seen;
  for (int i = 0; i < 61; ++i) {
    b.update();
    seen.push_back(b.getColor());
  }
  // First update: weight 1/30 of red, 8.5 and 246.5 truncated; then red after 30, blue after 60.
  EXPECT_EQ(seen[0], xna::Color(8, 0, 246, 255));
  EXPECT_EQ(seen[14], xna::Color(127, 0, 127, 255));  // weight 0.5: 127.5 truncated
  EXPECT_EQ(seen[29], red);
  EXPECT_EQ(seen[59], blue);
  EXPECT_EQ(seen[60], xna::Color(8, 0, 246, 255));  // 61 > 60 wraps to 1
  // setColor keeps the place in the period.
  b.setColor(blue, red, 30);
  EXPECT_EQ(b.getColor(), blue);
  b.update();
  EXPECT_FLOAT_EQ(b.now, 2);
}

TEST_F(TweenTest, BlinkerStepsPastItsPeriodWrapOnceAndWrapBytes) {
  clock.factor = 4;  // a half period of 1 frame is stepped 4 frames at a time
  const xna::Color from(100, 0, 0, 255), to(0, 200, 10, 255);
  Blinker b(from, to, 1);
  b.update();  // 4 > 2: now 2, weight 0
  EXPECT_FLOAT_EQ(b.now, 2);
  EXPECT_EQ(b.getColor(), to);
  b.update();  // 6 > 2: now 4 (wrapped once only), weight 1 - 3 = -2
  EXPECT_FLOAT_EQ(b.now, 4);
  // 3 x to - 2 x from: -200, 600, 30, 255 as bytes.
  EXPECT_EQ(b.getColor(), xna::Color(56, 88, 30, 255));

  // Without a half period the first colour shows.
  Blinker still(from, to, 0);
  still.update();
  EXPECT_EQ(still.getColor(), from);
  Blinker unset;
  unset.update();
  EXPECT_EQ(unset.getColor(), xna::Color(0, 0, 0, 0));
}

TEST(FrameClockTest, WithoutAClockAStepIsOneFrame) {
  FrameClock::reset();
  EXPECT_EQ(FrameClock::installed(), nullptr);
  EXPECT_FLOAT_EQ(FrameClock::getRelativeParam60FPS(), 1);
  TweenFloat t;
  t.Begin(0, 1, 2, 1, TweenStyle::Liner);
  t.Update();
  EXPECT_FLOAT_EQ(t.CurrentValue, 0.5f);
}

}  // namespace
