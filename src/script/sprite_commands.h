#pragma once
// The commands that drive the screen sprites: hide (at once or fading out), move (zoom,
// colour and place over a time), show a picture (at once or fading in) and show a text.
#include "script/command_table.h"

namespace Orvel::Script {

void addSpriteCommands(CommandTable& table);

}  // namespace Orvel::Script
