#include "data/resource_path.h"

#include "data/binary_reader.h"
#include "data/character.h"
#include "data/text_case.h"
#include "data/util_files.h"
#include "host/log.h"

namespace Orvel::Common::Rom {

namespace {

// The index holds lower-case names, so the prefix is compared in that form.
std::string motionPrefix(const Character& character) {
  return FileUtil::toLower(FileUtil::getFileNameWithoutExtension(character.path)) + "_";
}

}  // namespace

void resolveInPackage(ResourceItem& item) {
  // Every question below is answered from two folds of the path: as it is (its file name
  // and the lookup) and under the game's folder (the search).
  thread_local std::string folded, dir, expected;
  bool climbed = false;
  FileUtil::foldPathInFolder(folded, item.path, false, &climbed);
  const std::size_t slash = folded.rfind('/');
  const std::string fileName = toLowerStandard(slash == std::string::npos ? std::string_view(folded)
                                                                          : std::string_view(folded).substr(slash + 1));
  // The search looks in the path's folder under the game's data, where the name's first
  // entry usually is: one lookup by that path then answers the name questions as well.
  FileUtil::getDirNameOfFold(dir, item.path, folded, climbed);
  expected.assign(dir).append("/").append(fileName);
  // A name that occurs nowhere in the package cannot be found by any search.
  const FileUtil::NameEntries named = Util::file.findName(fileName, expected);
  if (!named.namedExactly) throw FileNotFoundError(item.kindName() + " file " + item.path + " is not found.");
  if (Util::file.skipUnexistedFiles) return;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (Util::file.fileOrDirExistsFolded(folded)) return;

  // Game paths are relative, the index holds full paths: look in the folder the path
  // names under the game's data (Util::searchFile on a folder folded already).
  if (std::optional<std::string> found = Util::file.searchFoldedFolder(dir, named)) {
    item.path = std::move(*found);
    return;
  }
  host::log(item.kindName() + " / " + item.path + " is not found.");
  host::log("Dir : " + dir + " / FileName : " + fileName);
  throw FileNotFoundError(item.kindName() + " file " + item.path + " is not found in " + dir + ".");
}

std::vector<std::string> findMotionSheets(const Character& character) {
  return Util::file.getFiles(FileUtil::getDirName(character.path), motionPrefix(character) + "*.png",
                             FileUtil::SearchOption::TopDirectoryOnly);
}

std::string motionName(const Character& character, std::string_view sheetPath) {
  std::string stem = FileUtil::getFileNameWithoutExtension(sheetPath);
  std::size_t prefix = motionPrefix(character).size();
  return stem.size() >= prefix ? stem.substr(prefix) : std::string();
}

std::vector<std::string> listPngFiles(std::string_view folder) {
  return Util::file.getFiles(folder, "*.png", FileUtil::SearchOption::TopDirectoryOnly);
}

bool samePathIgnoringCase(std::string_view a, std::string_view b) {
  std::string fa = FileUtil::removeRelativePathElement(a), fb = FileUtil::removeRelativePathElement(b);
  return FileUtil::toLower(fa) == FileUtil::toLower(fb);
}

}  // namespace Orvel::Common::Rom
