/*
 * Keeps a model object's collision heights as a sorted sparse grid, reads and writes them in the
 * record format, and derives the footprint bounds from them. load resizes the grid, readCollision
 * gathers cells in a plain list and hands them to CollisionGrid::assign, and updateMinMax then
 * measures the result. Lookups are binary searches, so the cells must stay sorted by index without
 * duplicates. The bounds are stored values: code that changes collisionMap directly has to call
 * updateMinMax afterwards.
 */
#include "data/map_object.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/map_chip.h"
#include "data/util_files.h"

namespace Orvel::Common::Rom {

// Searches by index: with side 64, cell (2, 5) has index 2 * 64 + 5 = 133. The bounds test comes
// first because z = 64 in column 2 would otherwise give 192, the index of cell (3, 0).
MapObject::CollisionInfo MapObject::CollisionGrid::at(std::size_t x, std::size_t z) const {
  if (x >= side_ || z >= side_) return {};
  auto index = static_cast<std::uint16_t>(x * side_ + z);
  auto it = std::lower_bound(cells_.begin(), cells_.end(), index,
                             [](const Cell& c, std::uint16_t i) { return c.index < i; });
  if (it == cells_.end() || it->index != index) return {};
  return {it->height, it->isRoof};
}

bool MapObject::CollisionGrid::set(std::size_t x, std::size_t z, const CollisionInfo& info) {
  if (x >= side_ || z >= side_) return false;
  auto index = static_cast<std::uint16_t>(x * side_ + z);
  auto it = std::lower_bound(cells_.begin(), cells_.end(), index,
                             [](const Cell& c, std::uint16_t i) { return c.index < i; });
  bool present = it != cells_.end() && it->index == index;
  if (info.empty()) {
    if (present) cells_.erase(it);
  } else if (present) {
    it->height = info.height;
    it->isRoof = info.isRoof;
  } else {
    cells_.insert(it, Cell{index, info.isRoof, info.height});
  }
  return true;
}

void MapObject::CollisionGrid::reset(std::int32_t side) {
  if (side < 0 || side > MAX_SIDE)
    throw std::out_of_range("collision map side " + std::to_string(side) + " is outside 0 to " +
                            std::to_string(MAX_SIDE));
  side_ = static_cast<std::size_t>(side);
  // An index has meaning only for the side it was computed with, so no cell can survive a new
  // side.
  cells_.clear();
  cells_.shrink_to_fit();
}

void MapObject::CollisionGrid::assign(std::vector<Cell> cells) {
  // Stable, so that among cells of one index the last given is the last of its run.
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.index < b.index; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Only the last cell of a run goes on to the tests below. If that one is empty the place ends
    // up empty, even when an earlier cell of the run had a height.
    if (i + 1 < cells.size() && cells[i + 1].index == cells[i].index) continue;
    if (cells[i].height == 0 && !cells[i].isRoof) continue;
    if (cells[i].index >= side_ * side_) continue;  // outside the grid
    cells[kept++] = cells[i];
  }
  cells.resize(kept);
  cells.shrink_to_fit();
  cells_ = std::move(cells);
}

MapObject::MapObject() { resizeCollisionMap(heightMapHalfSize); }

void MapObject::resizeCollisionMap(std::int32_t halfSize) {
  // Checked before any change, so a throw leaves the object as it was, and before the doubling,
  // which then cannot overflow.
  if (halfSize < 0 || halfSize > MAX_HEIGHT_MAP_HALF_SIZE)
    throw std::out_of_range("collision map half size " + std::to_string(halfSize) + " is outside 0 to " +
                            std::to_string(MAX_HEIGHT_MAP_HALF_SIZE));
  heightMapHalfSize = halfSize;
  collisionMap.reset(2 * halfSize);
}

void MapObject::setPath(const std::string& newPath) {
  ResourceItem::setPath(newPath);
  // isOptionMatched compares against category, so a path assigned without this method would leave
  // the object matching its old category.
  category = mapResourceCategory(*this, newPath);
}

