#pragma once
// The commands that turn and walk the acting character or the hero: turns (one quarter turn
// or a spin), walks of a number of cells, the single steps of route walks inside a
// rectangle (the wander scripts' moves too), and the walking speed of an event.
#include "script/command_table.h"

namespace Orvel::Script {

void addWalkCommands(CommandTable& table);

}  // namespace Orvel::Script
