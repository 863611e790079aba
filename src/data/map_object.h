#pragma once
// One placed 3D object model with its collision height map, footprint bounds and drawing
// flags.
#include <cstdint>
#include <string>
#include <vector>

#include "data/resource_item.h"

namespace Orvel::Common::Rom {

class MapObject : public ResourceItem {
 public:
  // The map's turned height map of an object holds 64 x 64 cells.
  static constexpr std::int32_t MAX_HEIGHT_MAP_HALF_SIZE = 32;

  struct CollisionInfo {
    std::int32_t height = 0;  // 0: no collision in the cell
    bool isRoof = false;
    friend bool operator==(const CollisionInfo&, const CollisionInfo&) = default;
  };

  MapObject();
  void save(BinaryWriter& writer) override;
  // A half size outside 0 to 32 leaves the object without a collision map (one log line);
  // cells outside the map are ignored.
  void load(BinaryReader& reader) override;
  bool isOptionMatched(const std::string& option) const override { return category == option; }
  void setPath(const std::string& newPath) override;
  std::vector<std::string> getRelatedFiles() const override;
  ErrorType verify() override { return ErrorType::NONE; }
  static ErrorType getModelError(const std::string&) { return ErrorType::NONE; }
  void describe(FieldSink& sink) const override;

  // The footprint bounds from the collision map.
  void updateMinMax();
  // Resets the collision map to 2h x 2h empty cells.
  void resizeCollisionMap(std::int32_t halfSize);

  std::int32_t heightMapHalfSize = 32;
  // [x][z], 2h x 2h; empty when the object has no collision map.
  std::vector<std::vector<CollisionInfo>> collisionMap;
  std::int32_t maxx = 0;
  std::int32_t maxz = 0;
  std::int32_t maxy = 1;
  std::int32_t minx = 0;
  std::int32_t minz = 0;
  bool isAnimated = true;
  bool isBillboard = false;
  bool isFoothold = false;
  std::string category;

 private:
  void readCollision(BinaryReader& reader, std::int32_t storedHalfSize);
};

}  // namespace Orvel::Common::Rom
