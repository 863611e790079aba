/*
 * Checks when coroutine routines resume by comparing the exact order of entries in a log. The
 * counter and starter routines and the frame helper append to the same log, so a resume in the
 * wrong pass shows up as a misplaced entry. A started routine runs to its first wait, then moves
 * on when advance names the wait it is parked on.
 */
#include "host/step_routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::StepRoutine;
using host::StepScheduler;
using host::StepWait;

// The name is taken by value so the coroutine keeps its own copy across waits; log is a reference
// and must outlive the routine.
StepRoutine counter(std::vector<std::string>& log, std::string name, int frames) {
  log.push_back(name + " start");
  for (int i = 1; i <= frames; ++i) {
    co_await host::NextFrame{};
    log.push_back(name + " " + std::to_string(i));
  }
  co_await host::EndOfFrame{};
  log.push_back(name + " end of frame");
}

// One frame of the host: update, the next-frame pass, the GUI pass, the end-of-frame pass.
void frame(StepScheduler& s, std::vector<std::string>& log, int n) {
  log.push_back("update " + std::to_string(n));
  s.advance(StepWait::NextFrame);
  log.push_back("gui " + std::to_string(n));
  s.advance(StepWait::EndOfFrame);
}

TEST(StepRoutine, RunsToFirstWaitAtOnceThenOncePerFrame) {
  StepScheduler s;
  std::vector<std::string> log;
  s.start(counter(log, "a", 2));
  EXPECT_EQ(log, (std::vector<std::string>{"a start"}));
  for (int n = 0; n < 4; ++n) frame(s, log, n);
  // The resume in frame 1 leaves the routine parked on EndOfFrame, so that frame's last pass
  // finishes it after "gui 1".
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "update 0", "a 1", "gui 0", "update 1", "a 2", "gui 1",
                                           "a end of frame", "update 2", "gui 2", "update 3", "gui 3"}));
  EXPECT_EQ(s.size(), 0u);
}

StepRoutine starter(StepScheduler& s, std::vector<std::string>& log) {
  co_await host::NextFrame{};
  // Started from inside a pass: it must not be resumed in that same pass.
  s.start(counter(log, "child", 1));
  co_await host::EndOfFrame{};
  log.push_back("parent end of frame");
}

TEST(StepRoutine, ARoutineStartedInAPassWaitsForTheNextOne) {
  StepScheduler s;
  std::vector<std::string> log;
  s.start(starter(s, log));
  frame(s, log, 0);
  frame(s, log, 1);
  frame(s, log, 2);
  // If the child were resumed in the pass that started it, "child 1" would stand before "gui 0".
  EXPECT_EQ(log, (std::vector<std::string>{"update 0", "child start", "gui 0", "parent end of frame", "update 1",
                                           "child 1", "gui 1", "child end of frame", "update 2", "gui 2"}));
}

StepRoutine immediate(int& ran) {
  ++ran;
  co_return;
}

TEST(StepRoutine, ARoutineThatNeverWaitsIsNotKept) {
  StepScheduler s;
  int ran = 0;
  s.start(immediate(ran));
  EXPECT_EQ(ran, 1);
  // Finishing inside start leaves nothing to resume.
  EXPECT_EQ(s.size(), 0u);
}

}  // namespace
