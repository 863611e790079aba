/*
 * Reads, writes, lists and edits a map record: terrain grids, placed objects, stairs and events,
 * encounter settings, palettes, cameras and sky. loadBody accepts several stored versions and
 * branches on the number at the front, while save writes the current layout, so the two must
 * change together. Object groups are stored as indices into the map's object list, which is why
 * that list is read first and a current map is set around them. Palettes missing from the data are
 * filled on demand from the chip set. Cached vertex lists are keyed by map GUID and cell.
 */
#include "data/map.h"

#include <algorithm>
#include <unordered_set>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/float_to_int.h"
#include "data/map_chip.h"
#include "data/map_chip_old.h"
#include "data/picture_resources.h"
#include "data/resource_item.h"
#include "data/rom_monster.h"

namespace Orvel::Common::Rom {

namespace {

// The text must be a well-formed GUID, because the parse result is dereferenced directly. The
// tables below call this while they are initialised.
Guid guidOf(const char* text) { return *Guid::Parse(text); }

// Holds the one shared empty setting behind a function, so that it can be created on first use by
// Empty() and released by reset().
std::unique_ptr<Map::BattleSetting>& emptySetting() {
  static std::unique_ptr<Map::BattleSetting> setting;
  return setting;
}

// Stored colour channels 0..255 become fractions and back (truncated toward zero).
float channelFromStored(std::int32_t v) { return static_cast<float>(v) / 255.0f; }
// Truncation means 0.5 gives 127.5 and is stored as 127, while 1.0 gives 255.
std::int32_t channelToStored(float v) { return truncateToInt32(v * 255.0f); }

void readChannels(BinaryReader& r, std::array<float, 4>& out) {
  for (float& c : out) c = channelFromStored(r.ReadInt32());
}
void writeChannels(BinaryWriter& w, const std::array<float, 4>& in) {
  for (float c : in) w.WriteInt32(channelToStored(c));
}

// A light colour as stored: A, R, G, B. The colour changes only when all four were read;
// the stored alpha is dropped (lights are opaque).
void readLight(BinaryReader& r, xna::Color& out) {
  // The alpha is read only to move past it; without this the red would be taken from the alpha's
  // place.
  r.ReadInt32();
  std::int32_t red = r.ReadInt32();
  std::int32_t green = r.ReadInt32();
  std::int32_t blue = r.ReadInt32();
  out = xna::Color(red, green, blue, 255);
}
void writeLight(BinaryWriter& w, xna::Color c) {
  w.WriteInt32(c.A);
  w.WriteInt32(c.R);
  w.WriteInt32(c.G);
  w.WriteInt32(c.B);
}

// Guards the use of a key as an index into the used-key vectors, which have PALETTE_KEY_COUNT
// entries. Grid cells and stair ids can hold values outside that range.
bool isPaletteKey(std::int32_t key) { return key >= 0 && key < Map::PALETTE_KEY_COUNT; }

// key -> GUID entries; a repeated key takes the later GUID where the first stood, the
// reverse map keeps each GUID's first key.
void readPalette(BinaryReader& r, OrderedMap<int, Guid>& list, OrderedMap<Guid, int>& rev) {
  readCounted(r, [&](std::int32_t) {
    std::int32_t key = r.ReadInt32();
    Guid guid = Util::readGuid(r);
    list.set(key, guid);
    // The entries 3 -> A and 5 -> A leave both keys in the list, but the reverse map answers A
    // with 3.
    if (!rev.contains(guid)) rev.set(guid, key);
  });
}

// Only the entries in use (used[key], or the extra GUID), in palette order.
void writePalette(BinaryWriter& w, const OrderedMap<int, Guid>& list, const std::vector<bool>& used,
                  const Guid* extra) {
  // The count stands before the entries in the file, so the entries to keep are gathered first.
  // With keys 1, 2 and 7 in the palette and only 2 and 7 in use, it writes the count 2 and then
  // those two.
  std::vector<const std::pair<int, Guid>*> kept;
  for (const auto& entry : list)
    if ((isPaletteKey(entry.first) && used[static_cast<std::size_t>(entry.first)]) ||
        (extra != nullptr && entry.second == *extra))
      kept.push_back(&entry);
  w.WriteInt32(static_cast<std::int32_t>(kept.size()));
  for (const auto* entry : kept) {
    w.WriteInt32(entry->first);
    w.WriteGuid(entry->second);
  }
}

// A list of key and GUID pairs rather than an object keyed by number, so the palette order shows
// in the listing.
void describePalette(FieldSink& sink, std::string_view name, const OrderedMap<int, Guid>& list) {
  sink.beginList(name);
  for (const auto& [key, guid] : list) {
    sink.beginObject("");
    sink.integer("key", key);
    sink.guid("guid", guid);
    sink.endObject();
  }
  sink.endList();
}

void describeReverse(FieldSink& sink, std::string_view name, const OrderedMap<Guid, int>& rev) {
  sink.beginList(name);
  for (const auto& [guid, key] : rev) {
    sink.beginObject("");
    sink.guid("guid", guid);
    sink.integer("key", key);
    sink.endObject();
  }
  sink.endList();
}

// H lists (z) of W values (x).
void describeGrid(FieldSink& sink, std::string_view name, const Map::Grid& grid) {
  sink.beginList(name);
  for (int z = 0; z < grid.GetLength(1); ++z) {
    sink.beginList("");
    for (int x = 0; x < grid.GetLength(0); ++x) sink.integer("", grid(x, z));
    sink.endList();
  }
  sink.endList();
}

void describeFloats(FieldSink& sink, std::string_view name, const float* values, std::size_t n) {
  sink.beginList(name);
  for (std::size_t i = 0; i < n; ++i) sink.number("", values[i]);
  sink.endList();
}

void describeColor(FieldSink& sink, std::string_view name, xna::Color c) {
  sink.beginObject(name);
  sink.integer("R", c.R);
  sink.integer("G", c.G);
  sink.integer("B", c.B);
  sink.integer("A", c.A);
  sink.endObject();
}

template <class T>
void removeSame(std::vector<T>& list, const void* item) {
  // Compares addresses, not contents, so a different object with equal fields is left alone. Only
  // the first match goes, and an item that is not in the list changes nothing.
  auto it = std::find_if(list.begin(), list.end(), [&](const T& p) { return p.get() == item; });
  if (it != list.end()) list.erase(it);
}

template <class T>
auto* at(const std::vector<T>& list, int index) {
  // The sign is tested before the cast, as -1 would otherwise become a huge unsigned index. The
  // pointer returned is still owned by the list.
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].get()
                                                                     : nullptr;
}

// Sets ObjectGroup::currentMap for one record's groups and clears it on every way out.
class CurrentMapScope {
 public:
  // ObjectGroup::save and ObjectGroup::load do nothing without a current map. Clearing it in the
  // destructor also covers a read that throws, so no pointer to this map is left behind. Scopes
  // must not be nested, since the inner one clears rather than restores.
  explicit CurrentMapScope(Map* map) { Map::ObjectGroup::currentMap = map; }
  ~CurrentMapScope() { Map::ObjectGroup::currentMap = nullptr; }
  CurrentMapScope(const CurrentMapScope&) = delete;
  CurrentMapScope& operator=(const CurrentMapScope&) = delete;
};

// A map read from the shared system resources is read-only whatever it stores, also when
// its data ends early (a damaged system map must not pass for one of the game's own).
class ReadOnlyMark {
 public:
  explicit ReadOnlyMark(Map& map) : map_(map) {}
  ~ReadOnlyMark() {
    if (ResourceItem::sCurrentSourceMode == ResourceSource::RES_SYSTEM) map_.setToReadOnly();
  }
  ReadOnlyMark(const ReadOnlyMark&) = delete;
  ReadOnlyMark& operator=(const ReadOnlyMark&) = delete;

