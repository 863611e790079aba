#include "host/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A quarter of a second a frame keeps every time below exact in binary.
constexpr double kInterval = 0.25;

TEST(FramePacerTest, OnTimeFramesSleepToEachDeadline) {
  host::FramePacer pacer(kInterval);
  pacer.start(10.0);
  EXPECT_DOUBLE_EQ(pacer.deadline(), 10.25);
  // Each frame takes 0.0625 s after it starts; the loop then sleeps to the deadline, so the
  // frames start at 10.0, 10.25, 10.5, ...
  double frameStart = 10.0;
  for (int i = 0; i < 4; ++i) {
    const double wait = pacer.frameEnded(frameStart + 0.0625);
    EXPECT_DOUBLE_EQ(wait, 0.1875) << "frame " << i;
    frameStart += 0.0625 + wait;
    EXPECT_DOUBLE_EQ(frameStart, 10.25 + kInterval * i);
  }
}

TEST(FramePacerTest, ALateFrameIsNotMadeUpByABurst) {
  host::FramePacer pacer(kInterval);
  pacer.start(0.0);
  // The first frame ends at 0.875, three and a half intervals late: no sleep.
  EXPECT_DOUBLE_EQ(pacer.frameEnded(0.875), 0.0);
  EXPECT_DOUBLE_EQ(pacer.deadline(), 1.125);
  // The quick frames after it are still a whole interval apart; the missed deadlines are
  // dropped, not caught up.
  const std::vector<double> ends = {0.9375, 1.1875, 1.4375};
  const std::vector<double> waits = {0.1875, 0.1875, 0.1875};
  for (size_t i = 0; i < ends.size(); ++i) EXPECT_DOUBLE_EQ(pacer.frameEnded(ends[i]), waits[i]) << "frame " << i;
  EXPECT_DOUBLE_EQ(pacer.deadline(), 1.875);
}

TEST(FramePacerTest, AFrameEndingOnItsDeadlineStartsTheNextAtOnce) {
  host::FramePacer pacer(kInterval);
  pacer.start(2.0);
  EXPECT_DOUBLE_EQ(pacer.frameEnded(2.25), 0.0);
  EXPECT_DOUBLE_EQ(pacer.deadline(), 2.5);
  EXPECT_DOUBLE_EQ(pacer.frameEnded(2.375), 0.125);
}

}  // namespace