void MapObject::load(BinaryReader& r) {
  ResourceItem::load(r);
  std::int32_t h = r.ReadInt32();
  if (h < 0) {
    ConsoleLog::writeLine("MapObject " + name + ": collision map half size " + std::to_string(h) +
                          " is below 0; the object has no collision map.");
    resizeCollisionMap(0);
  } else {
    // A larger map keeps the 64 x 64 cells around the anchor that a turned map can hold.
    resizeCollisionMap(std::min(h, MAX_HEIGHT_MAP_HALF_SIZE));
  }
  // The bounds follow whatever collision data was read, also when the data ends inside it.
  try {
    readCollision(r, h);
  } catch (const EndOfStreamError&) {
    updateMinMax();
    throw;
  }
  updateMinMax();

  // A foothold flag set from this byte is overwritten once the last boolean below is read. save
  // writes 0 here and stores the flag in that boolean.
  if (r.ReadByte() == 1) isFoothold = true;  // older data ends here
  isAnimated = r.ReadBoolean();
  isBillboard = r.ReadBoolean();
  isFoothold = r.ReadBoolean();
}

void MapObject::readCollision(BinaryReader& r, std::int32_t storedHalfSize) {
  const std::int32_t side = 2 * heightMapHalfSize;
  const std::int64_t storedSide = storedHalfSize > 0 ? 2 * static_cast<std::int64_t>(storedHalfSize) : 0;
  // Stored cell (x, z) is kept at (x - shift, z - shift): the same offset from the anchor.
  const std::int64_t shift = storedHalfSize > heightMapHalfSize ? storedHalfSize - heightMapHalfSize : 0;
  std::int64_t dropped = 0;
  // The cells read so far are kept also when the data ends inside them.
  std::vector<CollisionGrid::Cell> cells;
  auto keep = [&] {
    collisionMap.assign(std::move(cells));
    if (storedHalfSize > MAX_HEIGHT_MAP_HALF_SIZE)
      ConsoleLog::writeLine("MapObject " + name + ": collision map half size " + std::to_string(storedHalfSize) +
                            " is above " + std::to_string(MAX_HEIGHT_MAP_HALF_SIZE) + "; " + std::to_string(dropped) +
                            " cells farther than " + std::to_string(MAX_HEIGHT_MAP_HALF_SIZE) +
                            " from the anchor are dropped.");
  };
  // With a stored half size of 40 the shift is 8: stored cell (8, 40) lands on (0, 32), while (7,
  // 40) falls outside and counts as dropped if it is not empty.
  auto add = [&](std::int64_t x, std::int64_t z, bool roof, std::int32_t height) {
    x -= shift;
    z -= shift;
    if (x < 0 || x >= side || z < 0 || z >= side) {
      if (height != 0 || roof) ++dropped;
      return;
    }
    cells.push_back({static_cast<std::uint16_t>(x * side + z), roof, height});
  };
  try {
    if (Catalog::sRomVersion <= 1) {
      // Every cell inline, x outer and z inner. Heights of a map that cannot be read (a
      // negative half size, or more heights than remain) are stepped over.
      if (storedHalfSize < 0 ||
          (storedHalfSize > MAX_HEIGHT_MAP_HALF_SIZE && storedSide > (r.Remaining() / 4) / storedSide)) {
        // The size test divides instead of squaring, so a huge stored side cannot overflow it; a
        // half size of 40 needs 80 * 80 * 4 = 25600 bytes. load has already emptied the grid, so
        // returning without keep leaves no cells.
        r.Seek(r.Position() + r.Remaining());
        return;
      }
      for (std::int64_t x = 0; x < storedSide; ++x) {
        for (std::int64_t z = 0; z < storedSide; ++z) {
          std::int32_t height = r.ReadInt32();
          if (height != 0) add(x, z, false, height);
        }
      }
    } else {
      std::int16_t count = r.ReadInt16();
      for (std::int32_t i = 0; i < count && r.RemainingPresent() > 0; ++i) {
        std::int16_t x = r.ReadInt16();
        std::int16_t z = r.ReadInt16();
        std::int32_t value = r.ReadInt32();
        // The entry is read in full before it is skipped, so the next one starts at the right
        // byte. A negative half size gives side 0, and every entry is passed over this way.
        if (x < 0 || x >= storedSide || z < 0 || z >= storedSide) continue;  // outside the map
        // A later cell of the same place replaces an earlier one, empty or not.
        add(x, z, (value & 0x10000) != 0, value & 0xFFFF);
      }
    }
  } catch (const EndOfStreamError&) {
    keep();
    throw;
  }
  keep();
}