 private:
  Map& map_;
};

}  // namespace

// ---------------------------------------------------------------- static tables

const std::array<Guid, 7> Map::MAPBG_DICT_ID_TO_GUID = {
    Guid(),
    guidOf("609eb589-9654-44b2-a1ad-697cf801e40c"),
    guidOf("c9ffcd55-d068-4f9b-b8bc-abca51877db4"),
    guidOf("01aee58b-c33d-463d-8a8b-c6bbeb2b8b54"),
    guidOf("1144dcf8-8241-43cb-bb07-13cda28ec782"),
    guidOf("b2886a53-ef64-4b75-bde4-52839bc894fc"),
    guidOf("7b0c731e-dc34-4561-a765-a93b2257916a"),
};

// The stage used outside classic battles when a setting names no background, or names a 2D one
// that has no partner in the table below.
const Guid Map::DEFAULT_3D_BATTLEBG = guidOf("bc5b2bff-f36d-44d2-a306-fafa11ef8a77");

// Built-in 2D backgrounds and the built-in 3D stages that stand for them. Only the pairs
// known here; the rest name records of a built-in resource set this player does not ship.
const std::unordered_map<Guid, Guid> Map::BATTLEBG_DICT_2D_TO_3D = {
    {guidOf("4fc25e2d-f086-4152-90fe-20046fa51d8b"), guidOf("583e5d5c-2f45-4561-a85a-57ab8b90164f")},
    {guidOf("1bcf9ef9-5c7e-4360-85d1-3ab99fde91b3"), guidOf("2fa5391e-3333-4455-b2dc-3f48bf55302c")},
};

// A pair of its own, not the inverse of the table above: a stage reached through that table does
// not find its way back to the 2D background through this one.
const std::unordered_map<Guid, Guid> Map::BATTLEBG_DICT_3D_TO_2D = {
    {guidOf("426b9544-412a-44de-87b6-1fc076b4211d"), guidOf("380d15bf-235f-46c9-9680-771e5cf10848")},
};

// ---------------------------------------------------------------- object group

void Map::ObjectGroup::save(BinaryWriter& writer) {
  // Members are found by pointer in the map's own list and written as positions. Members at
  // positions 0 and 4 write the count 2, then 0 and 4; a member no longer in that list is left
  // out.
  if (currentMap == nullptr) return;
  std::vector<std::int32_t> indices;
  for (const auto& member : mapobjects) {
    const auto& list = currentMap->mapobjects;
    auto it = std::find(list.begin(), list.end(), member);
    if (it != list.end()) indices.push_back(static_cast<std::int32_t>(it - list.begin()));
  }
  if (indices.empty()) return;  // a group without members in the list writes nothing
  writer.WriteInt32(static_cast<std::int32_t>(indices.size()));
  for (std::int32_t i : indices) writer.WriteInt32(i);
}

void Map::ObjectGroup::load(BinaryReader& reader) {
  // Needs the map's object list complete, because indices are resolved at once. The group then
  // shares ownership of the same objects, so a change made through one is seen through the other.
  if (currentMap == nullptr) return;
  mapobjects.clear();
  const auto& list = currentMap->mapobjects;
  readCounted(reader, [&](std::int32_t) {
    std::int32_t index = reader.ReadInt32();
    // An index outside the list is dropped and the entries after it are still read.
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
      mapobjects.push_back(list[static_cast<std::size_t>(index)]);
  });
}

// ---------------------------------------------------------------- battle settings

