#pragma once
// The asset index text for a set of packaged files, written the way the format lays it
// out: a line per folder, then "F", the path and its folder per file.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace fixture {

inline std::string assetIndexText(std::span<const char* const> files) {
  std::vector<std::string> dirs;
  std::string fileLines;
  for (std::string f : files) {
    std::string dir = f.substr(0, f.rfind('/') + 1);
    for (std::size_t cut = dir.find('/'); cut != std::string::npos; cut = dir.find('/', cut + 1)) {
      std::string d = dir.substr(0, cut);
      if (std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
    }
    fileLines += "F\t" + f + "\t" + dir + "\n";
  }
  std::string text;
  for (const auto& d : dirs) text += "D\t" + d + "\n";
  return text + fileLines;
}

}  // namespace fixture
