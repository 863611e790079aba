#pragma once
// The commands that tint, fade, shake and flash the screen: the scene's screenColor drawn
// over the 3D picture, and the camera's shake offset with the main camera's projection moved
// in clip space.
#include "script/command_table.h"

namespace Orvel::Script {

void addScreenCommands(CommandTable& table);

}  // namespace Orvel::Script
