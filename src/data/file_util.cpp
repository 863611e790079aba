/*
 * Answers questions about files and folders from the text index "assets" instead of a real file
 * system. initialize parses the index into entryList and builds hash lookups by path, folder and
 * name; the queries fold their path to the index's form and look it up there. Lines that share a
 * folder or name are chained in index order. Paths and most keys are views into text_, so the
 * entries, the lookups and that buffer are replaced together. Content is read from the resource
 * source given to initialize, which must outlive its use here.
 */
#include "data/file_util.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "data/binary_reader.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/resource_name.h"
#include "data/text_case.h"
#include "data/utf8.h"

namespace Orvel::Common {

namespace {

// Has to stay lower case: it is copied in front of each path as it is, and lookups compare it with
// lowered keys.
constexpr std::string_view kRoot = "assets/resources/";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Changes A to Z only and ignores the locale, so the bytes of multi-byte UTF-8 characters pass
// through intact.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The pieces of s between the separators, into parts (its old content replaced).
void splitInto(std::vector<std::string_view>& parts, std::string_view s, char sep) {
  // There is always at least one piece: an empty text gives one empty piece, and "F", a tab, "a"
  // and a final tab give "F", "a" and "". Callers rely on this when they read the first field
  // unchecked.
  parts.clear();
  std::size_t start = 0;
  while (true) {
    std::size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return;
    }
    parts.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  splitInto(parts, s, sep);
  return parts;
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Whole-name match over characters (bytes of ASCII text or code points).
template <class Text>
bool matchWildcards(const Text& n, const Text& p) {
  // On a mismatch the match returns to the last "*" and lets it take one more character. Earlier
  // stars need no second try. With "a.b.png" and "*.png", the dot after "a" fits first, "b" then
  // fails against "p", and the star grows until the second dot fits.
  std::size_t i = 0, j = 0, star = Text::npos, mark = 0;
  while (i < n.size()) {
    // A "*" in the pattern is excluded here, so it acts as a wildcard even where the name itself
    // contains a "*".
    if (j < p.size() && (p[j] == '?' || (p[j] != '*' && p[j] == n[i]))) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == '*') {
      star = j++;
      mark = i;
    } else if (star != Text::npos) {
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '*') ++j;
  // The name is used up, so the match holds only if nothing but stars was left in the pattern.
  return j == p.size();
}

// The file name of an index path: the text after its last "/", unless "." or ".."
// elements or backslashes need the fold first.
std::string_view fileNameOf(std::string_view indexPath) {
  if (indexPath.find("/.") != std::string_view::npos || indexPath.find('\\') != std::string_view::npos ||
      indexPath.starts_with(".")) {
    // In this case the view points into a buffer of the thread, valid only until the next call
    // there that needs the fold.
    thread_local std::string name;
    name = FileUtil::getFileName(indexPath);
    return name;
  }
  std::size_t slash = indexPath.rfind('/');
  return slash == std::string_view::npos ? indexPath : indexPath.substr(slash + 1);
}

// A decimal 32-bit integer with optional surrounding blanks and sign; anything else is 0.
std::int32_t parseExtra(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  // from_chars accepts a minus sign but no plus sign, so the plus is taken off first.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  std::int32_t value = 0;
  auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // A number followed by other text, such as "12a", and one beyond 32 bits, such as "3000000000",
  // both give 0.
  if (ec != std::errc() || ptr != field.data() + field.size() || field.empty()) return 0;
  return value;
}

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE3 starts three bytes, and E3 81 82 becomes 0x3042. A
    // stray byte, or a character cut off by the end, is taken as one byte, so the loop always
    // advances and never reads past the end.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) len = 1;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += len;
  }
  return out;
}

// start is the offset behind the byte-order mark. The pair D83D DE00 gives 0x10000 + (0x3D << 10)
// + 0x200, which is 0x1F600.
std::string utf16ToUtf8(const std::vector<std::uint8_t>& bytes, std::size_t start, bool bigEndian) {
  std::string out;
  auto unit = [&](std::size_t i) -> char32_t {
    return bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8);
  };
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    char32_t u = unit(i);
    // The size check makes sure that the second half of a pair is there in full before it is read.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Half a pair on its own becomes the replacement character, as does a single odd byte left at
    // the end.
    appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  if ((bytes.size() - start) % 2 == 1) appendUtf8(out, 0xFFFD);
  return out;
}

