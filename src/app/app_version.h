#pragma once
// The player's own version, as the build names it.
#include <string>

namespace Orvel::Engine {

std::string applicationVersion();

}  // namespace Orvel::Engine
