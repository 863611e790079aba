// orvel-player: parses the options and hands over to the host, which runs the game's entry.
#include <memory>
#include <string>
#include <vector>

#include "app/app_entry.h"
#include "binding/entry_component.h"
#include "host/player.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::runPlayer(args, [](const host::Options& options) {
    return std::make_unique<Vantor::EntryComponent>(options.gameDir, options.gameArgs,
                                                    std::make_unique<Orvel::Engine::AppEntry>());
  });
}
