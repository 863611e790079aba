#pragma once
// Battles started by a script (plain and with options), the commands that only work inside a
// battle event, and the battle camera switches.
#include "script/command_table.h"

namespace Orvel::Script {

void addBattleCommands(CommandTable& table);

}  // namespace Orvel::Script
