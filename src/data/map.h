#pragma once
// The map record as far as the catalog needs it: its base part and its category, which
// marks the maps of the shared system resources read-only. The map's own fields join this
// class with their reader.
#include <string>

#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class Map : public RomItem {
 public:
  static constexpr const char* READ_ONLY_CATEGORY = "!ReadOnly";

  void load(BinaryReader& reader) override;
  bool isOptionMatched(const std::string& option) const override { return category == option; }
  bool isReadOnly() const { return category == READ_ONLY_CATEGORY; }

  std::string category;

  class MapObjectRef : public RomItem {};
  class StairRef : public RomItem {};
};

}  // namespace Orvel::Common::Rom
