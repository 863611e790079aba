#pragma once
// The per-cell table of characters that walking, triggers and talk targets consult: every
// cell of the map holds entries of (height extent, solid flag, character). The table is kept
// from frame to frame and refilled, so its per-cell arrays only grow.
#include <memory>
#include <span>
#include <vector>

namespace Orvel::Field {

class MapCharacter;

class EventHeightMap {
 public:
  struct EventHeight {
    int h = 0;         // the extent of the character's solid part above its feet
    bool col = false;  // the entry is solid
    // None for a free slot. A character that has gone leaves its slot free too.
    std::weak_ptr<MapCharacter> chr;
    bool isFree() const { return chr.expired(); }
  };

  // A new width x height table, every cell an array of capacity free entries.
  void init(int width, int height, int capacity);
  // The entries of a cell; none outside the table (a script step may still name a cell of
  // the previous, larger map in the frame after a map change).
  std::span<EventHeight> get(int x, int y);
  std::span<const EventHeight> get(int x, int y) const;
  // Frees every entry; h and col keep stale values that add overwrites.
  void clear();
  // Frees every entry of the cell that holds chr.
  void remove(int x, int y, const MapCharacter* chr);
  // Stores {h, collidable, ev} in the cell's first free entry, doubling the cell's array
  // when it is full. With doExpand, each of the four neighbour cells inside the table gets a
  // non-solid entry for ev as well. Cells outside the table are left alone.
  void add(const std::shared_ptr<MapCharacter>& ev, bool collidable, int h, int x, int y, bool doExpand);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::vector<EventHeight>& cellAt(int x, int y) {
    return cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
  }
  void store(const std::shared_ptr<MapCharacter>& ev, bool collidable, int h, int x, int y);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::vector<EventHeight>> cells_;
};

}  // namespace Orvel::Field
