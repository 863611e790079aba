// Saved event states put back on the characters of the shown map.
#include <unordered_map>

#include "data/catalog.h"
#include "data/event.h"
#include "data/resource_item.h"
#include "data/start_settings.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"

namespace Orvel::Field {

void MapScene::loadEventState(const std::vector<Common::GameData::Event>& eventStates) {
  std::unordered_map<Common::Guid, MapCharacter*> byEvent;
  for (const CharacterPtr& chr : mapCharList)
    if (chr->rom) byEvent.emplace(chr->rom->guId, chr.get());
  const Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  for (const Common::GameData::Event& e : eventStates) {
    auto found = byEvent.find(e.guId);
    if (found == byEvent.end()) continue;
    MapCharacter* chr = found->second;
    const auto* image = catalog ? dynamic_cast<const Common::Rom::ResourceItem*>(catalog->getItemFromGuid(e.graphic))
                                : nullptr;
    if (mapEngine)
      mapEngine->changeCharacterGraphic(*chr, image);
    else if (image != chr->getGraphic())
      chr->ChangeGraphic(image, mapDrawer.get());
    chr->playMotion(e.motion, 0);
    chr->setDirection(e.dir, true, false);
    chr->x = e.x;
    chr->y = e.y;
    chr->z = e.z;
    if (!e.scriptRunning) continue;
    // Only a parallel script was saved running; a page that now starts another trigger
    // keeps its fresh start.
    if (RunnerPtr runner = GetScriptRunner(chr); runner && runner->Trigger() == Common::Rom::Script::Trigger::PARALLEL)
      runner->load(e);
  }
}

}  // namespace Orvel::Field
