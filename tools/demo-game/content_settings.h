#pragma once
#include "demo_game.h"

namespace demo_game {

// Appends the settings file: the project settings record.
void addSettings(Content& content);

}  // namespace demo_game
