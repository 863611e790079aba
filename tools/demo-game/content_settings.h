#pragma once
#include "demo_game.h"

namespace demo_game {

// Appends the settings file: the project settings record (MODERN battles with modern).
void addSettings(Content& content, const Options& options);

}  // namespace demo_game
