#pragma once
// The commands that talk to the player through the shared windows: messages and choice lists.
// Each holds the scene's window mutex while its window is up, so two scripts never share one.
#include "script/command_table.h"

namespace Orvel::Script {

void addMessageCommands(CommandTable& table);

}  // namespace Orvel::Script
