#pragma once
// The player's start: options, scripted input, window, then the frame loop of the
// entry component that the factory makes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/input_script.h"
#include "host/options.h"
#include "host/packaged_resources.h"
#include "host/runtime.h"

namespace host {

// Exit codes of the player.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2, kExitNoGraphics = 3 };

using ComponentFactory = std::function<std::unique_ptr<Component>(const Options&)>;

// What keeps a game folder from being played, as checkGameFolder answers (the game layer
// adds what it knows of the index's content).
using GameFolderCheck = std::function<std::string(const std::string& dir)>;

// What a tool that starts as the player does may change: the name its error lines begin
// with and its window.
struct PlayerSettings {
  std::string program = "orvel-player";
  WindowSettings window;
  // Scripted input events of the tool's own, played besides those of --input.
  std::vector<ScriptEvent> extraInput;
};

// Returns the process exit code. Errors are printed as one line on standard error. Without
// a check the folder is checked with checkGameFolder.
int runPlayer(const std::vector<std::string>& args, const ComponentFactory& factory, const GameFolderCheck& check = {},
              const PlayerSettings& settings = {});

}  // namespace host
