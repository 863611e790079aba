#pragma once
// The commands that give scripts their structure: conditions with else-branches and the
// inline conditions, loops with break, numbered labels with jumps, calls of other events'
// scripts, pausing and resuming runners, the end of a script and timed waits.
#include "script/command_table.h"

namespace Orvel::Script {

void addControlCommands(CommandTable& table);

}  // namespace Orvel::Script
