/*
 * Looks up the running game's battle driver at each call and lets it write itself into the report.
 */
#include "battle/battle_state_source.h"

#include "app/game_main.h"
#include "battle/battle_sequence_manager.h"
#include "data/json_writer.h"
#include "field/map_scene.h"

namespace Orvel::Battle {

void BattleStateSource::writeState(Common::JsonWriter& json) const {
  json.key("battle");
  const Field::MapScene* scene = Field::MapScene::fromGame(Engine::GameMain::instance());
  // The cast gives null for another kind of manager, so that case also reports null.
  const auto* driver = scene ? dynamic_cast<const BattleSequenceManager*>(scene->battleSequenceManager.get()) : nullptr;
  if (driver && driver->hasStarted())
    driver->writeState(json);
  else
    json.null();
}

}  // namespace Orvel::Battle
