#pragma once
// The player's start: options, scripted input, window, then the frame loop of the
// entry component that the factory makes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/runtime.h"

namespace host {

// Exit codes of the player.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2, kExitNoGraphics = 3 };

using ComponentFactory = std::function<std::unique_ptr<Component>(const Options&)>;

// What keeps a folder from being played as a game (missing, not a folder, unreadable, no
// asset index "assets"); empty when nothing does.
std::string checkGameFolder(const std::string& dir);

// Returns the process exit code. Errors are printed as one line on standard error.
int runPlayer(const std::vector<std::string>& args, const ComponentFactory& factory);

}  // namespace host
