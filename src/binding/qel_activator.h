#pragma once
// Switches the objects below it on for some maps and off for the others, by map name;
// evaluated again only when the map changes.
#include <string>
#include <vector>

#include "data/guid.h"
#include "host/behaviour.h"
#include "host/scene_object.h"

class QelActivator : public host::Behaviour {
 public:
  host::SceneRef entry;  // the entry component's object, set in the scene
  std::vector<std::string> activeMapNameList;
  bool invertFlag = false;
  bool forwardMatch = false;  // an entry matches the maps whose name begins with it
  Orvel::Common::Guid currentMapGuid;

  void start() override;
  void update(float dt) override;
  void changeMap(const Orvel::Common::Guid& guid, const std::string& mapName);
};
