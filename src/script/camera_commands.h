#pragma once
// The commands that animate the field camera (orbit and first-person, eased over a
// duration) and lock the camera's keys and mode.
#include "script/command_table.h"

namespace Orvel::Script {

void addCameraCommands(CommandTable& table);

}  // namespace Orvel::Script
