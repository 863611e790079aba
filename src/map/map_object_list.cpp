/*
 * Groups map object instances by the cell they stand on, in a flat vector of per-cell lists
 * searched linearly by key. Callers make the key with GetPositionHash, look the cell up, and
 * register a new list when none is found.
 */
#include "map/map_object_list.h"

#include <algorithm>
#include <cstdint>

#include "map/map_object_instance.h"

namespace Orvel::Engine {

int MapObjectLIst::MapObjectsSamePositionXZ::GetPositionHash(int x, int z) {
  // Cell (3, 2) gives 20003, and so does (10003, 1): keys are distinct only while x stays within 0
  // to 9999.
  return static_cast<int>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(z) * 10000u);
}

void MapObjectLIst::MapObjectsSamePositionXZ::addMapObject(const std::shared_ptr<MapObjectInstance>& obj) {
  if (std::find(MapObjects.begin(), MapObjects.end(), obj) == MapObjects.end()) MapObjects.push_back(obj);
}

MapObjectLIst::MapObjectsSamePositionXZ* MapObjectLIst::getSamePosition(int key) {
  for (auto& list : MapObjectsSamePosition)
    if (list.MapPositionXZ == key) return &list;
  return nullptr;
}

std::vector<std::shared_ptr<MapObjectInstance>>* MapObjectLIst::getMapObjects(int key) {
  MapObjectsSamePositionXZ* list = getSamePosition(key);
  return list ? &list->MapObjects : nullptr;
}

const std::vector<std::shared_ptr<MapObjectInstance>>* MapObjectLIst::getMapObjects(int key) const {
  return const_cast<MapObjectLIst*>(this)->getMapObjects(key);
}

void MapObjectLIst::addNewPositonMapObject(int key, const std::shared_ptr<MapObjectInstance>& obj) {
  // No lookup happens here, so a repeated key adds a second list. Growing the vector can also
  // invalidate pointers returned by earlier lookups.
  MapObjectsSamePosition.emplace_back(key);
  MapObjectsSamePosition.back().addMapObject(obj);
}

void MapObjectLIst::clearAll() {
  for (auto& list : MapObjectsSamePosition) list.MapObjects.clear();
  MapObjectsSamePosition.clear();
}

}  // namespace Orvel::Engine
