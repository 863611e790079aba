/*
 * Rescales the shared frame time in place, so repeated calls compound.
 */
#include "app/game_speed_changer.h"

#include "app/game_main.h"

namespace Orvel::Engine {

void GameSpeedChanger::Update() { GameMain::setElapsedTime(GameMain::sLastElapsed * gameSpeed); }

}  // namespace Orvel::Engine
