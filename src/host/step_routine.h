#pragma once
// Resumable step routines (C++20 coroutines) that the host advances once per frame.
//
//   host::StepRoutine fade() {
//     for (int i = 0; i < 10; ++i) co_await host::NextFrame{};
//     co_await host::EndOfFrame{};   // after the GUI repaint pass of this frame
//   }
//
// A routine runs at once up to its first co_await, like the host engines it stands in for.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

namespace host {

enum class StepWait { NextFrame, EndOfFrame };

class StepRoutine {
 public:
  struct promise_type {
    StepWait wait = StepWait::NextFrame;
    StepRoutine get_return_object() { return StepRoutine(Handle::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  StepRoutine() = default;
  explicit StepRoutine(Handle h) : handle_(h) {}
  StepRoutine(StepRoutine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  StepRoutine& operator=(StepRoutine&& o) noexcept;
  StepRoutine(const StepRoutine&) = delete;
  StepRoutine& operator=(const StepRoutine&) = delete;
  ~StepRoutine();

  bool done() const { return !handle_ || handle_.done(); }
  // Runs the routine to its next co_await (or its end). Returns false once it has ended.
  bool step();
  StepWait waitingFor() const { return handle_ ? handle_.promise().wait : StepWait::NextFrame; }

 private:
  Handle handle_{};
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(StepRoutine::Handle h) const noexcept { h.promise().wait = StepWait::NextFrame; }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(StepRoutine::Handle h) const noexcept { h.promise().wait = StepWait::EndOfFrame; }
  void await_resume() const noexcept {}
};

// Owns the running routines and resumes each at the point of the frame it waits for.
// A routine is never resumed in the same pass that suspended it.
class StepScheduler {
 public:
  void start(StepRoutine routine);
  // Resumes the routines waiting for this point of the frame.
  void advance(StepWait point);
  size_t size() const { return routines_.size(); }
  void clear() { routines_.clear(); }

 private:
  struct Entry {
    StepRoutine routine;
    uint64_t suspendedInPass;
  };
  std::vector<Entry> routines_;
  uint64_t pass_ = 0;
};

}  // namespace host
