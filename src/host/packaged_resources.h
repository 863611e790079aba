#pragma once
// The game's packaged resources: read-only files found by resource name.
//
// A game is a folder; a resource name is a file's path below it, "/"-separated and
// lower-cased (only A to Z), either with its extension or with the extension removed
// (every occurrence of the extension text, as the binding's naming rule does). Names that
// would leave the folder are refused.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host {

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // The bytes of the named resource; none when there is none or the name is refused.
  virtual std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name) const = 0;
  virtual bool contains(std::string_view name) const = 0;
};

class PackagedResources : public ResourceSource {
 public:
  // Indexes every regular file below folder (symbolic links that lead outside are left
  // out). An unreadable folder gives an empty index; an unreadable sub-folder is skipped.
  explicit PackagedResources(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }
  // The file a name stands for: the exact path first, then a path whose extension was
  // removed; among several such files the first in name order, or the first whose
  // extension (lower case, with its dot) comes first in preferredExtensions.
  std::optional<std::filesystem::path> find(std::string_view name,
                                            const std::vector<std::string>& preferredExtensions = {}) const;
  std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name) const override;
  bool contains(std::string_view name) const override { return find(name).has_value(); }
  std::size_t fileCount() const { return exact_.size(); }
  // One line per folder the scan had to leave out (its path below the game folder and the
  // system's reason), for the caller to report.
  const std::vector<std::string>& skippedFolders() const { return skipped_; }

  // False for names that could leave the folder: empty, absolute, with a ".." element,
  // a backslash or a NUL.
  static bool isSafeName(std::string_view name);

 private:
  std::filesystem::path folder_;
  std::vector<std::string> skipped_;
  std::unordered_map<std::string, std::filesystem::path> exact_;
  std::unordered_map<std::string, std::vector<std::filesystem::path>> stripped_;
};

// Resources held in memory (tools, tests, generated data), found by the same names.
class MemoryResources : public ResourceSource {
 public:
  void add(std::string name, std::vector<std::uint8_t> bytes);
  void add(std::string name, std::string_view text);
  std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name) const override;
  bool contains(std::string_view name) const override;

 private:
  const std::vector<std::uint8_t>* lookup(std::string_view name) const;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> items_;
};

// Existence tests on the device's own file system (not the package), relative to the
// working folder; backslashes count as separators.
bool deviceFileExists(std::string_view path);
bool deviceDirectoryExists(std::string_view path);

// What keeps a folder from being played as a game (missing, not a folder, unreadable, no
// asset index "assets", or one that is not a file, leads outside or cannot be read), with
// the system's reason; empty when nothing does.
std::string checkGameFolder(const std::string& dir);

}  // namespace host
