#pragma once
// The packaged-file-system side of the resource records: the existence test and fallback
// search of a resolved path, and the folder listings of character and face records.
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Common::Rom {

class ResourceItem;
class Character;

// Tests the record's resolved path in the asset index and falls back to a search in its
// folder (which may replace the path). Throws FileNotFoundError when it cannot be found.
void resolveInPackage(ResourceItem& item);

// The motion sheets beside a character sheet: the ".png" files of its folder named after
// the sheet and "_" ("hero_walk.png" beside "hero.png"), in index order.
std::vector<std::string> findMotionSheets(const Character& character);
// The motion name of such a sheet: its file name without extension after that prefix.
std::string motionName(const Character& character, std::string_view sheetPath);

// The ".png" files directly in a folder, in index order.
std::vector<std::string> listPngFiles(std::string_view folder);

// Same file: both paths folded (".", "..", backslashes), letter case aside.
bool samePathIgnoringCase(std::string_view a, std::string_view b);

}  // namespace Orvel::Common::Rom
