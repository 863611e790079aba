#pragma once
// orvel-battle positions: the 3D stage layout, one lookup or the whole tables, as JSON.
#include <string>
#include <vector>

namespace orvel_battle {

// positions [--center X:Y] [--type FRIEND|ENEMY --num N --max M]. Exit status 0 with the
// JSON on standard output, 2 with one line on standard error.
int positionsCommand(const std::vector<std::string>& args);

}  // namespace orvel_battle
