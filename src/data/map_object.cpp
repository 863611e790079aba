#include "data/map_object.h"

#include <algorithm>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/map_chip.h"
#include "data/util_files.h"

namespace Orvel::Common::Rom {

MapObject::MapObject() { resizeCollisionMap(heightMapHalfSize); }

void MapObject::resizeCollisionMap(std::int32_t halfSize) {
  heightMapHalfSize = halfSize;
  std::size_t side = static_cast<std::size_t>(2 * halfSize);
  collisionMap.assign(side, std::vector<CollisionInfo>(side));
}

void MapObject::setPath(const std::string& newPath) {
  ResourceItem::setPath(newPath);
  category = mapResourceCategory(*this, newPath);
}

void MapObject::load(BinaryReader& r) {
  ResourceItem::load(r);
  std::int32_t h = r.ReadInt32();
  bool usable = h >= 0 && h <= MAX_HEIGHT_MAP_HALF_SIZE;
  if (usable) {
    resizeCollisionMap(h);
  } else {
    ConsoleLog::writeLine("MapObject " + name + ": collision map half size " + std::to_string(h) + " is outside 0 to " +
                          std::to_string(MAX_HEIGHT_MAP_HALF_SIZE) + "; the object has no collision map.");
    resizeCollisionMap(0);
  }
  // The bounds follow whatever collision data was read, also when the data ends inside it.
  try {
    readCollision(r, h);
  } catch (const EndOfStreamError&) {
    updateMinMax();
    throw;
  }
  updateMinMax();

  if (r.ReadByte() == 1) isFoothold = true;  // older data ends here
  isAnimated = r.ReadBoolean();
  isBillboard = r.ReadBoolean();
  isFoothold = r.ReadBoolean();
}

void MapObject::readCollision(BinaryReader& r, std::int32_t storedHalfSize) {
  const std::int32_t side = 2 * heightMapHalfSize;
  if (Catalog::sRomVersion <= 1) {
    // Every cell inline, x outer and z inner. A map that could not be made is skipped.
    if (storedHalfSize != heightMapHalfSize) {
      std::int64_t storedSide = storedHalfSize > 0 ? 2 * static_cast<std::int64_t>(storedHalfSize) : 0;
      std::int64_t bytes = storedSide > 0 && storedSide <= (r.Remaining() / 4) / storedSide
                               ? storedSide * storedSide * 4
                               : r.Remaining();
      r.Seek(r.Position() + bytes);
      return;
    }
    for (std::int32_t x = 0; x < side; ++x)
      for (std::int32_t z = 0; z < side; ++z) collisionMap[x][z].height = r.ReadInt32();
    return;
  }
  std::int16_t count = r.ReadInt16();
  for (std::int32_t i = 0; i < count && r.RemainingPresent() > 0; ++i) {
    std::int16_t x = r.ReadInt16();
    std::int16_t z = r.ReadInt16();
    std::int32_t value = r.ReadInt32();
    if (x < 0 || x >= side || z < 0 || z >= side) continue;  // outside the map
    collisionMap[x][z].height = value & 0xFFFF;
    collisionMap[x][z].isRoof = (value & 0x10000) != 0;
  }
}

void MapObject::updateMinMax() {
  const std::int32_t h = heightMapHalfSize;
  maxx = maxz = maxy = 0;
  minx = minz = h;
  bool any = false;
  for (std::int32_t x = 0; x < static_cast<std::int32_t>(collisionMap.size()); ++x) {
    const auto& column = collisionMap[x];
    for (std::int32_t z = 0; z < static_cast<std::int32_t>(column.size()); ++z) {
      std::int32_t height = column[z].height;
      if (height <= 0) continue;
      any = true;
      minx = std::min(minx, x);
      minz = std::min(minz, z);
      maxx = std::max(maxx, x);
      maxz = std::max(maxz, z);
      maxy = std::max(maxy, height);
    }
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
  std::int16_t count = 0;
  for (const auto& column : collisionMap)
    for (const auto& cell : column)
      if (cell.height != 0) ++count;
  w.WriteInt16(count);
  for (std::size_t x = 0; x < collisionMap.size(); ++x) {
    for (std::size_t z = 0; z < collisionMap[x].size(); ++z) {
      const auto& cell = collisionMap[x][z];
      if (cell.height == 0) continue;
      w.WriteInt16(static_cast<std::int16_t>(x));
      w.WriteInt16(static_cast<std::int16_t>(z));
      w.WriteInt32(cell.height | (cell.isRoof ? 0x10000 : 0));
    }
  }
  w.WriteByte(0);
  w.WriteBoolean(isAnimated);
  w.WriteBoolean(isBillboard);
  w.WriteBoolean(isFoothold);
}

std::vector<std::string> MapObject::getRelatedFiles() const {
  std::vector<std::string> files = {path, changeExtension(path, ".def")};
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
  for (std::size_t x = 0; x < collisionMap.size(); ++x) {
    for (std::size_t z = 0; z < collisionMap[x].size(); ++z) {
      const auto& cell = collisionMap[x][z];
      if (cell.height == 0 && !cell.isRoof) continue;  // only the filled cells
      s.beginObject("");
      s.integer("x", static_cast<std::int64_t>(x));
      s.integer("z", static_cast<std::int64_t>(z));
      s.integer("height", cell.height);
      s.boolean("isRoof", cell.isRoof);
      s.endObject();
    }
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
