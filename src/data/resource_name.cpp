/*
 * Reduces a data path to its packaged-resource name in a fixed order: slashes and letter case are
 * unified before the resource folder is searched for, because the folder is matched as lower-case
 * text.
 */
#include "data/resource_name.h"

#include <algorithm>

#include "data/catalog.h"
#include "data/file_util.h"

namespace Orvel::Common {

namespace {

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (!from.empty() && s.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out.push_back(s[i++]);
    }
  }
  return out;
}

}  // namespace

std::string GetPathWithoutExtension(std::string_view path) {
  std::size_t sep = path.find_last_of("/\\");
  std::size_t dot = path.find_last_of('.');
  // A trailing dot, as in "name.", counts as no extension.
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep) || dot + 1 == path.size()) {
    return std::string(path);
  }
  return replaceAll(path, path.substr(dot), "");
}

std::string pathConvertToHostResource(std::string_view path, bool removeExtension) {
  std::string s = removeExtension ? GetPathWithoutExtension(path) : std::string(path);
  std::replace(s.begin(), s.end(), '\\', '/');
  s = FileUtil::toLower(s);
  std::string dir = FileUtil::toLower(Catalog::sResourceDir);
  // An empty folder must be skipped: rfind would match it at the end and leave an empty name.
  if (!dir.empty()) {
    std::size_t at = s.rfind(dir);
    if (at != std::string::npos) s = s.substr(at + dir.size());
  }
  return replaceAll(s, "./", "");
}

}  // namespace Orvel::Common
