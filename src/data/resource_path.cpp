#include "data/resource_path.h"

#include "data/character.h"

namespace Orvel::Common::Rom {

namespace {
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

void resolveInPackage(ResourceItem& item) { (void)item; }

std::vector<std::string> findMotionSheets(const Character& character) {
  (void)character;
  return {};
}

std::string motionName(const Character& character, std::string_view sheetPath) {
  (void)character;
  return std::string(sheetPath);
}

std::vector<std::string> listPngFiles(std::string_view folder) {
  (void)folder;
  return {};
}

bool samePathIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace Orvel::Common::Rom
