/*
 * Finds resources by case-insensitive name, in a folder or in memory, and tests paths on the
 * device. PackagedResources scans its folder once, in the constructor, into one map keyed by full
 * path and one keyed by path without extension. Later lookups use only these maps, so files added
 * afterwards are not found, while readBytes opens the file anew on each call. MemoryResources
 * follows the same name rules over its own items. The device tests and checkGameFolder bypass the
 * index and ask the file system directly.
 */
#include "host/packaged_resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "host/log.h"

namespace host {

namespace {

// Changes ASCII letters only, so the bytes of UTF-8 names pass through and the locale has no
// effect. Stored keys and looked-up names must both go through it to match.
std::string lowerAZ(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The name without its extension: every occurrence of the last element's extension text
// is removed, as the binding's resource names are formed.
std::string withoutExtension(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, as in "maps.v2/town", and a final dot has no
  // extension text after it; both paths come back unchanged.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size()) return path;
  std::string ext = path.substr(dot);
  std::string out;
  // "a.png.b/c.png" has the extension ".png" and becomes "a.b/c": the match inside the folder name
  // goes as well.
  for (std::size_t i = 0; i < path.size();) {
    if (path.compare(i, ext.size(), ext) == 0) {
      i += ext.size();
    } else {
      out.push_back(path[i++]);
    }
  }
  return out;
}

std::string extensionOf(const std::filesystem::path& p) { return lowerAZ(p.extension().string()); }

// Expects root to be canonical already. Links in file are resolved first, then whole path elements
// are compared, so "/game2/x" does not count as inside "/game" as it would with a text prefix. A
// path that cannot be resolved counts as outside.
bool isInside(const std::filesystem::path& root, const std::filesystem::path& file) {
  std::error_code ec;
  auto real = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  auto r = root.begin(), f = real.begin();
  for (; r != root.end(); ++r, ++f) {
    if (f == real.end() || *r != *f) return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses stop this from being parsed as a function declaration. An empty file
  // gives an empty vector, which differs from the nullopt of a failed read.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

PackagedResources::PackagedResources(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  // The canonical root is what isInside needs, and it makes every scanned path start with root, so
  // lexically_relative gives clean keys.
  std::filesystem::path root = std::filesystem::weakly_canonical(folder_, ec);
  if (ec || !std::filesystem::is_directory(root, ec)) return;
  std::vector<std::filesystem::path> files;
  // By default this iterator does not descend into linked folders. The error_code forms keep a
  // failing scan from throwing; files found before the failure are still indexed.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code entryError;
    // A folder that cannot be opened is left out, and the scan goes on past it.
    if (it->is_directory(entryError) && !it->is_symlink(entryError)) {
      std::error_code openError;
      // Opening the folder here finds the error early. If the iterator failed on it while
      // descending, it would become the end iterator and the rest of the tree would be lost.
      std::filesystem::directory_iterator probe(it->path(), openError);
      if (openError) {
        skipped_.push_back(it->path().lexically_relative(root).generic_string() + ": folder cannot be read (" +
                           std::strerror(openError.value()) + "); its files are left out.");
        // Must come before the next increment, which is when the iterator would descend.
        it.disable_recursion_pending();
      }
      continue;
    }
    // Plain files lie inside by construction; a link may point anywhere.
    if (it->is_regular_file(entryError) && (!it->is_symlink(entryError) || isInside(root, it->path())))
      files.push_back(it->path());
  }
  if (ec) skipped_.push_back(folder_.string() + ": the scan stopped (" + std::strerror(ec.value()) + ").");
  std::sort(files.begin(), files.end());  // a fixed order when names differ only in case
  for (const auto& file : files) {
    std::string rel = lowerAZ(file.lexically_relative(root).generic_string());
    // emplace keeps the first entry, so with "A.png" and "a.png" both present, the sorted order
    // makes "A.png" the one found for either spelling.
    exact_.emplace(rel, file);
    std::string stripped = withoutExtension(rel);
    // Files without an extension are left out, as exact_ already holds them under the same key.
    // Each list inherits the sorted order, which find relies on when it takes the front.
    if (stripped != rel) stripped_[stripped].push_back(file);
  }
}

bool PackagedResources::isSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    // Compares whole elements, so "a..b" passes while "a/../b" is refused.
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> PackagedResources::find(
    std::string_view name, const std::vector<std::string>& preferredExtensions) const {
  if (!isSafeName(name)) {
    log("Resource name refused, it would leave the game folder: " + std::string(name));
    return std::nullopt;
  }
  std::string key = lowerAZ(name);
  // The exact key wins: a file named "hero" is returned for "hero" even if "hero.png" exists and
  // its extension is preferred.
  if (auto it = exact_.find(key); it != exact_.end()) return it->second;
  auto it = stripped_.find(key);
  if (it == stripped_.end()) return std::nullopt;
  // Extensions form the outer loop so that preference outranks name order: with ".glb" before
  // ".obj", "hero.glb" is chosen even when another candidate sorts earlier.
  for (const auto& ext : preferredExtensions) {
    for (const auto& candidate : it->second)
      if (extensionOf(candidate) == ext) return candidate;
  }
  // The preference is not a filter. If no extension matches, the caller still gets a file, perhaps
  // of a type it did not list.
  return it->second.front();
}

std::optional<std::vector<std::uint8_t>> PackagedResources::readBytes(std::string_view name) const {
  auto path = find(name);
  if (!path) return std::nullopt;
  return readFile(*path);
}

void MemoryResources::add(std::string name, std::vector<std::uint8_t> bytes) {
  // Adding a name again, in any letter case, replaces the earlier bytes.
  items_[lowerAZ(name)] = std::move(bytes);
}

void MemoryResources::add(std::string name, std::string_view text) {
  items_[lowerAZ(name)] = std::vector<std::uint8_t>(text.begin(), text.end());
}

// The pointer leads into items_, so it must not be kept across a later add of the same name;
// readBytes returns a copy for this reason.
const std::vector<std::uint8_t>* MemoryResources::lookup(std::string_view name) const {
  if (!PackagedResources::isSafeName(name)) return nullptr;
  std::string key = lowerAZ(name);
  if (auto it = items_.find(key); it != items_.end()) return &it->second;
  // Walks every item, as there is no second map here. Map order decides between equals: "hero"
  // finds "hero.jpg" before "hero.png".
  for (const auto& [itemName, bytes] : items_)
    if (withoutExtension(itemName) == key) return &bytes;
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> MemoryResources::readBytes(std::string_view name) const {
  const auto* bytes = lookup(name);
  if (bytes == nullptr) return std::nullopt;
  return *bytes;
}

bool MemoryResources::contains(std::string_view name) const { return lookup(name) != nullptr; }

namespace {
std::filesystem::path devicePath(std::string_view path) {
  // On POSIX systems a backslash is an ordinary file name character, so it must be replaced before
  // the path is split into elements.
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return std::filesystem::path(p);
}
}  // namespace

bool deviceFileExists(std::string_view path) {
  // With an error_code, a failed query makes the test false instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(devicePath(path), ec);
}

bool deviceDirectoryExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(devicePath(path), ec);
}

// The tests run from the folder inwards, each relying on the ones before, so the message names the
// first obstacle met.
std::string checkGameFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string where = "game folder '" + dir + "': ";
  fs::file_status st = fs::status(dir, ec);
  // A missing path may set ec too, so the system's text is shown only for other errors, such as a
  // denied permission.
  if (!fs::exists(st))
    return where + (ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "no such folder");
  if (!fs::is_directory(st)) return where + "not a folder";
  // Opening the folder tests read permission, which status alone does not show.
  fs::directory_iterator it(dir, ec);
  if (ec) return where + "cannot be read (" + ec.message() + ")";
  fs::path index = fs::path(dir) / "assets";
  fs::file_status indexStatus = fs::status(index, ec);
  if (!fs::exists(indexStatus)) return where + "holds no asset index \"assets\"";
  if (!fs::is_regular_file(indexStatus)) return where + "the asset index \"assets\" is not a file";
  // The package leaves out links that lead outside the folder: so does this check.
  fs::path root = fs::weakly_canonical(dir, ec);
  fs::path target = fs::weakly_canonical(index, ec);
  bool inside = !ec;
  for (auto r = root.begin(), t = target.begin(); inside && r != root.end(); ++r, ++t)
    inside = t != target.end() && *r == *t;
  if (!inside) return where + "the asset index \"assets\" leads outside the folder";
  errno = 0;
  // Opened only to prove that it can be read; the contents are not looked at.
  FILE* f = std::fopen(index.c_str(), "rb");
  if (!f) return where + "the asset index \"assets\" cannot be read (" + std::strerror(errno) + ")";
  std::fclose(f);
  return {};
}

}  // namespace host
