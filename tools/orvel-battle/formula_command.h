#pragma once
// orvel-battle formula, damage, skill and item: one formula, one weapon hit, one skill or one
// item between combatants made from STATS, printed as JSON with its working and its draws.
#include <string>
#include <vector>

namespace orvel_battle {

// The words after "formula" / "damage"; bundledGame is the game read for hero= and monster=
// without --game. Exit status 0 with the JSON on standard output, 2 with one line on
// standard error.
int formulaCommand(const std::vector<std::string>& args, const std::string& bundledGame);
int damageCommand(const std::vector<std::string>& args, const std::string& bundledGame);
// skill NAME --user STATS [--friend STATS]... [--enemy STATS]...: one skill's effect on its
// targets; item NAME --target STATS: one consumable item on one target.
int skillCommand(const std::vector<std::string>& args, const std::string& bundledGame);
int itemCommand(const std::vector<std::string>& args, const std::string& bundledGame);

}  // namespace orvel_battle
