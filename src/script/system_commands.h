#pragma once
// The system commands: the save and item screens, the end of the game, the switches for
// encounters, saving and the menu, the script-extension and rewarded-video hooks, and the
// throw-away flow.
#include <functional>
#include <string>

#include "script/command_table.h"

namespace Orvel::Field {
class MapScene;
}

namespace Orvel::Script {

// A script extension compiled into the program: "start" runs once with the scene; "update",
// when it has one, is polled as the script's waiter (true keeps waiting).
struct ScriptExtension {
  std::function<void(Field::MapScene&)> start;
  std::function<bool()> update;
};

// The extension of that class name ("Qel." and the script's file name), or null. The program
// compiles no extension in, so every name answers null.
const ScriptExtension* findScriptExtension(const std::string& className);

void addSystemCommands(CommandTable& table);

}  // namespace Orvel::Script
