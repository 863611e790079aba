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
    bool empty() const { return height == 0 && !isRoof; }
    friend bool operator==(const CollisionInfo&, const CollisionInfo&) = default;
  };

  // A side x side grid of cells that keeps only the cells that are not empty, sorted x
  // outer and z inner, so its memory follows what the record file stored rather than the
  // grid's size. Cells never stored, and cells outside the grid, read as empty.
  class CollisionGrid {
   public:
    static constexpr std::int32_t MAX_SIDE = 2 * MAX_HEIGHT_MAP_HALF_SIZE;

    // A read-only view of one x column, so that grid[x][z] reads a cell.
    class Column {
     public:
      CollisionInfo operator[](std::size_t z) const { return grid_->at(x_, z); }

     private:
      friend class CollisionGrid;
      Column(const CollisionGrid* grid, std::size_t x) : grid_(grid), x_(x) {}
      const CollisionGrid* grid_;
      std::size_t x_;
    };

    // One stored cell; index = x * side + z.
    struct Cell {
      std::uint16_t index = 0;
      bool isRoof = false;
      std::int32_t height = 0;
    };

    // The side (cells in x and in z); 0 for no collision map.
    std::size_t size() const { return side_; }
    bool empty() const { return side_ == 0; }
    Column operator[](std::size_t x) const { return Column(this, x); }
    CollisionInfo at(std::size_t x, std::size_t z) const;
    // Writes one cell; an empty cell is dropped. False for a cell outside the grid.
    bool set(std::size_t x, std::size_t z, const CollisionInfo& info);
    // Empties the grid and gives it a new side (0 to MAX_SIDE; throws std::out_of_range
    // otherwise).
    void reset(std::int32_t side);
    // Replaces every cell with the given cells in any order; of cells given twice the
    // later one counts, cells outside the grid are dropped.
    void assign(std::vector<Cell> cells);

    // The stored cells, x outer and z inner.
    const std::vector<Cell>& cells() const { return cells_; }
    std::size_t cellX(const Cell& c) const { return c.index / side_; }
    std::size_t cellZ(const Cell& c) const { return c.index % side_; }
    // Heap bytes held for the cells.
    std::size_t storageBytes() const { return cells_.capacity() * sizeof(Cell); }

   private:
    std::size_t side_ = 0;
    std::vector<Cell> cells_;
  };

  MapObject();
  void save(BinaryWriter& writer) override;
  // A negative half size leaves the object without a collision map, one above 32 keeps the
  // 64 x 64 cells nearest the anchor (one log line each); cells outside the map are ignored.
  void load(BinaryReader& reader) override;
  bool isOptionMatched(const std::string& option) const override { return category == option; }
  void setPath(const std::string& newPath) override;
  std::vector<std::string> getRelatedFiles() const override;
  ErrorType verify() override { return ErrorType::NONE; }
  static ErrorType getModelError(const std::string&) { return ErrorType::NONE; }
  void describe(FieldSink& sink) const override;

  // The footprint bounds from the collision map.
  void updateMinMax();
  // Resets the collision map to 2h x 2h empty cells (h from 0 to 32).
  void resizeCollisionMap(std::int32_t halfSize);

  std::int32_t heightMapHalfSize = 32;
  // [x][z], 2h x 2h; empty when the object has no collision map.
  CollisionGrid collisionMap;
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
