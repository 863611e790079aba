#pragma once
// The commands that play music, background sound, jingles and sound effects. A runner keeps
// the one sound effect it loaded last and hands it to a release task once it is replaced,
// which unloads it only after it has finished playing.
#include "script/command_table.h"

namespace Orvel::Script {

void addSoundCommands(CommandTable& table);

}  // namespace Orvel::Script
