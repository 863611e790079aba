/*
 * Keeps, for each map cell, an array of character entries that is refilled instead of rebuilt. The
 * cells lie column by column in one vector: with height 10, cell (2, 3) is element 23. An entry
 * counts as free once its weak pointer has expired, so clear and remove only reset that pointer,
 * and store reuses the first such slot.
 */
#include "field/event_height_map.h"

namespace Orvel::Field {

void EventHeightMap::init(int width, int height, int capacity) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  const size_t slots = static_cast<size_t>(capacity > 0 ? capacity : 0);
  cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), std::vector<EventHeight>(slots));
}

std::span<EventHeightMap::EventHeight> EventHeightMap::get(int x, int y) {
  if (!inside(x, y)) return {};
  return cellAt(x, y);
}

std::span<const EventHeightMap::EventHeight> EventHeightMap::get(int x, int y) const {
  if (!inside(x, y)) return {};
  return cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
}

void EventHeightMap::clear() {
  for (auto& cell : cells_)
    for (auto& e : cell) e.chr.reset();
}

void EventHeightMap::remove(int x, int y, const MapCharacter* chr) {
  for (auto& e : get(x, y))
    if (!e.isFree() && e.chr.lock().get() == chr) e.chr.reset();
}

void EventHeightMap::store(const std::shared_ptr<MapCharacter>& ev, bool collidable, int h, int x, int y) {
  std::vector<EventHeight>& cell = cellAt(x, y);
  EventHeight* slot = nullptr;
  for (auto& e : cell)
    if (e.isFree()) {
      slot = &e;
      break;
    }
  if (!slot) {
    const size_t used = cell.size();
    // A full array of 4 becomes 8 and the entry goes to index 4; an empty one becomes 1. The slot
    // is taken after the resize, which may move the elements.
    cell.resize(used > 0 ? used * 2 : 1);
    slot = &cell[used];
  }
  slot->h = h;
  slot->col = collidable;
  slot->chr = ev;
}

void EventHeightMap::add(const std::shared_ptr<MapCharacter>& ev, bool collidable, int h, int x, int y, bool doExpand) {
  if (!inside(x, y)) return;
  store(ev, collidable, h, x, y);
  if (!doExpand) return;
  const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
  for (const auto& n : around)
    if (inside(n[0], n[1])) store(ev, false, h, n[0], n[1]);
}

}  // namespace Orvel::Field
