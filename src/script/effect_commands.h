#pragma once
// The commands that play a 2D effect animation on the acting character, the hero, the
// screen or a screen sprite, tinting the target with the effect's target flash.
#include "script/command_table.h"

namespace Orvel::Script {

void addEffectCommands(CommandTable& table);

}  // namespace Orvel::Script
