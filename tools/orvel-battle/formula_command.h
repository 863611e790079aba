#pragma once
// orvel-battle formula and damage: one formula or one weapon hit between two combatants made
// from STATS, printed as JSON with its working and its random draws.
#include <string>
#include <vector>

namespace orvel_battle {

// The words after "formula" / "damage"; bundledGame is the game read for hero= and monster=
// without --game. Exit status 0 with the JSON on standard output, 2 with one line on
// standard error.
int formulaCommand(const std::vector<std::string>& args, const std::string& bundledGame);
int damageCommand(const std::vector<std::string>& args, const std::string& bundledGame);

}  // namespace orvel_battle
