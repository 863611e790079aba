#pragma once
// The demo game's rule records and the keys of their GUIDs.
#include <string>

#include "demo_game.h"

namespace demo_game {

namespace rules {
std::string hero(const std::string& id);
std::string command(const std::string& id);
std::string item(const std::string& id);
std::string skill(const std::string& id);
std::string monster(const std::string& id);
std::string effect(const std::string& id);
}  // namespace rules

// Appends the hero (with the battle commands), item, skill, monster and effect files.
void addRules(Content& content);

}  // namespace demo_game
