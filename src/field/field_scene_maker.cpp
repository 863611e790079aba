/*
 * Returns a factory that copies the makers on each call before filling in an unset clock or seed,
 * so its scenes don't share a default ScriptTicks.
 */
#include "field/field_scene_maker.h"

#include "binding/vantor_entry.h"

namespace Orvel::Field {

std::function<std::unique_ptr<Engine::MapScene>(Engine::GameMain&)> fieldSceneMaker(MapScene::Makers makers) {
  return [makers](Engine::GameMain& owner) -> std::unique_ptr<Engine::MapScene> {
    MapScene::Makers m = makers;
    if (!m.ticks && Vantor::Entry::hasFixedFrameTime()) m.ticks = std::make_shared<ScriptTicks>();
    if (!m.seed) m.seed = Vantor::Entry::getRandomSeed();
    return std::make_unique<MapScene>(owner, std::move(m));
  };
}

}  // namespace Orvel::Field
