#pragma once
// The demo game's assets and the resource records that name them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "demo_game.h"

namespace demo_game {

// Keys of the resource records (all under "res/", apart from the rule records' keys) that the rule records and the
// settings refer to.
namespace res {
inline constexpr const char* kIcons = "res/icon/system";
std::string bgm(const std::string& id);
std::string se(const std::string& id);
std::string window(const std::string& id);
std::string face(const std::string& hero);
std::string character(const std::string& hero);
std::string monster(const std::string& id);
std::string effectSource(const std::string& id);
std::string sprite(const std::string& id);
std::string battleBackground(const std::string& id);
std::string chip(const std::string& id);
}  // namespace res

// The status icon effects, named as the battle finds them, in the order of the icon sheets
// (battle_art.h); each has a sheet of the same id.
inline constexpr const char* kStatusIcons[17] = {
    "atk_up",   "def_up",   "mag_up",     "agi_up", "hit_up", "avoid_up",  "atk_down",    "def_down", "mag_down",
    "agi_down", "hit_down", "avoid_down", "Sleep",  "Poison", "Confusion", "Fascination", "Paralysis"};

// The hero looks shared by the faces and the character sheets; ids "aria", "bram", "cael", "dessa".
extern const char* const kHeroIds[4];

// A resource record of kind T named name, for the asset at path (below the game folder).
template <class T>
T& addRecord(RecordFile& file, const std::string& key, const std::string& name, const std::string& path) {
  auto record = std::make_unique<T>();
  record->guId = stableGuid(key);
  record->name = name;
  std::string stored = ".\\" + path;  // records store game paths the editor's way
  std::replace(stored.begin(), stored.end(), '/', '\\');
  record->path = stored;
  T& ref = *record;
  file.records.push_back(std::move(record));
  return ref;
}

// One asset file of the game folder.
void addAsset(Content& content, std::string path, std::vector<std::uint8_t> bytes,
              std::vector<std::int32_t> extras = {});

// Draws and synthesises every asset and appends the resource records to file.
void addResources(Content& content, RecordFile& file);

}  // namespace demo_game
