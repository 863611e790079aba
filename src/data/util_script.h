#pragma once
// The wander script that the map engine runs for an event page with a movement type.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "data/script.h"

namespace Orvel::Common::Util {

// A new script "AutoMove" (PARALLEL_MV) that loops ten route moves, the first eight of the
// page's move kind and two random ones, each followed by a wait set by timing. Not in the
// catalog: the caller owns it.
std::unique_ptr<Rom::Script> createMoveScript(std::int32_t moveType, std::int32_t timing,
                                              std::span<const std::int32_t> movingLimits, const std::string& motion);

}  // namespace Orvel::Common::Util