// Turns grid indices into offsets from the anchor, which lies at index h. With h = 32, filled
// cells at x 30 to 33 give minx -2 and maxx 1. Without a cell of positive height the bounds
// collapse to the anchor, with maxy 1.
void MapObject::updateMinMax() {
  const std::int32_t h = heightMapHalfSize;
  maxx = maxz = maxy = 0;
  minx = minz = h;
  bool any = false;
  for (const auto& cell : collisionMap.cells()) {
    if (cell.height <= 0) continue;
    auto x = static_cast<std::int32_t>(collisionMap.cellX(cell));
    auto z = static_cast<std::int32_t>(collisionMap.cellZ(cell));
    any = true;
    minx = std::min(minx, x);
    minz = std::min(minz, z);
    maxx = std::max(maxx, x);
    maxz = std::max(maxz, z);
    maxy = std::max(maxy, cell.height);
  }
  if (any) {
    minx -= h;
    minz -= h;
    maxx -= h;
    maxz -= h;
  } else {
    minx = minz = maxx = maxz = 0;
    maxy = 1;
  }
}

void MapObject::save(BinaryWriter& w) {
  ResourceItem::save(w);
  w.WriteInt32(heightMapHalfSize);
  // Fits an int16, as the grid holds at most 64 * 64 = 4096 cells. The filter must match the one
  // in the writing loop, since readCollision takes count as the number of entries.
  std::int16_t count = 0;
  for (const auto& cell : collisionMap.cells())
    if (cell.height != 0) ++count;
  w.WriteInt16(count);
  for (const auto& cell : collisionMap.cells()) {
    if (cell.height == 0) continue;
    w.WriteInt16(static_cast<std::int16_t>(collisionMap.cellX(cell)));
    w.WriteInt16(static_cast<std::int16_t>(collisionMap.cellZ(cell)));
    // Bit 16 carries the roof flag and the low 16 bits the height, as readCollision unpacks them:
    // height 3 with a roof is written as 0x10003.
    w.WriteInt32(cell.height | (cell.isRoof ? 0x10000 : 0));
  }
  w.WriteByte(0);
  w.WriteBoolean(isAnimated);
  w.WriteBoolean(isBillboard);
  w.WriteBoolean(isFoothold);
}

std::vector<std::string> MapObject::getRelatedFiles() const {
  std::vector<std::string> files = {path, changeExtension(path, ".def")};
  // Motion files are found by place, in a motion folder beside the model; its subfolders are not
  // searched.
  std::string motion = FileUtil::getDirName(path) + "/motion";
  if (Util::file.dirExists(motion))
    for (auto& f : Util::file.getFiles(motion, "*", FileUtil::SearchOption::TopDirectoryOnly))
      files.push_back(std::move(f));
  return files;
}

void MapObject::describe(FieldSink& s) const {
  ResourceItem::describe(s);
  s.integer("heightMapHalfSize", heightMapHalfSize);
  s.beginList("collisionMap");
  for (const auto& cell : collisionMap.cells()) {  // only the filled cells
    s.beginObject("");
    // Grid indices counted from the corner, unlike the bounds below, which are offsets from the
    // anchor.
    s.integer("x", static_cast<std::int64_t>(collisionMap.cellX(cell)));
    s.integer("z", static_cast<std::int64_t>(collisionMap.cellZ(cell)));
    s.integer("height", cell.height);
    s.boolean("isRoof", cell.isRoof);
    s.endObject();
  }
  s.endList();
  s.integer("maxx", maxx);
  s.integer("maxz", maxz);
  s.integer("maxy", maxy);
  s.integer("minx", minx);
  s.integer("minz", minz);
  s.boolean("isAnimated", isAnimated);
  s.boolean("isBillboard", isBillboard);
  s.boolean("isFoothold", isFoothold);
  s.text("category", category);
}

}  // namespace Orvel::Common::Rom
