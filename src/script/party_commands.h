#pragma once
// The commands that change the party and its heroes: stats, members, experience, skills,
// ailments, HP and MP, full recovery, equipment and the game-over settings.
#include "script/command_table.h"

namespace Orvel::Script {

void addPartyCommands(CommandTable& table);

}  // namespace Orvel::Script
