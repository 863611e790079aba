#pragma once
// The legacy chip bank that old maps still name: a folder of chip images with a table of
// 40 x 40 attribute bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/resource_item.h"

namespace Orvel::Common::Rom {

struct ChipItemInfoOld {
  enum class ChipTypeOld { TERRAIN = 0, ARTIFACT = 1 };
  std::string path;
  std::string name;
  std::int32_t index = 0;
  bool squareShape = false;
  bool walkable = false;
  bool liquid = false;
  bool wave = false;
  ChipTypeOld type = ChipTypeOld::TERRAIN;
};

struct StairItemInfoOld {
  std::string path;
  std::string name;
  std::int32_t index = 0;
  bool stair = false;
};

class MapChipOld : public ResourceItem {
 public:
  static constexpr int MAPCHIP_NUM_X = 40;
  static constexpr int MAPCHIP_NUM_Y = 40;
  static constexpr int MAPCHIP_GRID_SIZE = 48;
  static constexpr int MAPCHIP_BANK_NUM_X = 8;
  static constexpr int MAPCHIP_COLLISION_ON = 15;
  static constexpr int MAPCHIP_DIRCOLLISION_ON = 16;
  static constexpr int ATTRIBUTE_COUNT = MAPCHIP_NUM_X * MAPCHIP_NUM_Y;

  void save(BinaryWriter& writer) override;
  // Bytes beyond the 1600 slots are ignored.
  void load(BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  // The bank's chip and stair images. They lie in folders of the device's own file system,
  // where packaged data is not visible, so in the player both lists are empty.
  std::vector<ChipItemInfoOld> getChipPathList() const;
  std::vector<StairItemInfoOld> getStairPathList() const;

  // The naming rule of the bank's files ("03_water_lq.png"), applied to a folder listing
  // in its order; files that do not follow it are skipped.
  static std::vector<ChipItemInfoOld> chipsFromListing(std::string_view folder,
                                                       const std::vector<std::string>& fileNames, std::int32_t offset,
                                                       ChipItemInfoOld::ChipTypeOld type);
  static std::vector<StairItemInfoOld> stairsFromListing(std::string_view folder,
                                                         const std::vector<std::string>& fileNames);

  std::array<std::uint8_t, ATTRIBUTE_COUNT> attributes{};
};

}  // namespace Orvel::Common::Rom
