#pragma once
// Dialogues with the speakers' portraits and full-screen captions, both drawn with the
// system's screen-sprite slots (1020 to 1023) and held under the window mutex.
#include "script/command_table.h"

namespace Orvel::Script {

void addDialogueCommands(CommandTable& table);

}  // namespace Orvel::Script
