#pragma once
// The map record as far as the catalog needs it: its base part and its category, which
// marks the maps of the shared system resources read-only. The map's own fields join this
// class with their reader.
#include <string>
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class Map : public RomItem {
 public:
  static constexpr const char* READ_ONLY_CATEGORY = "!ReadOnly";

  void load(BinaryReader& reader) override;
  bool isOptionMatched(const std::string& option) const override { return category == option; }
  bool isReadOnly() const { return category == READ_ONLY_CATEGORY; }

  enum class CameraControlMode { NORMAL = 0, VIEW = 1 };  // third person, first person

  // One event placed on the map.
  struct EventRef {
    Guid guId;  // the Rom.Event record
  };

  // The idx-th event placement in stored order; null at or past the end (or below 0).
  const EventRef* getEvent(int idx) const {
    return idx >= 0 && static_cast<std::size_t>(idx) < events.size() ? &events[static_cast<std::size_t>(idx)] : nullptr;
  }

  std::string category;
  std::string mapSceneName;  // may be empty: the scene is then named by the GUID
  CameraControlMode cameraMode = CameraControlMode::NORMAL;
  std::vector<EventRef> events;

  class MapObjectRef : public RomItem {};
  class StairRef : public RomItem {};
};

}  // namespace Orvel::Common::Rom