void Map::BattleSetting::save(BinaryWriter& writer) {
  // The record fields come first, then the raw part; load takes them in the same order.
  RomItem::save(writer);
  saveRaw(writer);
}

// Writes the fields in exactly the order in which Load reads them. Nothing in the data names a
// field, so a field added or moved here has to be added or moved there too.
void Map::BattleSetting::saveRaw(BinaryWriter& writer) const {
  writer.WriteInt32(encountMinSteps);
  writer.WriteInt32(encountMaxSteps);
  writer.WriteInt32(encountPercent);
  writer.WriteInt32(static_cast<std::int32_t>(encounts.size()));
  for (const auto& e : encounts) {
    writer.WriteInt32(e.weight);
    writer.WriteGuid(e.enemy);
  }
  writer.WriteInt32(maxMonsters);
  writer.WriteGuid(battleBg);
  writer.WriteInt32(battleBgCenterX);
  writer.WriteInt32(battleBgCenterY);
  writer.WriteBoolean(useDefaultBattleBgm);
  writer.WriteGuid(battleBgm);
  writer.WriteGuid(battleBgs);
}

void Map::BattleSetting::load(BinaryReader& reader) {
  RomItem::load(reader);
  Load(reader);
}

// Differs from load only by the capital letter, and leaves out the record fields. Version 7 maps
// call it directly, because their settings were stored without that part.
void Map::BattleSetting::Load(BinaryReader& reader) {
  // Both ends are brought into the permitted range first and then put in order: a stored pair of
  // 30 and 10, if within the limits, becomes 10 and 30. Code drawing a step count can rely on the
  // minimum not being above the maximum.
  encountMinSteps = std::clamp(reader.ReadInt32(), minEncountSteps, maxEncountSteps);
  encountMaxSteps = std::clamp(reader.ReadInt32(), minEncountSteps, maxEncountSteps);
  if (encountMaxSteps < encountMinSteps) std::swap(encountMinSteps, encountMaxSteps);
  encountPercent = reader.ReadInt32();
  // Cleared before reading, so loading into a used setting replaces its encounters instead of
  // adding to them.
  encounts.clear();
  readCounted(reader, [&](std::int32_t) {
    Encount e;
    e.weight = reader.ReadInt32();
    e.enemy = Util::readGuid(reader);
    encounts.push_back(e);
  });
  maxMonsters = reader.ReadInt32();
  battleBg = Util::readGuid(reader);
  battleBgCenterX = reader.ReadInt32();
  battleBgCenterY = reader.ReadInt32();
  useDefaultBattleBgm = reader.ReadBoolean();
  battleBgm = Util::readGuid(reader);
  battleBgs = Util::readGuid(reader);
}

void Map::BattleSetting::describe(FieldSink& sink) const {
  sink.integer("encountMinSteps", encountMinSteps);
  sink.integer("encountMaxSteps", encountMaxSteps);
  sink.integer("encountPercent", encountPercent);
  sink.beginList("encounts");
  for (const auto& e : encounts) {
    sink.beginObject("");
    sink.integer("weight", e.weight);
    sink.guid("enemy", e.enemy);
    sink.endObject();
  }
  sink.endList();
  sink.integer("maxMonsters", maxMonsters);
  sink.guid("battleBg", battleBg);
  sink.integer("battleBgCenterX", battleBgCenterX);
  sink.integer("battleBgCenterY", battleBgCenterY);
  sink.boolean("useDefaultBattleBgm", useDefaultBattleBgm);
  sink.guid("battleBgm", battleBgm);
  sink.guid("battleBgs", battleBgs);
}

// Every caller gets the same object, made on the first call, with the steps, chance, monster limit
// and background centre set to zero. It can be modified, so a change is seen by all later callers,
// and the reference must not be kept past reset().
Map::BattleSetting& Map::BattleSetting::Empty() {
  auto& setting = emptySetting();
  if (!setting) {
    setting = std::make_unique<BattleSetting>();
    setting->encountMinSteps = 0;
    setting->encountMaxSteps = 0;
    setting->encountPercent = 0;
    setting->maxMonsters = 0;
    setting->battleBgCenterX = 0;
    setting->battleBgCenterY = 0;
  }
  return *setting;
}

void Map::BattleSetting::reset() { emptySetting().reset(); }

std::vector<Map::Encount> Map::BattleSetting::getAvailableEncounts(const Catalog& catalog) const {
  // Keeps the encounters whose enemy is a monster the catalog knows, in stored order. The stored
  // list is not changed, and the weights are copied as they are, not rescaled for the entries left
  // out.
  std::vector<Encount> out;
  for (const auto& e : encounts)
    if (catalog.getItemFromGuid<Monster>(e.enemy) != nullptr) out.push_back(e);
  return out;
}

int Map::BattleSetting::getAvailableMonsterCount(const Catalog& catalog) const {
  // Counts encounter entries, not different monsters: two entries for the same monster give 2. The
  // filtered list is built anew on each call.
  return static_cast<int>(getAvailableEncounts(catalog).size());
}

void Map::AreaBattleSetting::save(BinaryWriter& writer) {
  // The area's own fields follow the whole base part, so they can be read after
  // BattleSetting::Load has finished.
  BattleSetting::save(writer);
  writer.WriteInt32(areaRect.X);
  writer.WriteInt32(areaRect.Y);
  writer.WriteInt32(areaRect.Width);
  writer.WriteInt32(areaRect.Height);
  writer.WriteBoolean(enable);
}

// Extends the raw reading rather than load, so version 7 areas, which are read through Load, get
// their rectangle and switch too.
void Map::AreaBattleSetting::Load(BinaryReader& reader) {
  BattleSetting::Load(reader);
  areaRect.X = reader.ReadInt32();
  areaRect.Y = reader.ReadInt32();
  areaRect.Width = reader.ReadInt32();
  areaRect.Height = reader.ReadInt32();
  enable = reader.ReadBoolean();
}

