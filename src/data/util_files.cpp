#include "data/util_files.h"

#include "data/text_case.h"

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
  if (!file.dirExists(directory)) return std::nullopt;
  // The entries listed cover the folder's whole subtree, so no sub-folder needs a search
  // of its own.
  for (const std::string& entry : file.getFileSystemEntries(directory)) {
    std::size_t slash = entry.rfind('/');
    std::string last = slash == std::string::npos ? entry : entry.substr(slash + 1);
    if (toLowerStandard(last) == name) return entry;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> getFileStream(std::string_view path) { return file.getFileStream(path); }

}  // namespace Orvel::Common::Util
