#pragma once
// One terrain texture with its terrain attributes. Chips stored without attributes take
// them, their number and their name from the file name ("12_grass_sq.png").
#include <cstdint>
#include <string>

#include "data/resource_item.h"

namespace Orvel::Common::Rom {

class MapChip : public ResourceItem {
 public:
  static constexpr int MAPCHIP_GRID_SIZE = 48;
  enum class ChipType { TERRAIN = 0, STAIR_OR_SLOPE = 1 };

  MapChip();
  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  bool isOptionMatched(const std::string& option) const override { return category == option; }
  // The base resolution, then the category from the path's folder.
  void setPath(const std::string& newPath) override;
  ErrorType verify() override { return ErrorType::NONE; }
  void describe(FieldSink& sink) const override;

  // Attributes, number and name from the file name of path.
  void getChipInfo();

  ChipType type = ChipType::TERRAIN;
  std::string category;  // folder name, "_sys" appended for system resources
  std::int32_t _index = 0;
  bool squareShape = false;
  bool walkable = false;
  bool liquid = false;
  bool wave = false;
  bool stair = false;
  bool slope = false;
  bool poison = false;
};

// The folder name a map resource's category is made of: the last element of the folder of
// path, with "_sys" for system resources.
std::string mapResourceCategory(const ResourceItem& item, const std::string& path);

// A decimal int32 as the chip names write it (surrounding blanks and a sign allowed).
bool parseChipNumber(std::string_view text, std::int32_t& value);

}  // namespace Orvel::Common::Rom
