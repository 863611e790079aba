/*
 * Switches the objects below this one by the name of the current map. start turns them off, and
 * update turns them on or off once a map is known and again when its guid changes.
 */
#include "binding/qel_activator.h"

#include <algorithm>

#include "binding/scene_game.h"
#include "binding/scene_util.h"

namespace {
void switchBelow(host::SceneObject* self, bool on) {
  // A copy: the bridge hands out one shared list.
  std::vector<host::SceneObject*> below = SceneUtil::getChildren(self, true);
  for (host::SceneObject* o : below) o->setActive(on);
}
}  // namespace

void QelActivator::start() {
  if (!object()) return;
  switchBelow(object(), false);
  if (!entry) object()->setActive(false);
}

void QelActivator::update(float) {
  if (!SceneGame::sGame) return;
  std::optional<SceneGame::MapRecordInfo> map = SceneGame::sGame->fieldMap();
  if (!map) return;
  if (map->guid != currentMapGuid) changeMap(map->guid, map->name);
}

void QelActivator::changeMap(const Orvel::Common::Guid& guid, const std::string& mapName) {
  currentMapGuid = guid;
  // With forwardMatch the entry "town" matches "town_01", otherwise only "town". An empty list
  // matches nothing, so invertFlag then switches on for every map.
  bool matched = std::any_of(activeMapNameList.begin(), activeMapNameList.end(), [&](const std::string& e) {
    return forwardMatch ? mapName.starts_with(e) : mapName == e;
  });
  if (invertFlag) matched = !matched;
  if (object()) switchBelow(object(), matched);
}