void Map::AreaBattleSetting::describe(FieldSink& sink) const {
  BattleSetting::describe(sink);
  sink.beginObject("areaRect");
  sink.integer("X", areaRect.X);
  sink.integer("Y", areaRect.Y);
  sink.integer("Width", areaRect.Width);
  sink.integer("Height", areaRect.Height);
  sink.endObject();
  sink.boolean("enable", enable);
}

// ---------------------------------------------------------------- the record

Map::Map() = default;
Map::~Map() = default;

// A cell keeps the 16 bits the record file stores it in.
void Map::setTerrain(int x, int z, int attrib, int height) {
  // A position outside the grids is ignored, so callers may pass neighbouring cells without
  // checking the border.
  if (outOfData(x, z)) return;
  // A value beyond 16 bits loses its upper part: 70000 becomes 70000 - 65536 = 4464.
  attribMap(x, z) = static_cast<Grid::Cell>(attrib);
  heightMap(x, z) = static_cast<Grid::Cell>(height);
}

void Map::setTerrainAttrib(int x, int z, int attrib) {
  if (!outOfData(x, z)) attribMap(x, z) = static_cast<Grid::Cell>(attrib);
}

void Map::setTerrainHeight(int x, int z, int height) {
  if (!outOfData(x, z)) heightMap(x, z) = static_cast<Grid::Cell>(height);
}

// Keeps the corner at 0, 0 and cuts or extends the far sides. Going from 4 x 3 to 6 x 2 keeps 4 x
// 2 cells and gives the new ones height 1 and attribute 0. A size below 1 counts as 1. Objects,
// stairs and events are not moved or removed, even where their cell is gone.
void Map::setSize(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  Grid heights(w, h, 1);
  Grid attribs(w, h, 0);
  int keepW = std::min(w, Width());
  int keepH = std::min(h, Height());
  for (int z = 0; z < keepH; ++z)
    for (int x = 0; x < keepW; ++x) {
      heights(x, z) = heightMap(x, z);
      attribs(x, z) = attribMap(x, z);
    }
  // The old grids are replaced only after copying, since the loop still reads them.
  heightMap = std::move(heights);
  attribMap = std::move(attribs);
}

void Map::addMapObject(std::shared_ptr<MapObjectRef> obj) { mapobjects.push_back(std::move(obj)); }
// A group may still share the removed object, which then lives on there; save leaves it out of the
// group and describe lists it as -1. Later objects move down one index.
void Map::removeMapObject(const MapObjectRef* obj) { removeSame(mapobjects, obj); }
Map::MapObjectRef* Map::getMapObject(int index) const { return at(mapobjects, index); }
void Map::addStair(std::unique_ptr<StairRef> stair) { stairs.push_back(std::move(stair)); }
// The map is the sole owner of its stairs, so this destroys the stair, and pointers from
// getStair() to it end here.
void Map::removeStair(const StairRef* stair) { removeSame(stairs, stair); }
Map::StairRef* Map::getStair(int index) const { return at(stairs, index); }
void Map::addEvent(std::unique_ptr<EventRef> ev) { events.push_back(std::move(ev)); }
// Destroys the event as well, so a caller must not use the pointer it passed in afterwards.
void Map::removeEvent(const EventRef* ev) { removeSame(events, ev); }
Map::EventRef* Map::getEvent(int index) const { return at(events, index); }

Map::EventRef* Map::getEvent(int x, int z) const {
  // The event's y is the map's z. If several events share the cell, the first in the list is
  // returned.
  for (const auto& ev : events)
    if (ev->x == x && ev->y == z) return ev.get();
  return nullptr;
}

Map::EventRef* Map::getEvent(const Guid& guid) const {
  // Loading keeps one event for each GUID, but addEvent() does not check, so after edits the first
  // match wins.
  for (const auto& ev : events)
    if (ev->guId == guid) return ev.get();
  return nullptr;
}

// ---------------------------------------------------------------- palettes

OrderedMap<int, Guid>& Map::getChipList() {
  // A palette that already has entries is returned as it is; an empty one is filled from the older
  // chip set the map names. When no such set is found the list stays empty, and the next call
  // tries again.
  if (!chipList.empty()) return chipList;
  Catalog* catalog = Catalog::sInstance;
  auto* bank = catalog != nullptr ? catalog->getItemFromGuid<MapChipOld>(chipSet) : nullptr;
  if (bank == nullptr) return chipList;
  for (const auto& info : bank->getChipPathList()) {
    auto* chip = dynamic_cast<MapChip*>(catalog->getItemFromPath(info.path));
    // Wave chips are left out, and the first chip for an index stays. This is the reverse of
    // readPalette, where a later entry replaces the GUID.
    if (chip == nullptr || chip->wave || chipList.contains(info.index)) continue;
    chipList.set(info.index, chip->guId);
    if (!chipListRev.contains(chip->guId)) chipListRev.set(chip->guId, info.index);
  }
  return chipList;
}

// Works like getChipList with the set's stair paths, but has no wave test. The two maps are filled
// independently: a chip whose index is already taken can still enter the reverse map.
OrderedMap<int, Guid>& Map::getStairList() {
  if (!stairList.empty()) return stairList;
  Catalog* catalog = Catalog::sInstance;
  auto* bank = catalog != nullptr ? catalog->getItemFromGuid<MapChipOld>(chipSet) : nullptr;
  if (bank == nullptr) return stairList;
  for (const auto& info : bank->getStairPathList()) {
    auto* chip = dynamic_cast<MapChip*>(catalog->getItemFromPath(info.path));
    if (chip == nullptr) continue;
    if (!stairList.contains(info.index)) stairList.set(info.index, chip->guId);
    if (!stairListRev.contains(chip->guId)) stairListRev.set(chip->guId, info.index);
  }
  return stairList;
}

