#pragma once
// The bundled demo game: every record and asset of a small, complete game, made in code and
// written as a game folder (the "assets" index, the record files and the assets they name).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/guid.h"
#include "data/rom_item.h"

namespace demo_game {

// The demo game's records keep their identity from build to build (saves stay valid), so
// each GUID is derived from a fixed key such as "hero/aria".
Orvel::Common::Guid stableGuid(std::string_view key);

struct RecordFile {
  std::string name;  // file name below the game folder, e.g. "Hero.qrm"
  std::vector<std::unique_ptr<Orvel::Common::Rom::RomItem>> records;
};

struct Asset {
  std::string path;  // below the game folder, "/"-separated, e.g. "res/bgm/title.ogg"
  std::vector<std::uint8_t> bytes;
  std::vector<std::int32_t> extras;  // the index line's extra numbers (a sound's loop start and end)
};

struct Content {
  std::vector<RecordFile> files;
  std::vector<Asset> assets;
};

// How a build differs: the same game, fought on the 2D screen or on the 3D stage.
struct Options {
  bool modern = false;  // battleType MODERN instead of CLASSIC
};

// The whole game in memory.
Content makeContent(const Options& options = {});

// The record-file bytes of one file, as the catalog reads them.
std::vector<std::uint8_t> recordFileBytes(const RecordFile& file);

// The "assets" index of a set of files: a directory line for every folder (parents first)
// and a file line for every file, in path order.
std::string assetIndex(const std::vector<std::string>& files, const std::vector<const Asset*>& withExtras);

struct BuildReport {
  std::size_t files = 0;  // written below the folder, the index included
  std::size_t records = 0;
  std::size_t bytes = 0;
};

// The file by which the builder knows a folder as its own, and what it holds.
inline constexpr std::string_view kBuilderMarkFile = ".orvel-demo-game";
inline constexpr std::string_view kBuilderMark =
    "written by orvel-demo-game; the folder is replaced on the next build\n";

// True when folder holds the builder's mark file.
bool isBuilderFolder(const std::filesystem::path& folder);

// Why folder must not be written (empty when it may): not a folder, unreadable, or holding
// files that are not an earlier build of this builder.
std::string refusal(const std::filesystem::path& folder);

// Writes the game into folder: a missing or empty folder, or one this builder wrote before
// (replaced as a whole). Any other folder is left alone (false, with the reason in error).
bool writeGame(const std::filesystem::path& folder, std::string& error, BuildReport* report = nullptr,
               const Options& options = {});

}  // namespace demo_game
