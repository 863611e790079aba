#pragma once
// The page conditions an event sheet lists, shared by the field's events and the battle's.
#include <optional>

#include "data/event.h"
#include "data/guid.h"

namespace Orvel::Common::GameData {
class SystemData;
class Party;
}  // namespace Orvel::Common::GameData

namespace Orvel::Field {

// Whether every condition of `sheet` holds for the event keyed `local`. `battlePhase` is the
// battle's phase for battle conditions; without one (on the field) they hold, like the reserved
// types and types this player does not know.
bool pageConditionsHold(const Common::Rom::Event::Sheet& sheet, const Common::Guid& local,
                        const Common::GameData::SystemData* system, const Common::GameData::Party* party,
                        std::optional<int> battlePhase = std::nullopt);

}  // namespace Orvel::Field
