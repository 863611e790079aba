#include "data/util_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/packaged_resources.h"

namespace Orvel::Common::Util {

FileUtil file;

std::optional<std::string> getDLCInfoPath(std::string_view directory, bool jpPreferred) {
  static constexpr const char* kEnglishFirst[] = {"dlcinfo_en.xml", "dlcinfo.xml", "dlcinfo_jp.xml"};
  static constexpr const char* kJapaneseFirst[] = {"dlcinfo_jp.xml", "dlcinfo.xml", "dlcinfo_en.xml"};
  for (const char* name : jpPreferred ? kJapaneseFirst : kEnglishFirst) {
    std::string candidate = std::string(directory) + "/" + name;
    if (file.exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> searchFile(std::string_view directory, std::string_view name) {
  // The first entry of the folder's whole subtree with that name, so no sub-folder needs
  // a search of its own.
  return file.searchFolder(directory, name);
}

std::optional<std::vector<std::uint8_t>> getFileStream(std::string_view path) { return file.getFileStream(path); }

std::string gameFolderProblem(const std::string& dir) {
  std::string problem = host::checkGameFolder(dir);
  if (!problem.empty()) return problem;
  std::ifstream in(std::filesystem::path(dir) / "assets", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty or garbled index lists nothing: no game can be played from it.
  if (!FileUtil::hasReadableLine(text))
    return "game folder '" + dir + "': the asset index \"assets\" has no readable line";
  return {};
}

}  // namespace Orvel::Common::Util
