#include "data/file_util.h"

#include <pugixml.hpp>

#include <charconv>

#include "data/binary_reader.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/resource_name.h"
#include "data/text_case.h"
#include "data/utf8.h"

namespace Orvel::Common {

namespace {

constexpr std::string_view kRoot = "assets/resources/";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

// A decimal 32-bit integer with optional surrounding blanks and sign; anything else is 0.
std::int32_t parseExtra(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  std::int32_t value = 0;
  auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || ptr != field.data() + field.size() || field.empty()) return 0;
  return value;
}

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) len = 1;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += len;
  }
  return out;
}

std::string utf16ToUtf8(const std::vector<std::uint8_t>& bytes, std::size_t start, bool bigEndian) {
  std::string out;
  auto unit = [&](std::size_t i) -> char32_t {
    return bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8);
  };
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  if ((bytes.size() - start) % 2 == 1) appendUtf8(out, 0xFFFD);
  return out;
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// ---------------------------------------------------------------- the index

bool FileUtil::initialize(const host::ResourceSource& resources) {
  resources_ = &resources;
  if (language && !resources.contains(*language + "/assets")) language.reset();
  entryList.clear();
  firstFile_.clear();
  firstDir_.clear();
  firstAny_.clear();
  byDir_.clear();
  names_.clear();
  byStandardName_.clear();
  missingFiles_.clear();

  auto bytes = resources.readBytes("assets");
  if (!bytes) {
    ConsoleLog::writeLine("The game data has no index \"assets\"; no packaged file can be found.");
    return false;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Desktop editors write a byte-order mark and CRLF line ends; both read as plain LF text.
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  int lineNumber = 0;
  for (std::string_view line : split(text, '\n')) {
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::vector<std::string_view> fields = split(line, '\t');
    if (fields.size() < 2) continue;
    AssetEntry e;
    e.path = toLower(std::string(kRoot) + std::string(fields[1]));
    std::size_t firstExtra;
    if (fields[0] == "F") {
      e.t = AssetEntry::EntryType::FILE;
      if (fields.size() < 3) {
        ConsoleLog::writeLine("Index \"assets\" line " + std::to_string(lineNumber) +
                              ": a file line without its folder field is skipped.");
        continue;
      }
      e.dir = toLower(std::string(kRoot) + std::string(fields[2]));
      if (e.dir.empty() || e.dir.back() != '/' || !e.path.starts_with(e.dir) || e.path.size() == e.dir.size()) {
        ConsoleLog::writeLine("Index \"assets\" line " + std::to_string(lineNumber) +
                              ": the folder field does not hold the file; the folder is taken from the path.");
        e.dir = folderOf(e.path);
      }
      firstExtra = 3;
    } else {
      e.t = AssetEntry::EntryType::DIRECTORY;
      e.dir = folderOf(e.path);
      firstExtra = 2;
    }
    e.name = e.path.substr(e.dir.size());
    if (fields.size() > firstExtra) {
      std::vector<std::int32_t> extras;
      extras.reserve(fields.size() - firstExtra);
      for (std::size_t i = firstExtra; i < fields.size(); ++i) extras.push_back(parseExtra(fields[i]));
      e.extras = std::move(extras);
    }
    std::size_t idx = entryList.size();
    (e.t == AssetEntry::EntryType::FILE ? firstFile_ : firstDir_).try_emplace(e.path, idx);
    firstAny_.try_emplace(e.path, idx);
    byDir_[e.dir].push_back(idx);
    names_.insert(e.name);
    byStandardName_[toLowerStandard(e.name)].push_back(idx);
    entryList.push_back(std::move(e));
  }
  // A file the index lists but the package lacks is what a damaged copy or download looks
  // like: each is reported once here, and the loaders then find nothing.
  for (const AssetEntry& e : entryList) {
    if (e.t != AssetEntry::EntryType::FILE) continue;
    std::string name = pathConvertToHostResource(e.path, false);
    if (resources.contains(name)) continue;
    missingFiles_.push_back(e.path);
    ConsoleLog::writeLine(e.path + ": listed in the index but not in the package.");
  }
  return true;
}

bool FileUtil::hasReadableLine(std::string_view indexText) {
  if (indexText.starts_with(kUtf8Bom)) indexText.remove_prefix(kUtf8Bom.size());
  for (std::string_view line : split(indexText, '\n')) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::vector<std::string_view> fields = split(line, '\t');
    if (fields.size() >= (fields[0] == "F" ? 3u : 2u)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- path forms

std::string FileUtil::toLower(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string FileUtil::removeRelativePathElement(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::vector<std::string_view> elements = split(p, '/');
  std::vector<std::string_view> kept;
  kept.reserve(elements.size());
  for (std::string_view e : elements) {
    if (e == ".") continue;
    if (e == "..") {
      // Never above the root the path is folded in.
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(e);
  }
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out.push_back('/');
    out += kept[i];
  }
  return out;
}

std::string FileUtil::removeRelativePathElementForDir(std::string_view path) {
  std::string s = toLower(removeRelativePathElement(path));
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

std::string FileUtil::GetFullPath(std::string_view path) {
  if (toLower(path).starts_with(toLower(Catalog::sResourceDir))) return removeRelativePathElement(path);
  return removeRelativePathElement(Catalog::sResourceDir + std::string(path));
}

std::string FileUtil::getDirName(std::string_view path) {
  std::string full = toLower(GetFullPath(path));
  std::size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

std::string FileUtil::getFileName(std::string_view path) {
  std::string folded = removeRelativePathElement(path);
  std::size_t slash = folded.rfind('/');
  return slash == std::string::npos ? folded : folded.substr(slash + 1);
}

std::string FileUtil::getFileNameWithoutExtension(std::string_view path) {
  std::string name = getFileName(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool FileUtil::matchesPattern(std::string_view name, std::string_view pattern) {
  std::u32string n = codePoints(name), p = codePoints(pattern);
  std::size_t i = 0, j = 0, star = std::u32string::npos, mark = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == U'?' || (p[j] != U'*' && p[j] == n[i]))) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == U'*') {
      star = j++;
      mark = i;
    } else if (star != std::u32string::npos) {
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == U'*') ++j;
  return j == p.size();
}

// ---------------------------------------------------------------- queries

const FileUtil::AssetEntry* FileUtil::firstEntry(const std::string& lowerPath,
                                                 std::optional<AssetEntry::EntryType> kind) const {
  const auto& map = !kind ? firstAny_ : *kind == AssetEntry::EntryType::FILE ? firstFile_ : firstDir_;
  auto it = map.find(lowerPath);
  return it == map.end() ? nullptr : &entryList[it->second];
}

bool FileUtil::exists(std::string_view path) const {
  return firstEntry(toLower(removeRelativePathElement(path)), AssetEntry::EntryType::FILE) != nullptr;
}

bool FileUtil::dirExists(std::string_view path) const {
  return firstEntry(toLower(removeRelativePathElement(path)), AssetEntry::EntryType::DIRECTORY) != nullptr;
}

const std::vector<std::int32_t>* FileUtil::getExtras(std::string_view path) const {
  const AssetEntry* e = firstEntry(toLower(removeRelativePathElement(path)), std::nullopt);
  return e != nullptr && e->extras ? &*e->extras : nullptr;
}

bool FileUtil::isContainsFileName(std::string_view name) const { return names_.contains(std::string(name)); }

std::vector<std::string> FileUtil::getFiles(std::string_view path) const {
  std::vector<std::string> out;
  auto it = byDir_.find(toLower(removeRelativePathElement(path)));
  if (it == byDir_.end()) return out;
  for (std::size_t idx : it->second)
    if (entryList[idx].t == AssetEntry::EntryType::FILE) out.push_back(entryList[idx].path);
  return out;
}

std::vector<std::string> FileUtil::getFiles(std::string_view path, std::string_view pattern,
                                            SearchOption option) const {
  std::vector<std::string> out;
  std::string dir = removeRelativePathElementForDir(path);
  auto take = [&](const AssetEntry& e) {
    if (e.t == AssetEntry::EntryType::FILE && matchesPattern(getFileName(e.path), pattern)) out.push_back(e.path);
  };
  if (option == SearchOption::TopDirectoryOnly) {
    auto it = byDir_.find(dir);
    if (it != byDir_.end())
      for (std::size_t idx : it->second) take(entryList[idx]);
  } else {
    for (const auto& e : entryList)
      if (e.path.starts_with(dir)) take(e);
  }
  return out;
}

std::vector<std::string> FileUtil::getDirectories(std::string_view path) const {
  std::vector<std::string> out;
  auto it = byDir_.find(removeRelativePathElementForDir(path));
  if (it == byDir_.end()) return out;
  for (std::size_t idx : it->second)
    if (entryList[idx].t == AssetEntry::EntryType::DIRECTORY) out.push_back(entryList[idx].path);
  return out;
}

std::vector<std::string> FileUtil::getDirectories(std::string_view path, std::string_view pattern,
                                                  SearchOption option) const {
  std::vector<std::string> out;
  std::string dir = removeRelativePathElementForDir(path);
  std::string tail = "/" + std::string(pattern);
  for (const auto& e : entryList) {
    if (e.t != AssetEntry::EntryType::DIRECTORY || !e.path.ends_with(tail)) continue;
    bool inside = option == SearchOption::TopDirectoryOnly ? e.dir == dir : e.path.starts_with(dir);
    if (inside) out.push_back(e.path);
  }
  return out;
}

std::vector<std::string> FileUtil::getFileSystemEntries(std::string_view path) const {
  // Inside the folder only: "res/map" does not take in "res/map_bg".
  std::string prefix = removeRelativePathElement(path);
  if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
  std::vector<std::string> out;
  for (const auto& e : entryList)
    if (e.path.starts_with(prefix)) out.push_back(e.path);
  return out;
}

std::optional<std::string> FileUtil::findEntryInFolder(std::string_view path, std::string_view lowerName) const {
  auto it = byStandardName_.find(std::string(lowerName));
  if (it == byStandardName_.end()) return std::nullopt;
  std::string prefix = removeRelativePathElement(path);
  if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
  for (std::size_t idx : it->second)
    if (entryList[idx].path.starts_with(prefix)) return entryList[idx].path;
  return std::nullopt;
}

// ---------------------------------------------------------------- opening

std::optional<std::vector<std::uint8_t>> FileUtil::readResource(const std::string& name) const {
  if (resources_ == nullptr) return std::nullopt;
  return resources_->readBytes(name);
}

std::optional<std::vector<std::uint8_t>> FileUtil::getFileStream(std::string_view path) const {
  std::string name = pathConvertToHostResource(removeRelativePathElement(path), false);
  if (language && resources_ != nullptr && name.ends_with(".qrm")) {
    std::string localized = *language + "/" + name;
    if (resources_->contains(localized)) return readResource(localized);
  }
  return readResource(name);
}

std::optional<std::string> FileUtil::getStreamReader(std::string_view path) const {
  auto bytes = readResource(pathConvertToHostResource(removeRelativePathElement(path), false));
  if (!bytes) return std::nullopt;
  const auto& b = *bytes;
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    return sanitizeUtf8(std::span<const std::uint8_t>(b).subspan(3));
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return utf16ToUtf8(b, 2, false);
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return utf16ToUtf8(b, 2, true);
  return sanitizeUtf8(b);
}

std::unique_ptr<pugi::xml_document> FileUtil::getXmlReader(std::string_view path) const {
  auto bytes = readResource(pathConvertToHostResource(removeRelativePathElement(path), true));
  if (!bytes) return nullptr;
  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_parse_result result = doc->load_buffer(bytes->data(), bytes->size());
  if (!result) {
    ConsoleLog::writeLine(std::string(path) + ": not well-formed XML (" + result.description() + " at offset " +
                          std::to_string(result.offset) + ").");
    return nullptr;
  }
  return doc;
}

}  // namespace Orvel::Common