OrderedMap<Guid, int>& Map::getChipListRev() {
  // Building the forward list is what fills the reverse one, so it has to come first.
  if (chipList.empty()) getChipList();
  return chipListRev;
}

OrderedMap<Guid, int>& Map::getStairListRev() {
  if (stairList.empty()) getStairList();
  return stairListRev;
}

// ---------------------------------------------------------------- vertex cache

void Map::setCache(int x, int z, std::shared_ptr<VertexList> list) {
  // The map's GUID is part of the key because the lists of several maps live in the same cache.
  CacheInfo key{guId, x, z};
  caches[key] = std::move(list);
  // Storing a cell again moves its key to the back of the log, so the key is never logged twice
  // and the front is the one stored longest ago. Reading through getCache does not move it.
  auto it = std::find(cachesLog.begin(), cachesLog.end(), key);
  if (it != cachesLog.end()) cachesLog.erase(it);
  cachesLog.push_back(key);
  // A call adds at most one key, so removing one is enough to get back to the limit.
  if (cachesLog.size() > static_cast<std::size_t>(MAX_CACHE_NUM)) {
    // The entry goes before its key, as front() is needed to find it.
    caches.erase(cachesLog.front());
    cachesLog.pop_front();
  }
}

std::shared_ptr<Map::VertexList> Map::getCache(int x, int z) const {
  // The caller shares ownership, so a list it holds stays valid after the cache has dropped it.
  auto it = caches.find(CacheInfo{guId, x, z});
  return it != caches.end() ? it->second : nullptr;
}

void Map::clearCache() {
  // Log and cache must lose the same keys; a key left in the log would still count towards the
  // limit and push out live entries.
  std::erase_if(cachesLog, [&](const CacheInfo& c) { return c.guid == guId; });
  std::erase_if(caches, [&](const auto& entry) { return entry.first.guid == guId; });
}

void Map::clearAllCaches() {
  caches.clear();
  cachesLog.clear();
}

void Map::reset() {
  // Drops the cached lists of all maps, not just one, along with the shared empty battle setting.
  clearAllCaches();
  ObjectGroup::reset();
  BattleSetting::reset();
}

// ---------------------------------------------------------------- battle backgrounds

Guid Map::doConvertBattleBg(Catalog& catalog, const Guid& battleBg) {
  const GameSettings* settings = catalog.getGameSettings();
  // Outside classic battles the background has to be a 3D stage, so a 2D one is replaced: by its
  // partner from the table, or else by the default stage. A GUID that is neither empty nor a known
  // 2D background passes unchanged.
  if (settings->battleType != GameSettings::BattleType::CLASSIC) {
    if (auto it = BATTLEBG_DICT_2D_TO_3D.find(battleBg); it != BATTLEBG_DICT_2D_TO_3D.end()) return it->second;
    if (battleBg.isEmpty() || catalog.getItemFromGuid<BattleBackground>(battleBg) != nullptr)
      return DEFAULT_3D_BATTLEBG;
    return battleBg;
  }
  if (auto it = BATTLEBG_DICT_3D_TO_2D.find(battleBg); it != BATTLEBG_DICT_3D_TO_2D.end()) return it->second;
  // Classic battles draw 2D backgrounds, so a map without a 2D partner becomes the empty GUID. The
  // table is asked first, otherwise its stages would be lost to this test.
  if (catalog.getItemFromGuid<Map>(battleBg) != nullptr) return Guid();
  return battleBg;
}

Guid Map::getBattleBg(Catalog& catalog, BattleSetting& inBattleSetting) {
  // The result is stored back in the setting, so a later save or listing shows the converted GUID
  // and not the one that was loaded.
  inBattleSetting.battleBg = doConvertBattleBg(catalog, inBattleSetting.battleBg);
  return inBattleSetting.battleBg;
}

// ---------------------------------------------------------------- reading

void Map::load(BinaryReader& reader) {
  ReadOnlyMark mark(*this);
  RomItem::load(reader);
  loadBody(reader);
}