// The "/" stays on the folder, as in the keys of byDir_. A path without one gives an empty folder.
std::string_view folderOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace

// ---------------------------------------------------------------- the index

bool FileUtil::initialize(const host::ResourceSource& resources) {
  resources_ = &resources;
  // A language counts only if the package has an "assets" under its folder; otherwise
  // getFileStream would look for localized files in vain.
  if (language && !resources.contains(*language + "/assets")) language.reset();
  // The containers are emptied before text_ is released, because their views and keys point into
  // it. If the index then cannot be read, everything stays empty and the queries find nothing.
  entryList.clear();
  byPath_.clear();
  byDir_.clear();
  nextInDir_.clear();
  names_.clear();
  byStandardName_.clear();
  nextSameName_.clear();
  otherNames_.clear();
  text_.reset();
  textSize_ = 0;
  missingFiles_.clear();

  auto bytes = resources.readBytes("assets");
  if (!bytes) {
    ConsoleLog::writeLine("The game data has no index \"assets\"; no packaged file can be found.");
    return false;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Desktop editors write a byte-order mark and CRLF line ends; both read as plain LF text.
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  // These views point into bytes, which ends with this function, so anything kept must be copied
  // into text_.
  std::vector<std::string_view> lines = split(text, '\n');

  // Each path is the root and a field of its line, so this holds them all and never grows
  // (the entries view it).
  const std::size_t capacity = text.size() + lines.size() * kRoot.size();
  text_ = std::make_unique<char[]>(capacity);
  auto lowered = [&](std::string_view field) {
    char* at = text_.get() + textSize_;
    std::memcpy(at, kRoot.data(), kRoot.size());
    for (std::size_t i = 0; i < field.size(); ++i) at[kRoot.size() + i] = lowerAscii(field[i]);
    textSize_ += kRoot.size() + field.size();
    return std::string_view(at, kRoot.size() + field.size());
  };
  entryList.reserve(lines.size());
  byPath_.reserve(lines.size());
  names_.reserve(lines.size());
  byStandardName_.reserve(lines.size());
  nextInDir_.reserve(lines.size());
  nextSameName_.reserve(lines.size());

  // Counts skipped lines too, so the number in a message is the one a text editor shows.
  int lineNumber = 0;
  std::vector<std::string_view> fields;
  for (std::string_view line : lines) {
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    splitInto(fields, line, '\t');
    // Blank lines and lines with a single field are passed over without a message.
    if (fields.size() < 2) continue;
    AssetEntry e;
    std::size_t firstExtra;
    if (fields[0] == "F") {
      e.t = AssetEntry::EntryType::FILE;
      if (fields.size() < 3) {
        ConsoleLog::writeLine("Index \"assets\" line " + std::to_string(lineNumber) +
                              ": a file line without its folder field is skipped.");
        continue;
      }
      e.path = lowered(fields[1]);
      // The folder field names the start of the path, up to and including a "/".
      std::size_t dirLength = kRoot.size() + fields[2].size();
      // With the folder field "res/map/" the length is 17 + 8 = 25, so character 24 of the path
      // must be "/". The strict comparison leaves at least one character for the name. An empty
      // field stands for the root itself.
      bool holds = dirLength < e.path.size() && e.path[dirLength - 1] == '/';
      for (std::size_t i = 0; holds && i < fields[2].size(); ++i)
        holds = lowerAscii(fields[2][i]) == e.path[kRoot.size() + i];
      if (holds) {
        e.dir = e.path.substr(0, dirLength);
      } else {
        ConsoleLog::writeLine("Index \"assets\" line " + std::to_string(lineNumber) +
                              ": the folder field does not hold the file; the folder is taken from the path.");
        e.dir = folderOf(e.path);
      }
      firstExtra = 3;
    } else {
      e.t = AssetEntry::EntryType::DIRECTORY;
      e.path = lowered(fields[1]);
      e.dir = folderOf(e.path);
      firstExtra = 2;
    }
    // The name can contain a "/" when the folder field names a folder further up than the direct
    // parent.
    e.name = e.path.substr(e.dir.size());
    // extras is set only if the line has such fields, which is how getExtras tells no numbers from
    // numbers that are 0.
    if (fields.size() > firstExtra) {
      std::vector<std::int32_t> extras;
      extras.reserve(fields.size() - firstExtra);
      for (std::size_t i = firstExtra; i < fields.size(); ++i) extras.push_back(parseExtra(fields[i]));
      e.extras = std::move(extras);
    }
    // The position this entry will get in entryList. The chains store these numbers, so every
    // entry must be linked exactly once and pushed at the end of the same pass.
    const auto idx = static_cast<std::uint32_t>(entryList.size());
    PathLines& first = byPath_[e.path];
    const bool firstOfPath = first.file < 0 && first.dir < 0;
    std::int32_t& firstOfKind = e.t == AssetEntry::EntryType::FILE ? first.file : first.dir;
    // The first line of a path wins for each kind. Repeated lines still go into entryList and the
    // chains, so listings show them again.
    if (firstOfKind < 0) firstOfKind = static_cast<std::int32_t>(idx);
    link(byDir_, nextInDir_, e.dir, idx);
    names_.insert(e.name);
    std::string_view standardKey = e.name;  // ASCII is in standard lower case already
    if (!isAscii(e.name)) {
      // Paths were lowered for ASCII letters only, so other letters may still change here. The
      // changed name is held in otherNames_, whose strings must stay in place because the key
      // views them.
      std::string standard = toLowerStandard(e.name);
      if (standard != e.name) standardKey = otherNames_.emplace_back(std::move(standard));
    }
    Chain& sameName = link(byStandardName_, nextSameName_, standardKey, idx);
    // Stays true once any line in the chain carries exactly this key as its own name, rather than
    // reaching it through lower-casing.
    sameName.named = sameName.named || standardKey == e.name;
    // Notes that this path is also the first line with its name, which lets findName skip the name
    // lookup. Names with a "/" are left out because findName compares the last path element only.
    if (firstOfPath)
      first.firstOfName = sameName.first == idx && standardKey == e.name && e.name.find('/') == std::string_view::npos;
    entryList.push_back(std::move(e));
  }
  // A file the index lists but the package lacks is what a damaged copy or download looks
  // like: each is reported once here, and the loaders then find nothing.
  for (const AssetEntry& e : entryList) {
    // Missing files are only noted: their entries stay in the index, so exists still answers true
    // for them.
    if (e.t != AssetEntry::EntryType::FILE) continue;
    std::string name = pathConvertToHostResource(e.path, false);
    if (resources.contains(name)) continue;
    missingFiles_.emplace_back(e.path);
    ConsoleLog::writeLine(std::string(e.path) + ": listed in the index but not in the package.");
  }
  return true;
}

bool FileUtil::hasReadableLine(std::string_view indexText) {
  if (indexText.starts_with(kUtf8Bom)) indexText.remove_prefix(kUtf8Bom.size());
  std::vector<std::string_view> fields;
  for (std::string_view line : split(indexText, '\n')) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    splitInto(fields, line, '\t');
    // Uses the same minimum as initialize: three fields for a file line, two for any other. The
    // two tests must change together.
    if (fields.size() >= (fields[0] == "F" ? 3u : 2u)) return true;
  }
  return false;
}

