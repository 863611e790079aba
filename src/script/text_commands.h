#pragma once
// The commands that change texts: text variables and hero names, by assignment or through
// the name input window.
#include "script/command_table.h"

namespace Orvel::Script {

void addTextCommands(CommandTable& table);

}  // namespace Orvel::Script