void Map::loadBody(BinaryReader& reader) {
  // Fields carry no names or lengths, so each read depends on the ones before it and the version
  // tests must match the stored layout exactly. An early return leaves the remaining members with
  // the values they had.
  const std::int32_t v = reader.ReadInt32();
  if (v >= 6) category = reader.ReadString();
  if (v >= 4) {
    modifiedTime = reader.ReadInt64();
    loadedTime = modifiedTime;
  }

  events.clear();
  std::unordered_set<Guid> placed;
  readCounted(reader, [&](std::int32_t) {
    auto ev = std::make_unique<EventRef>();
    ev->x = reader.ReadInt32();
    ev->y = reader.ReadInt32();
    ev->guId = Util::readGuid(reader);
    // The first event with a GUID is kept. A repeat is still read in full before it is dropped, so
    // that the next entry starts at the right place.
    if (placed.insert(ev->guId).second) events.push_back(std::move(ev));
  });

  if (v <= 6) {
    // Old maps store one average step count, spread here into a range by two percentages. A stored
    // 100 gives the percentages themselves as steps. The product is formed in 64 bits, since a
    // large count times a percentage may not fit 32.
    std::int64_t steps = reader.ReadInt32();
    mapBattleSetting.encountMinSteps = static_cast<std::int32_t>(steps * defaultEncountMinStepPercent / 100);
    mapBattleSetting.encountMaxSteps = static_cast<std::int32_t>(steps * defaultEncountMaxStepPercent / 100);
    std::int32_t n = reader.ReadInt32();
    // A count above the limit ends the map here, so neither the grids nor anything after them is
    // read.
    if (n > MAX_OLD_ENCOUNTS) return;
    // Also stops when the bytes run out, so a count larger than the data does not add blank
    // encounters up to that number.
    for (std::int32_t i = 0; i < n && reader.RemainingPresent() > 0; ++i) {
      Encount e;
      e.weight = reader.ReadInt32();
      reader.ReadInt32();  // not used
      e.enemy = Util::readGuid(reader);
      mapBattleSetting.encounts.push_back(e);
    }
  } else if (v == 7) {
    // Version 7 has the settings inline, without chunks or record fields, hence Load and not load.
    mapBattleSetting.Load(reader);
    readCounted(reader, [&](std::int32_t) {
      auto area = std::make_unique<AreaBattleSetting>();
      area->Load(reader);
      areaBattleSettings.push_back(std::move(area));
    });
  } else {
    // From version 8 on each setting is a chunk of its own, as save writes it.
    readChunk(reader, mapBattleSetting);
    readCounted(reader, [&](std::int32_t) {
      auto area = std::make_unique<AreaBattleSetting>();
      readChunk(reader, *area);
      areaBattleSettings.push_back(std::move(area));
    });
  }

  outsideType = readEnum<OutsideType>(reader);
  readChannels(reader, bgcolor);
  chipSet = Util::readGuid(reader);

  // Both whole grids must fit the bytes that are there before anything is allocated.
  const std::int32_t w = reader.ReadInt32();
  const std::int32_t h = reader.ReadInt32();
  const std::int64_t valueSize = v <= 4 ? 1 : 2;
  // Two grids are stored, so a cell costs twice the value size. With 1200 bytes left and 2-byte
  // values there is room for 300 cells: 20 x 15 passes, 20 x 16 does not.
  const std::int64_t fits = reader.RemainingPresent() / (2 * valueSize);  // cells the data can hold
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the test.
  if (w < 0 || h < 0 || static_cast<std::int64_t>(w) * h > fits) {
    ConsoleLog::writeLine("Map \"" + name + "\" (" + guId.ToString() + "): a grid of " + std::to_string(w) + " x " +
                          std::to_string(h) + " cells does not fit the " + std::to_string(reader.RemainingPresent()) +
                          " bytes left; the rest of the map is not read.");
    return;
  }
  // A grid without cells is 0 x 0: no query or listing walks an extent that holds nothing.
  const bool empty = w == 0 || h == 0;
  heightMap = Grid(empty ? 0 : w, empty ? 0 : h, 0);
  attribMap = Grid(empty ? 0 : w, empty ? 0 : h, 0);
  // The file holds the whole height grid and then the whole attribute grid, not pairs for each
  // cell.
  for (Grid* grid : {&heightMap, &attribMap}) {
    if (valueSize == 1) {
      for (Grid::Cell& cell : grid->cells()) cell = reader.ReadByte();
    } else {
      reader.ReadInt16s(grid->cells());
    }
  }

  // Must come before the groups, which refer to these objects by index. Each entry is kept, even a
  // repeated one, so the indices stay true.
  readCounted(reader, [&](std::int32_t) {
    auto obj = std::make_shared<MapObjectRef>();
    obj->x = reader.ReadInt32();
    obj->y = reader.ReadInt32();
    obj->r = v >= 2 ? reader.ReadInt32() : 0;
    obj->guId = Util::readGuid(reader);
    mapobjects.push_back(std::move(obj));
  });
  readCounted(reader, [&](std::int32_t) {
    auto stair = std::make_unique<StairRef>();
    stair->x = reader.ReadInt32();
    stair->y = reader.ReadInt32();
    stair->gfxId = reader.ReadInt32();
    // Versions 1 and 2 have no such value, and the marker keeps those stairs distinguishable from
    // ones that stored it.
    stair->stat = v >= 3 ? reader.ReadInt32() : ILLEGAL_STAIR_STAT;
    stairs.push_back(std::move(stair));
  });

  // The light colours tolerate an end of data: the next read that is not a GUID ends the map.
  try {
    readLight(reader, dirLightColor);
    readLight(reader, ambLightColor);
  } catch (const EndOfStreamError&) {
  }

  // Up to version 6 the battle background, music and monster limit lie scattered among the map's
  // own fields; later versions hold them in the settings read above.
  if (v <= 6) mapBattleSetting.battleBg = Util::readGuid(reader);
  mapBgm = Util::readGuid(reader);
  mapBgs = Util::readGuid(reader);
  if (v <= 6) {
    mapBattleSetting.battleBgm = Util::readGuid(reader);
    mapBattleSetting.battleBgs = Util::readGuid(reader);
    mapBattleSetting.maxMonsters = reader.ReadInt32();
    // In the old layout this flag sits between two battle fields, so it is read in both branches
    // instead of once after them.
    fixCamera = reader.ReadBoolean();
    mapBattleSetting.useDefaultBattleBgm = reader.ReadBoolean();
  } else {
    fixCamera = reader.ReadBoolean();
  }

  // If either palette is stored empty, getChipList() or getStairList() fills it later from the
  // chip set.
  readPalette(reader, chipList, chipListRev);
  readPalette(reader, stairList, stairListRev);
  lightOnForBuildings = reader.ReadBoolean();
  bgChip = Util::readGuid(reader);
  envEffect = readEnum<EnvironmentEffectType>(reader);
  std::int32_t legacyBg = reader.ReadInt32();
  // An id outside the table falls back to entry 0, the empty GUID. So a stored 9 gives a plain
  // colour background, while a 2 gives the third entry and a model. Both results are provisional:
  // the sky fields near the end replace them when the data reaches that far.
  if (legacyBg < 0 || legacyBg >= static_cast<std::int32_t>(MAPBG_DICT_ID_TO_GUID.size())) legacyBg = 0;
  skyModel = MAPBG_DICT_ID_TO_GUID[static_cast<std::size_t>(legacyBg)];
  bgType = skyModel.isEmpty() ? BgType::COLOR : BgType::MODEL;
  shadowRotateX = reader.ReadSingle();
  shadowRotateY = reader.ReadSingle();
  readChannels(reader, fogColor);
  fixCameraMode = reader.ReadBoolean();
  cameraMode = readEnum<CameraControlMode>(reader);
  // Remembers the mode as it was read; save writes cameraMode and not this copy.
  origCameraMode = cameraMode;
  if (reader.ReadBoolean()) {
    // The mode decides which kind of settings follows, so it has to be read before them. At most
    // one of the two cameras is filled here.
    if (cameraMode == CameraControlMode::NORMAL) {
      tpCamera = std::make_unique<ThirdPersonCameraSettings>();
      readChunk(reader, *tpCamera);
    } else {
      fpCamera = std::make_unique<FirstPersonCameraSettings>();
      readChunk(reader, *fpCamera);
    }
  }
  // The old layout keeps the background centre here, far from the background itself.
  if (v <= 6) {
    mapBattleSetting.battleBgCenterX = reader.ReadInt32();
    mapBattleSetting.battleBgCenterY = reader.ReadInt32();
  }

  groups.clear();
  {
    // Lets the groups turn their indices into this map's objects; without it each group would stay
    // empty. The scope ends right after the loop.
    CurrentMapScope scope(this);
    readCounted(reader, [&](std::int32_t) {
      auto group = std::make_unique<ObjectGroup>();
      readChunk(reader, *group);
      groups.push_back(std::move(group));
    });
  }

  // Replaces the type and model derived from the legacy id above.
  bgType = readEnum<BgType>(reader);
  skyModel = Util::readGuid(reader);
  for (float& c : skyPos) c = reader.ReadSingle();
  skyFollowPlayer = reader.ReadBoolean();
  mapSceneName = reader.ReadString();
  mapSceneNameModified = reader.ReadBoolean();
}

