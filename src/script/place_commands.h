#pragma once
// The commands that place, hide and re-dress characters and the party: an event or the party
// on a cell (the party also on another map), graphics, collision, the player lock, dash and
// walking speed, and the row of followers.
#include "script/command_table.h"

namespace Orvel::Script {

void addPlaceCommands(CommandTable& table);

}  // namespace Orvel::Script
