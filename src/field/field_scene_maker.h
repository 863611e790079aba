#pragma once
// How the player makes its field: GameMain's map maker, giving a field scene with the given
// makers. Under a fixed frame time (--fixed-dt) the scene's budgets run on a clock that only
// script lines advance, and --seed seeds its random numbers; makers that set either keep
// their own.
#include <functional>
#include <memory>

#include "app/game_main.h"
#include "field/map_scene.h"

namespace Orvel::Field {

std::function<std::unique_ptr<Engine::MapScene>(Engine::GameMain&)> fieldSceneMaker(MapScene::Makers makers = {});

}  // namespace Orvel::Field