// ---------------------------------------------------------------- writing

void Map::save(BinaryWriter& writer) {
  // Writes the current layout whatever version was loaded, so an old map is converted by saving
  // it. The order follows the newest branches of loadBody. modifiedTime is written as it stands;
  // nothing here updates it.
  RomItem::save(writer);
  writer.WriteInt32(nowVersion);
  writer.WriteString(category);
  writer.WriteInt64(modifiedTime);

  writer.WriteInt32(static_cast<std::int32_t>(events.size()));
  for (const auto& ev : events) {
    writer.WriteInt32(ev->x);
    writer.WriteInt32(ev->y);
    writer.WriteGuid(ev->guId);
  }

  writeChunk(writer, mapBattleSetting);
  writer.WriteInt32(static_cast<std::int32_t>(areaBattleSettings.size()));
  for (const auto& area : areaBattleSettings) writeChunk(writer, *area);

  writeEnum(writer, outsideType);
  writeChannels(writer, bgcolor);
  writer.WriteGuid(chipSet);

  // While the grid and the stairs are written, the keys in use are marked.
  std::vector<bool> chipUsed(PALETTE_KEY_COUNT, false);
  std::vector<bool> stairUsed(PALETTE_KEY_COUNT, false);
  // Width comes before height, then all heights, then all attributes, as loadBody expects.
  writer.WriteInt32(Width());
  writer.WriteInt32(Height());
  for (std::int32_t cell : heightMap.cells()) writer.WriteInt16(static_cast<std::int16_t>(cell));
  for (std::int32_t cell : attribMap.cells()) {
    writer.WriteInt16(static_cast<std::int16_t>(cell));
    // An attribute cell is also a key into the chip palette: a cell of 12 marks entry 12 as used.
    // A value outside the key range is still written but marks nothing.
    if (isPaletteKey(cell)) chipUsed[static_cast<std::size_t>(cell)] = true;
  }

  writer.WriteInt32(static_cast<std::int32_t>(mapobjects.size()));
  for (const auto& obj : mapobjects) {
    writer.WriteInt32(obj->x);
    writer.WriteInt32(obj->y);
    writer.WriteInt32(obj->r);
    writer.WriteGuid(obj->guId);
  }
  writer.WriteInt32(static_cast<std::int32_t>(stairs.size()));
  for (const auto& stair : stairs) {
    writer.WriteInt32(stair->x);
    writer.WriteInt32(stair->y);
    writer.WriteInt32(stair->gfxId);
    writer.WriteInt32(stair->stat);
    // The stair's graphic id is its key in the stair palette, so the marks must be complete before
    // that palette is written below.
    if (isPaletteKey(stair->gfxId)) stairUsed[static_cast<std::size_t>(stair->gfxId)] = true;
  }

  writeLight(writer, dirLightColor);
  writeLight(writer, ambLightColor);
  writer.WriteGuid(mapBgm);
  writer.WriteGuid(mapBgs);
  writer.WriteBoolean(fixCamera);
  // The background chip is passed along because no cell may use it; its entry would otherwise be
  // dropped from the file. Unused entries are dropped from the file only and stay in memory.
  writePalette(writer, chipList, chipUsed, &bgChip);
  writePalette(writer, stairList, stairUsed, nullptr);
  writer.WriteBoolean(lightOnForBuildings);
  writer.WriteGuid(bgChip);
  writeEnum(writer, envEffect);
  writer.WriteInt32(0);  // legacy background id: the sky fields below say it all
  writer.WriteSingle(shadowRotateX);
  writer.WriteSingle(shadowRotateY);
  writeChannels(writer, fogColor);
  writer.WriteBoolean(fixCameraMode);
  writeEnum(writer, cameraMode);
  // Only the camera that belongs to the current mode is stored. Settings held for the other mode
  // are not written, so they are gone after a reload.
  IChunk* camera = cameraMode == CameraControlMode::NORMAL ? static_cast<IChunk*>(tpCamera.get()) : fpCamera.get();
  writer.WriteBoolean(camera != nullptr);
  if (camera != nullptr) writeChunk(writer, *camera);

  writer.WriteInt32(static_cast<std::int32_t>(groups.size()));
  {
    // Without the current map ObjectGroup::save writes nothing, and the members would be lost.
    CurrentMapScope scope(this);
    for (const auto& group : groups) writeChunk(writer, *group);
  }

  writeEnum(writer, bgType);
  writer.WriteGuid(skyModel);
  for (float c : skyPos) writer.WriteSingle(c);
  writer.WriteBoolean(skyFollowPlayer);
  writer.WriteString(mapSceneName);
  writer.WriteBoolean(mapSceneNameModified);
}

