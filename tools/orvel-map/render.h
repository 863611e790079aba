#pragma once
// orvel-map render: one map of a game drawn headless by the built route.
#include <string>
#include <vector>

namespace orvel_map {

// args[0] is "render"; returns the exit code (2 for a usage error).
int renderCommand(const std::vector<std::string>& args);

}  // namespace orvel_map
