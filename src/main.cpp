// orvel-player: parses the options and hands over to the host.
#include <memory>
#include <string>
#include <vector>

#include "host/player.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::runPlayer(args, [](const host::Options&) { return std::make_unique<host::Component>(); });
}