// ---------------------------------------------------------------- listing

void Map::describe(FieldSink& sink) const {
  // Lists the members as they are in memory, including some that save does not write, such as
  // loadedTime, origCameraMode and the reverse palettes.
  describeGrid(sink, "heightMap", heightMap);
  describeGrid(sink, "attribMap", attribMap);
  sink.guid("chipSet", chipSet);
  describeColor(sink, "dirLightColor", dirLightColor);
  describeColor(sink, "ambLightColor", ambLightColor);
  sink.boolean("lightOnForBuildings", lightOnForBuildings);
  sink.text("category", category);
  sink.beginList("events");
  for (const auto& ev : events) {
    sink.beginObject("");
    sink.integer("x", ev->x);
    sink.integer("y", ev->y);
    sink.guid("guId", ev->guId);
    sink.endObject();
  }
  sink.endList();
  sink.beginList("mapobjects");
  for (const auto& obj : mapobjects) {
    sink.beginObject("");
    sink.integer("x", obj->x);
    sink.integer("y", obj->y);
    sink.integer("r", obj->r);
    sink.guid("guId", obj->guId);
    sink.endObject();
  }
  sink.endList();
  sink.beginList("stairs");
  for (const auto& stair : stairs) {
    sink.beginObject("");
    sink.integer("x", stair->x);
    sink.integer("y", stair->y);
    sink.integer("gfxId", stair->gfxId);
    sink.integer("stat", stair->stat);
    sink.endObject();
  }
  sink.endList();
  // Members as indices into mapobjects (-1: a member that is not in the list).
  sink.beginList("groups");
  for (const auto& group : groups) {
    sink.beginList("");
    for (const auto& member : group->mapobjects) {
      auto it = std::find(mapobjects.begin(), mapobjects.end(), member);
      sink.integer("", it != mapobjects.end() ? it - mapobjects.begin() : -1);
    }
    sink.endList();
  }
  sink.endList();
  sink.chunk("mapBattleSetting", mapBattleSetting);
  sink.beginList("areaBattleSettings");
  for (const auto& area : areaBattleSettings) sink.chunk("", *area);
  sink.endList();
  sink.guid("mapBgm", mapBgm);
  sink.guid("mapBgs", mapBgs);
  sink.boolean("fixCamera", fixCamera);
  sink.boolean("fixCameraMode", fixCameraMode);
  sink.integer("cameraMode", static_cast<std::int32_t>(cameraMode));
  sink.integer("origCameraMode", static_cast<std::int32_t>(origCameraMode));
  // A camera that is not set is left out rather than listed as empty. Both can appear here,
  // although save writes just one.
  if (tpCamera) {
    sink.beginObject("tpCamera");
    tpCamera->describe(sink);
    sink.endObject();
  }
  if (fpCamera) {
    sink.beginObject("fpCamera");
    fpCamera->describe(sink);
    sink.endObject();
  }
  sink.integer("outsideType", static_cast<std::int32_t>(outsideType));
  // These channels are listed as fractions, so a stored 255 shows as 1, whereas the light colours
  // above are listed as integers.
  describeFloats(sink, "bgcolor", bgcolor.data(), bgcolor.size());
  sink.guid("bgChip", bgChip);
  sink.integer("envEffect", static_cast<std::int32_t>(envEffect));
  sink.integer("bgType", static_cast<std::int32_t>(bgType));
  sink.guid("skyModel", skyModel);
  describeFloats(sink, "fogColor", fogColor.data(), fogColor.size());
  describeFloats(sink, "skyPos", skyPos.data(), skyPos.size());
  sink.boolean("skyFollowPlayer", skyFollowPlayer);
  sink.integer("modifiedTime", modifiedTime);
  sink.integer("loadedTime", loadedTime);
  // Reads the member directly and not through getChipList(), so listing a map does not fill an
  // empty palette. Unused entries that save would skip are shown.
  describePalette(sink, "chipList", chipList);
  describePalette(sink, "stairList", stairList);
  describeReverse(sink, "chipListRev", chipListRev);
  describeReverse(sink, "stairListRev", stairListRev);
  sink.number("shadowRotateY", shadowRotateY);
  sink.number("shadowRotateX", shadowRotateX);
  sink.text("mapSceneName", mapSceneName);
  sink.boolean("mapSceneNameModified", mapSceneNameModified);
}

}  // namespace Orvel::Common::Rom
