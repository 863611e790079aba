#pragma once
// Where the field's work budgets read the time, in ticks of 100 ns: the map change's 16 ms
// per frame and the runners' line budget. The wall clock by default; under a fixed frame
// time a clock that only script lines advance, so that a map change takes the same frames
// on every machine.
#include <cstdint>

namespace Orvel::Field {

class TickSource {
 public:
  virtual ~TickSource() = default;
  virtual std::int64_t now() const = 0;
  // What a script line costs on a clock that stands still otherwise; the wall clock moves
  // by itself and ignores it.
  virtual void advance(std::int64_t ticks) { (void)ticks; }
};

class WallClockTicks : public TickSource {
 public:
  std::int64_t now() const override;
};

// Stands still until advance() moves it (the runner advances it per line it runs).
class ScriptTicks : public TickSource {
 public:
  std::int64_t now() const override { return ticks_; }
  void advance(std::int64_t ticks) override { ticks_ += ticks; }

 private:
  std::int64_t ticks_ = 0;
};

}  // namespace Orvel::Field
