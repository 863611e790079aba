#pragma once
// The file functions of Util: the one packaged file system of the program and the path
// helpers built on it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_util.h"

namespace Orvel::Common::Util {

// The packaged file system of the program.
extern FileUtil file;

// The information file of a content pack folder: "dlcinfo_en.xml", "dlcinfo.xml",
// "dlcinfo_jp.xml" in that order (Japanese first when jpPreferred); none when none exists.
std::optional<std::string> getDLCInfoPath(std::string_view directory, bool jpPreferred);
// The first entry inside directory (at any depth) whose last element, lower-cased, is name.
std::optional<std::string> searchFile(std::string_view directory, std::string_view name);
std::optional<std::vector<std::uint8_t>> getFileStream(std::string_view path);
// What keeps a folder from being played as a game: what host::checkGameFolder finds, or an
// index without one readable line. Empty when nothing does.
std::string gameFolderProblem(const std::string& dir);

}  // namespace Orvel::Common::Util