FileUtil::Chain& FileUtil::link(absl::flat_hash_map<std::string_view, Chain>& index, std::vector<std::uint32_t>& next,
                                std::string_view key, std::uint32_t line) {
  next.push_back(kEnd);
  auto [it, added] = index.try_emplace(key, Chain{line, line});
  if (!added) {
    next[it->second.last] = line;
    it->second.last = line;
  }
  return it->second;
}

template <class Each>
void FileUtil::forEachInChain(const absl::flat_hash_map<std::string_view, Chain>& index,
                              const std::vector<std::uint32_t>& next, std::string_view key, Each each) const {
  // Visits the lines in index order until each returns false; an unknown key visits nothing.
  auto it = index.find(key);
  if (it == index.end()) return;
  for (std::uint32_t i = it->second.first; i != kEnd; i = next[i])
    if (!each(entryList[i])) return;
}

// ---------------------------------------------------------------- path forms

std::string FileUtil::toLower(std::string_view path) {
  std::string out(path);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

namespace {

// One pass: each element is copied after a tentative "/" and then kept, or taken back when
// it is "." or "..". True when a ".." found nothing to take back (it would have climbed out
// of the path).
template <bool Lower>
bool foldInto(std::string& out, std::string_view path) {
  // For "a/b/../c", the ".." shrinks the kept text from "a/b" to "a", and the result is "a/c".
  // Empty elements are kept like others, so a final "/" and a doubled "/" survive the fold. out
  // must not be the storage behind path, since it is overwritten while path is read.
  out.resize(path.size() + 1);  // a fold is never longer than its path
  char* o = out.data();
  std::size_t n = 0;     // characters kept
  std::size_t kept = 0;  // elements kept
  bool climbed = false;
  const char* p = path.data();
  const char* const end = p + path.size();
  while (true) {
    const std::size_t at = kept > 0 ? n + 1 : n;
    if (kept > 0) o[n] = '/';
    std::size_t m = at;
    // A backslash separates elements as well, and comes out as "/".
    for (; p != end && *p != '/' && *p != '\\'; ++p) o[m++] = Lower ? lowerAscii(*p) : *p;
    const std::size_t length = m - at;
    if (length == 1 && o[at] == '.') {
      // dropped
    } else if (length == 2 && o[at] == '.' && o[at + 1] == '.') {
      // Takes back the element before it, never above the root the path is folded in.
      if (kept == 0) {
        climbed = true;
      } else if (--kept == 0) {
        // The first element has no "/" in front of it, so the backward search below would run past
        // the start of the buffer.
        n = 0;
      } else {
        while (o[--n] != '/') {
        }
      }
    } else {
      n = m;
      ++kept;
    }
    if (p == end) break;
    ++p;
  }
  out.resize(n);
  return climbed;
}

}  // namespace

void FileUtil::foldPath(std::string& out, std::string_view path, bool lower) {
  if (lower) {
    foldInto<true>(out, path);
  } else {
    foldInto<false>(out, path);
  }
}

void FileUtil::foldPathInFolder(std::string& out, std::string_view path, bool lower, bool* climbed) {
  // A path is its folder part (up to its last separator) and a last element. Unless that
  // element is "." or "..", the fold of the whole is the fold of the folder part followed
  // by the element as it is. The folds of recent folder parts are kept in a small table.
  struct Folder {
    std::string key, folded;
    bool climbed = false;
  };
  // A fixed table for each thread, one half for lowered folds and one for the others. Two folders
  // that fall on the same slot simply replace each other, which costs time but never changes a
  // result.
  static constexpr std::size_t kFolders = 64;
  thread_local std::array<std::array<Folder, kFolders>, 2> folders;  // lowered or not
  std::size_t sep = path.size();
  while (sep > 0 && path[sep - 1] != '/' && path[sep - 1] != '\\') --sep;
  const std::string_view last = path.substr(sep);
  // A path without a separator has no folder to look up, and a final "." or ".." changes the
  // folder part itself, so both are folded whole.
  if (sep == 0 || last == "." || last == "..") {
    const bool up = lower ? foldInto<true>(out, path) : foldInto<false>(out, path);
    if (climbed != nullptr) *climbed = up;
    return;
  }
  const std::string_view key = path.substr(0, sep);
  Folder& folder = folders[lower ? 1 : 0][std::hash<std::string_view>{}(key) % kFolders];
  // key is never empty here, so a slot not used yet cannot be taken for a match.
  if (folder.key != key) {
    folder.key.assign(key);
    folder.climbed = lower ? foldInto<true>(folder.folded, key) : foldInto<false>(folder.folded, key);
  }
  if (climbed != nullptr) *climbed = folder.climbed;
  // The key includes its last separator, so its fold is empty or ends in "/" and the element can
  // follow directly: "A\B\C.png" lowered is "a/b/" plus "c.png".
  out.assign(folder.folded);
  const std::size_t at = out.size();
  out.append(last);
  if (lower)
    for (std::size_t i = at; i < out.size(); ++i) out[i] = lowerAscii(out[i]);
}

std::string FileUtil::removeRelativePathElement(std::string_view path) {
  std::string out;
  foldPath(out, path, false);
  return out;
}

std::string FileUtil::removeRelativePathElementForDir(std::string_view path) {
  std::string s;
  foldPath(s, path, true);
  // The final "/" makes the result equal to a key of byDir_ and keeps a prefix test inside the
  // folder.
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

namespace {

// A folder path whose fold is itself: elements that are neither empty, "." nor "..", each
// followed by "/".
bool isPlainFolder(std::string_view dir) {
  if (dir.empty() || dir.back() != '/' || dir.find('\\') != std::string_view::npos) return false;
  for (std::size_t start = 0; start < dir.size();) {
    // Always finds a "/", because the path was checked above to end in one.
    const std::size_t slash = dir.find('/', start);
    const std::string_view element = dir.substr(start, slash - start);
    if (element.empty() || element == "." || element == "..") return false;
    start = slash + 1;
  }
  return true;
}

// The resource folder and the path when the path is not inside it already, for the fold.
bool underResourceDir(std::string_view path) {
  // Compares the text as it stands, ignoring ASCII case only; nothing is folded, so a backslash
  // does not equal "/". With an empty root every path counts as inside.
  const std::string& root = Catalog::sResourceDir;
  bool underRoot = path.size() >= root.size();
  for (std::size_t i = 0; underRoot && i < root.size(); ++i) underRoot = lowerAscii(path[i]) == lowerAscii(root[i]);
  return underRoot;
}

// The result views either path or joined, so both must stay unchanged while it is in use.
std::string_view withResourceDir(std::string_view path, std::string& joined) {
  if (underResourceDir(path)) return path;
  joined.assign(Catalog::sResourceDir).append(path);
  return joined;
}

}  // namespace

std::string FileUtil::GetFullPath(std::string_view path) {
  thread_local std::string joined;
  return removeRelativePathElement(withResourceDir(path, joined));
}

std::string FileUtil::getDirName(std::string_view path) {
  std::string full;
  getDirNameInto(full, path);
  return full;
}

void FileUtil::getDirNameInto(std::string& out, std::string_view path) {
  thread_local std::string joined;
  foldPathInFolder(out, withResourceDir(path, joined), true);
  std::size_t slash = out.rfind('/');
  // Cuts the last element together with its "/", so the folder comes back lowered and without a
  // final slash. If there is no "/" at all, the result is empty.
  out.resize(slash == std::string::npos ? 0 : slash);
}

// Gives what getDirNameInto would give, but reuses a fold the caller already has. fold and climbed
// must both come from folding this same path; the case of fold does not matter, since the result
// is lowered at the end.
void FileUtil::getDirNameOfFold(std::string& out, std::string_view path, std::string_view fold, bool climbed) {
  // Under the root already, the path is folded as it is. Otherwise the root goes in front;
  // a root of plain elements that each end in "/" folds to itself, and so does the whole
  // to the root and the path's own fold, unless a ".." of the path would take back part of
  // the root or the path folds to nothing.
  const std::string& root = Catalog::sResourceDir;
  const bool underRoot = underResourceDir(path);
  if (!underRoot && (climbed || fold.empty() || !isPlainFolder(root))) {
    getDirNameInto(out, path);
    return;
  }
  // The folder ends at the fold's last "/", or at the root's own when the fold has none.
  const std::size_t slash = fold.rfind('/');
  out.clear();
  if (!underRoot) out.append(root);
  if (slash != std::string_view::npos) {
    out.append(fold.substr(0, slash));
  } else if (!out.empty()) {
    // The file lies directly in the root, so only the root's final "/" has to go.
    out.pop_back();
  }
  for (char& c : out) c = lowerAscii(c);
}

// Folds before cutting, so "a/b/.." gives "a" and not "..".
std::string FileUtil::getFileName(std::string_view path) {
  thread_local std::string folded;
  foldPath(folded, path, false);
  std::size_t slash = folded.rfind('/');
  return slash == std::string::npos ? folded : folded.substr(slash + 1);
}

std::string FileUtil::getFileNameWithoutExtension(std::string_view path) {
  std::string name = getFileName(path);
  // Only the last dot counts: "a.b.png" gives "a.b", and a name whose one dot comes first gives
  // "".
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool FileUtil::matchesPattern(std::string_view name, std::string_view pattern) {
  // ASCII text is matched byte by byte. Otherwise both sides are decoded, so that "?" stands for
  // one character rather than one byte of it. Case matters, and paths in the index have their
  // ASCII letters lowered.
  if (isAscii(name) && isAscii(pattern)) return matchWildcards(name, pattern);
  return matchWildcards(codePoints(name), codePoints(pattern));
}

// ---------------------------------------------------------------- queries

const FileUtil::AssetEntry* FileUtil::firstEntry(std::string_view path,
                                                 std::optional<AssetEntry::EntryType> kind) const {
  thread_local std::string key;
  foldPath(key, path, true);
  return firstEntryFolded(key, kind);
}

// key must already be folded and lowered; firstEntry does that for other paths. The pointer is
// valid until initialize runs again.
const FileUtil::AssetEntry* FileUtil::firstEntryFolded(std::string_view key,
                                                       std::optional<AssetEntry::EntryType> kind) const {
  if (!key.starts_with(kRoot)) return nullptr;  // every line's path is under the root: no lookup
  auto it = byPath_.find(key);
  if (it == byPath_.end()) return nullptr;
  const PathLines& first = it->second;
  std::int32_t idx;
  if (kind == AssetEntry::EntryType::FILE) {
    idx = first.file;
  } else if (kind == AssetEntry::EntryType::DIRECTORY) {
    idx = first.dir;
  } else {
    // Takes the earlier line when the path has both kinds, and otherwise the one that exists: 4
    // and 7 give 4, -1 and 7 give 7. With neither, the result stays negative.
    idx = first.file < 0 || first.dir < 0 ? std::max(first.file, first.dir) : std::min(first.file, first.dir);
  }
  return idx < 0 ? nullptr : &entryList[static_cast<std::size_t>(idx)];
}

bool FileUtil::exists(std::string_view path) const { return firstEntry(path, AssetEntry::EntryType::FILE) != nullptr; }

bool FileUtil::dirExists(std::string_view path) const {
  return firstEntry(path, AssetEntry::EntryType::DIRECTORY) != nullptr;
}

bool FileUtil::fileOrDirExists(std::string_view path) const { return firstEntry(path, std::nullopt) != nullptr; }

bool FileUtil::fileOrDirExistsFolded(std::string_view foldedLower) const {
  return firstEntryFolded(foldedLower, std::nullopt) != nullptr;
}

// Null means either that the path is unknown or that its line has no further fields.
const std::vector<std::int32_t>* FileUtil::getExtras(std::string_view path) const {
  const AssetEntry* e = firstEntry(path, std::nullopt);
  return e != nullptr && e->extras ? &*e->extras : nullptr;
}

// An exact comparison with the stored names, so name must have its ASCII letters in lower case.
bool FileUtil::isContainsFileName(std::string_view name) const { return names_.contains(name); }

std::vector<std::string> FileUtil::getFiles(std::string_view path) const {
  std::vector<std::string> out;
  thread_local std::string dir;
  // The path is folded but gets no "/" added. It equals a key of byDir_ only if it ends in one,
  // unlike in the overload with a pattern.
  foldPath(dir, path, true);
  forEachInChain(byDir_, nextInDir_, dir, [&](const AssetEntry& e) {
    if (e.t == AssetEntry::EntryType::FILE) out.emplace_back(e.path);
    return true;
  });
  return out;
}

std::vector<std::string> FileUtil::getFiles(std::string_view path, std::string_view pattern,
                                            SearchOption option) const {
  std::vector<std::string> out;
  std::string dir = removeRelativePathElementForDir(path);
  auto take = [&](const AssetEntry& e) {
    if (e.t == AssetEntry::EntryType::FILE && matchesPattern(fileNameOf(e.path), pattern)) out.emplace_back(e.path);
    return true;
  };
  // The folder alone is a single chain. Including subfolders means a pass over the whole index,
  // testing the start of each path.
  if (option == SearchOption::TopDirectoryOnly) {
    forEachInChain(byDir_, nextInDir_, dir, take);
  } else {
    for (const auto& e : entryList)
      if (e.path.starts_with(dir)) take(e);
  }
  return out;
}

std::vector<std::string> FileUtil::getDirectories(std::string_view path) const {
  std::vector<std::string> out;
  forEachInChain(byDir_, nextInDir_, removeRelativePathElementForDir(path), [&](const AssetEntry& e) {
    if (e.t == AssetEntry::EntryType::DIRECTORY) out.emplace_back(e.path);
    return true;
  });
  return out;
}

std::vector<std::string> FileUtil::getDirectories(std::string_view path, std::string_view pattern,
                                                  SearchOption option) const {
  std::vector<std::string> out;
  std::string dir = removeRelativePathElementForDir(path);
  // The pattern is compared literally as the end of the path; "*" and "?" have no special meaning
  // here.
  std::string tail = "/" + std::string(pattern);
  for (const auto& e : entryList) {
    if (e.t != AssetEntry::EntryType::DIRECTORY || !e.path.ends_with(tail)) continue;
    bool inside = option == SearchOption::TopDirectoryOnly ? e.dir == dir : e.path.starts_with(dir);
    if (inside) out.emplace_back(e.path);
  }
  return out;
}

std::vector<std::string> FileUtil::getFileSystemEntries(std::string_view path) const {
  // Inside the folder only: "res/map" does not take in "res/map_bg".
  std::string prefix = removeRelativePathElement(path);
  if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
  std::vector<std::string> out;
  for (const auto& e : entryList)
    if (e.path.starts_with(prefix)) out.emplace_back(e.path);
  return out;
}

std::optional<std::string> FileUtil::findEntryInFolder(std::string_view path, std::string_view lowerName) const {
  thread_local std::string prefix;
  foldPath(prefix, path, false);
  return findBelow(prefix, lowerName);
}

std::optional<std::string> FileUtil::searchFolder(std::string_view path, std::string_view lowerName) const {
  thread_local std::string folded, key;
  foldPath(folded, path, false);
  key.assign(folded);
  for (char& c : key) c = lowerAscii(c);
  auto it = byPath_.find(key);
  // Unlike findEntryInFolder, this requires a directory line for the folder itself, even if the
  // index has files below it.
  if (it == byPath_.end() || it->second.dir < 0) return std::nullopt;
  return findBelow(folded, lowerName);
}

FileUtil::NameEntries FileUtil::findName(std::string_view lowerName, std::string_view expectedAt) const {
  NameEntries out;
  // The "/" in front is checked so that "xmap.png" is not taken for "map.png". expectedAt must be
  // in the folded, lowered form of the byPath_ keys.
  if (expectedAt.size() > lowerName.size() && expectedAt.ends_with(lowerName) &&
      expectedAt[expectedAt.size() - lowerName.size() - 1] == '/') {
    // The entry there is named lowerName exactly, and no line of that name comes before it.
    if (auto it = byPath_.find(expectedAt); it != byPath_.end() && it->second.firstOfName) {
      const PathLines& lines = it->second;
      out.namedExactly = true;
      // The earlier line of the two kinds, chosen as in firstEntryFolded.
      out.first = static_cast<std::uint32_t>(lines.file < 0 || lines.dir < 0 ? std::max(lines.file, lines.dir)
                                                                             : std::min(lines.file, lines.dir));
      out.firstPath = it->first;
      return out;
    }
  }
  if (auto it = byStandardName_.find(lowerName); it != byStandardName_.end()) {
    out.first = it->second.first;
    out.namedExactly = it->second.named;
  }
  // A line's own name that standard lower-casing changes is not a key there.
  if (!out.namedExactly) out.namedExactly = names_.contains(lowerName);
  return out;
}

// named comes from findName and depends on the name alone, so one result can serve searches in
// several folders.
std::optional<std::string> FileUtil::searchFoldedFolder(std::string_view foldedLower, const NameEntries& named) const {
  if (firstEntryFolded(foldedLower, AssetEntry::EntryType::DIRECTORY) == nullptr) return std::nullopt;
  thread_local std::string prefix;
  prefix.assign(foldedLower);
  return findBelowFrom(prefix, named.first, named.firstPath);
}

// prefix is changed: findBelowFrom adds the final "/" if it is not there.
std::optional<std::string> FileUtil::findBelow(std::string& prefix, std::string_view lowerName) const {
  auto it = byStandardName_.find(lowerName);
  return findBelowFrom(prefix, it == byStandardName_.end() ? kEnd : it->second.first);
}

std::optional<std::string> FileUtil::findBelowFrom(std::string& prefix, std::uint32_t first,
                                                   std::string_view firstPath) const {
  if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
  // Follows the lines of the same name in index order and returns the first one below the folder,
  // at any depth.
  for (std::uint32_t i = first; i != kEnd; i = nextSameName_[i]) {
    // The path of the first line may already be known from findName, which saves reading its
    // entry.
    const std::string_view path = i == first && !firstPath.empty() ? firstPath : entryList[i].path;
    if (path.starts_with(prefix)) return std::string(path);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- opening

std::optional<std::vector<std::uint8_t>> FileUtil::readResource(const std::string& name) const {
  if (resources_ == nullptr) return std::nullopt;
  return resources_->readBytes(name);
}

std::optional<std::vector<std::uint8_t>> FileUtil::getFileStream(std::string_view path) const {
  std::string name = pathConvertToHostResource(removeRelativePathElement(path), false);
  // Only names ending in ".qrm" have localized forms, looked for under the language's folder. If
  // there is none, the plain file is read.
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
  // The byte-order mark decides the encoding and is not part of the text returned. Without a mark
  // the bytes are taken as UTF-8.
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    return sanitizeUtf8(std::span<const std::uint8_t>(b).subspan(3));
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return utf16ToUtf8(b, 2, false);
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return utf16ToUtf8(b, 2, true);
  return sanitizeUtf8(b);
}

std::unique_ptr<pugi::xml_document> FileUtil::getXmlReader(std::string_view path) const {
  auto bytes = readResource(pathConvertToHostResource(removeRelativePathElement(path), true));
  // A file that cannot be read gives null without a message, while malformed XML gives null and
  // one log line.
  if (!bytes) return nullptr;
  auto doc = std::make_unique<pugi::xml_document>();
  // load_buffer works on its own copy, so the document stays valid after bytes is gone.
  pugi::xml_parse_result result = doc->load_buffer(bytes->data(), bytes->size());
  if (!result) {
    ConsoleLog::writeLine(std::string(path) + ": not well-formed XML (" + result.description() + " at offset " +
                          std::to_string(result.offset) + ").");
    return nullptr;
  }
  return doc;
}

}  // namespace Orvel::Common
