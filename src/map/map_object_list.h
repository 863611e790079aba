#pragma once
// The map objects standing on each cell, one list per cell key (x + 10000 z), kept in the
// order the cells were first registered. Lookups take the first list of a key.
#include <memory>
#include <vector>

class MapObjectInstance;

namespace Orvel::Engine {

class MapObjectLIst {
 public:
  class MapObjectsSamePositionXZ {
   public:
    MapObjectsSamePositionXZ() = default;
    explicit MapObjectsSamePositionXZ(int key) : MapPositionXZ(key) {}
    // x + z * 10000, wrapping as 32-bit arithmetic does for cells far off any map.
    static int GetPositionHash(int x, int z);
    // Adds obj unless the list already holds it.
    void addMapObject(const std::shared_ptr<MapObjectInstance>& obj);

    int MapPositionXZ = 0;
    std::vector<std::shared_ptr<MapObjectInstance>> MapObjects;
  };

  // The first list with key; null when there is none.
  MapObjectsSamePositionXZ* getSamePosition(int key);
  // The objects of the first list with key; null when there is none.
  std::vector<std::shared_ptr<MapObjectInstance>>* getMapObjects(int key);
  const std::vector<std::shared_ptr<MapObjectInstance>>* getMapObjects(int key) const;
  // Appends a new list for key holding obj.
  void addNewPositonMapObject(int key, const std::shared_ptr<MapObjectInstance>& obj);
  // Empties every list, then drops the lists.
  void clearAll();

  std::vector<MapObjectsSamePositionXZ> MapObjectsSamePosition;
};

}  // namespace Orvel::Engine
