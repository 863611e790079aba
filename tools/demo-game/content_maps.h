#pragma once
// The demo game's maps and what they are made of: terrain and stair chips, map object
// models, the sky dome and the weather particle files.
#include <string>

#include "demo_game.h"

namespace demo_game {

namespace maps {
inline constexpr const char* kVillage = "map/village";
inline constexpr const char* kFields = "map/fields";
inline constexpr const char* kCave = "map/cave";
inline constexpr const char* kArena = "map/arena";
// The start cell on the village: the middle of the square.
inline constexpr int kStartX = 32;
inline constexpr int kStartZ = 24;
std::string object(const std::string& id);  // map object record keys
inline constexpr const char* kSky = "res/mapbg/sky";
}  // namespace maps

// The weather particle files, below the common resource folder, by environment effect 1 to 6.
extern const char* const kWeatherFiles[6];

// Appends the chip, object and sky records to resources, their assets to content, the
// weather files, and the map records in their own file.
void addMaps(Content& content, RecordFile& resources);

}  // namespace demo_game
