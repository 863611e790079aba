#include "data/util_files.h"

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

}  // namespace Orvel::Common::Util
