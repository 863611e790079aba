// The map engine's per-cell character table: rebuilt from every character once a frame,
// patched after a script's grid step, and asked which character stands in a cell.
#include <algorithm>

#include "data/float_to_int.h"
#include "data/map.h"
#include "data/map_object.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "map/height_map_result.h"
#include "map/map_data.h"

namespace Orvel::Field {

namespace {

// Drops the fraction, so a character at 3.7 stands in cell 3.
int cellOf(float v) { return Common::truncateToInt32(v); }

const Common::Rom::MapObject* mapObjectOf(const MapCharacter& c) {
  return dynamic_cast<const Common::Rom::MapObject*>(c.character);
}

// The loops read the collision map at 0 to 2 * half - 1, so half may be at most SZ / 2 to stay
// inside it.
int halfSizeOf(const Common::Rom::MapObject& mo) {
  return std::clamp(mo.heightMapHalfSize, 0, Engine::HeightMapResult::SZ / 2);
}

// The collision map of a map-object character turned as it faces; null without the live map.
const Engine::HeightMapResult* turnedFootprint(const MapCharacter& c, const Common::Rom::MapObject& mo,
                                               Engine::MapData* map) {
  if (!map) return nullptr;
  IntPoint turn;
  turn.Dir(c.mDirection);
  return &map->heightMapRotate(mo, turn.r);
}

}  // namespace

void MapEngine::updateEventHeightMap() {
  const Common::Rom::Map* map = owner ? owner->map_ : nullptr;
  const int width = map ? map->Width() : 0;
  const int height = map ? map->Height() : 0;
  // The table is kept from frame to frame and only emptied, unless the map's size changed; without
  // a map it is 0 by 0.
  if (!eventHeightMap || eventHeightMap->width() != width || eventHeightMap->height() != height) {
    eventHeightMap = std::make_unique<EventHeightMap>();
    eventHeightMap->init(width, height, 2);
  }
  eventHeightMap->clear();
  if (!owner) return;
  for (const CharacterPtr& chr : owner->mapCharList) addToCellTable(chr);
}

void MapEngine::addToCellTable(const CharacterPtr& chr) {
  const Common::Rom::MapObject* mo = mapObjectOf(*chr);
  if (!mo) {
    // add leaves cells outside the table alone.
    eventHeightMap->add(chr, chr->collidable, chr->collidable ? 2 : 0, cellOf(chr->x), cellOf(chr->z), chr->expand);
    return;
  }
  const Engine::HeightMapResult* hm = turnedFootprint(*chr, *mo, owner->mapDrawer.get());
  const int half = halfSizeOf(*mo);
  if (!hm) return;
  const int cx = cellOf(chr->x);
  const int cz = cellOf(chr->z);
  // dx and b - half are offsets from the anchor cell. With half 2 both run from -2 to 1, and the
  // anchor is read at index (2, 2).
  for (int dx = -half; dx < half; ++dx)
    for (int b = 0; b < 2 * half; ++b) {
      const Common::Rom::MapObject::CollisionInfo& info = (*hm)(half + dx, b);
      int h = info.height;
      // The anchor cell always counts, even where the object leaves it open.
      if (dx == 0 && b == half && h == 0) h = 1;
      // A roof cell is left out even when it is the anchor, since the raised height does not alter
      // isRoof.
      if (info.isRoof || h <= 0) continue;
      eventHeightMap->add(chr, chr->collidable, chr->collidable ? h : 0, cx + dx, cz + b - half, chr->expand);
    }
}

// Expects chr to stand in its new cell already; the cell it left is worked out by going back
// against moveDir. After a step up (0) to row 4, the old entry is taken from row 5.
void MapEngine::applyCharacterMoveToEventHeightMap(MapCharacter* chr, int moveDir) {
  if (!chr || !owner) return;
  if (!eventHeightMap || mapObjectOf(*chr) || chr->expand) {
    updateEventHeightMap();
    return;
  }
  CharacterPtr self;
  // The table takes the shared pointer, so the one behind chr is looked up; a character not in the
  // scene's list leaves the table unchanged.
  for (const CharacterPtr& c : owner->mapCharList)
    if (c.get() == chr) self = c;
  if (!self) return;
  const int x = cellOf(chr->x);
  const int z = cellOf(chr->z);
  int px = x;
  int pz = z;
  switch (moveDir) {
    case 0:
      ++pz;
      break;
    case 1:
      --pz;
      break;
    case 2:
      ++px;
      break;
    case 3:
      --px;
      break;
    default:
      break;
  }
  // With a moveDir outside 0 to 3 both cells are the same, so the removal has to come first or it
  // would take the new entry away.
  eventHeightMap->remove(px, pz, chr);
  eventHeightMap->add(self, chr->collidable, chr->collidable ? 2 : 0, x, z, chr->expand);
}

std::vector<std::pair<int, int>> MapEngine::getPoints(const MapCharacter& ev) const {
  std::vector<std::pair<int, int>> points;
  const Common::Rom::MapObject* mo = mapObjectOf(ev);
  const Engine::HeightMapResult* hm = mo && owner ? turnedFootprint(ev, *mo, owner->mapDrawer.get()) : nullptr;
  if (hm) {
    const int half = halfSizeOf(*mo);
    for (int dx = -half; dx < half; ++dx)
      for (int b = 0; b < 2 * half; ++b) {
        const Common::Rom::MapObject::CollisionInfo& info = (*hm)(half + dx, b);
        if (info.height > 0 && !info.isRoof) points.emplace_back(dx, b - half);
      }
  }
  // Unlike in the table, an open anchor cell is not added to a footprint that has other cells.
  if (points.empty()) points.emplace_back(0, 0);
  return points;
}

MapCharacter* MapEngine::getOtherChacaterFromMap(const MapCharacter* self, int dx, int dz, bool ignoreHeight) {
  if (!self || !self->collidable || !owner || !eventHeightMap) return nullptr;
  const int tx = cellOf(self->x) + dx;
  const int tz = cellOf(self->z) + dz;
  if (tx < 0 || tz < 0 || tx >= eventHeightMap->width() || tz >= eventHeightMap->height()) return nullptr;
  const float g = self->getAdjustedYPosition(owner->mapDrawer.get(), static_cast<float>(tx), self->y,
                                             static_cast<float>(tz));
  for (const EventHeightMap::EventHeight& e : eventHeightMap->get(tx, tz)) {
    const CharacterPtr other = e.chr.lock();
    if (!other || other.get() == self) continue;
    if (ignoreHeight) return other.get();
    // Self is taken as 1 high from the ground g, the other as e.h high from its y. With g 0 and
    // e.h 2, another at y -1 blocks, but at 1 or -2 the two only touch and it does not.
    if (e.col && other->y < g + 1 && other->y + static_cast<float>(e.h) > g) return other.get();
  }
  return nullptr;
}

MapCharacter* MapEngine::checkCharCollision(const MapCharacter* self, int dx, int dz) {
  if (!self) return nullptr;
  if (!mapObjectOf(*self)) return getOtherChacaterFromMap(self, dx, dz, false);
  if (!self->collidable) return nullptr;
  for (const auto& [px, pz] : getPoints(*self)) {
    MapCharacter* other = getOtherChacaterFromMap(self, dx + px, dz + pz, false);
    // e.col dates from when the entry was added, so the character's current flag is checked too.
    if (other && other->collidable) return other;
  }
  return nullptr;
}

}  // namespace Orvel::Field
