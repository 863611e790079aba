/*
 * Reads the monotonic steady clock as whole 100 ns ticks, with any smaller remainder dropped.
 */
#include "field/tick_source.h"

#include <chrono>

namespace Orvel::Field {

std::int64_t WallClockTicks::now() const {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
  return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace Orvel::Field
