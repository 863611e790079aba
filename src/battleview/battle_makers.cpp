#include "battleview/battle_makers.h"

#include "battle/battle_event_controller.h"

#include "battleview/battle_viewer.h"
#include "battleview/battle_viewer_3d.h"
#include "battleview/result_viewer.h"
#include "binding/vantor_entry.h"

namespace Orvel::BattleView {

Battle::BattleSequenceManager::Makers driverMakers(const BattleOptions& options) {
  Battle::BattleSequenceManager::Makers m;
  m.viewer = [](Engine::GameMain* owner, bool battle2D) -> std::unique_ptr<Battle::BattleViewer> {
    if (!battle2D) return std::make_unique<BattleViewer3D>(owner);
    return std::make_unique<BattleViewer>(owner);
  };
  m.result = [](Engine::GameMain* owner) -> std::unique_ptr<Battle::ResultViewer> {
    return std::make_unique<ResultViewer>(owner);
  };
  if (!options.nullEvents) m.events = &Battle::BattleEventController::make;
  // The test is whether a seed was given, not its value, so a seed of 0 counts.
  m.seed = options.seed ? options.seed : Vantor::Entry::getRandomSeed();
  m.tape = options.tape;
  return m;
}

FieldBattleMaker fieldBattleMaker(const BattleOptions& options) {
  // The options are captured by value because the maker outlives this call. driverMakers runs anew
  // for each real battle, so a fixed seed is handed to every one of them.
  return [options](Field::MapScene& scene, Engine::GameMain* owner,
                   Common::Catalog* catalog) -> std::unique_ptr<Field::BattleSequenceManager> {
    if (options.standIn) {
      auto standIn = std::make_unique<Field::BattleSequenceManagerStandIn>(&scene);
      if (!options.standInResult.empty()) standIn->choose(options.standInResult);
      return standIn;
    }
    return std::make_unique<Battle::BattleSequenceManager>(owner, catalog, driverMakers(options));
  };
}

}  // namespace Orvel::BattleView
