#pragma once
// Float to int32 by truncation toward zero, held at the int32 range: the plain conversion
// is undefined for NaN and for values beyond int, which game data can hold.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvel::Common {

inline std::int32_t truncateToInt32(float v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  if (v >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();  // the largest float below 2^31
  return static_cast<std::int32_t>(v);
}

}  // namespace Orvel::Common
