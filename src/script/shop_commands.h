#pragma once
// The shop and the inn: each holds the window mutex and one count of the player-control lock
// until the player is done, and takes the line's ELSE branch when nothing came of it.
#include "script/command_table.h"

namespace Orvel::Script {

void addShopCommands(CommandTable& table);

}  // namespace Orvel::Script
