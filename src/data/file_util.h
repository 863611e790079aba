#pragma once
// The packaged file system: existence and listing questions answered from the game's
// index of its data tree ("assets"), data paths normalised, packaged files opened.
//
// The index is kept in its line order (the first matching line wins; listings keep that
// order) with hash indexes by path and by folder for the lookups the loaders repeat.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/packaged_resources.h"

namespace pugi {
class xml_document;
}

namespace Orvel::Common {

class FileUtil {
 public:
  struct AssetEntry {
    enum class EntryType { FILE = 0, DIRECTORY = 1 };
    EntryType t = EntryType::FILE;
    std::string name;  // last element of the path
    std::string path;  // full lower-case data path, no trailing "/"
    std::string dir;   // containing folder, with trailing "/"
    std::optional<std::vector<std::int32_t>> extras;
  };
  enum class SearchOption { TopDirectoryOnly = 0, AllDirectories = 1 };

  // Reads the index from the resources. False when the game has no index "assets". Files
  // the index lists but the resources lack are logged (one line each) and listed.
  bool initialize(const host::ResourceSource& resources);
  // True when some line of an index text is a file or a folder line initialize accepts.
  static bool hasReadableLine(std::string_view indexText);
  // Data paths of the file lines whose file the resources do not hold, in index order.
  const std::vector<std::string>& missingFiles() const { return missingFiles_; }

  // ---- path forms ----
  static std::string toLower(std::string_view path);  // only A to Z
  static std::string removeRelativePathElement(std::string_view path);
  static std::string removeRelativePathElementForDir(std::string_view path);
  static std::string GetFullPath(std::string_view path);
  static std::string getDirName(std::string_view path);
  static std::string getFileName(std::string_view path);
  static std::string getFileNameWithoutExtension(std::string_view path);
  // Whole-name match; "?" one character, "*" any run, case-sensitive.
  static bool matchesPattern(std::string_view name, std::string_view pattern);

  // ---- queries ----
  bool exists(std::string_view path) const;
  bool dirExists(std::string_view path) const;
  const std::vector<std::int32_t>* getExtras(std::string_view path) const;  // null: no entry or no extras
  bool isContainsFileName(std::string_view name) const;
  std::vector<std::string> getFiles(std::string_view path) const;
  std::vector<std::string> getFiles(std::string_view path, std::string_view pattern, SearchOption option) const;
  std::vector<std::string> getDirectories(std::string_view path) const;
  std::vector<std::string> getDirectories(std::string_view path, std::string_view pattern, SearchOption option) const;
  // Every entry inside the folder (its whole subtree), in index order.
  std::vector<std::string> getFileSystemEntries(std::string_view path) const;
  // The first of those entries (index order) whose name, in standard lower case, is
  // lowerName; none when there is none. Found through a name index, not a scan.
  std::optional<std::string> findEntryInFolder(std::string_view path, std::string_view lowerName) const;

  // ---- opening (none when the package holds no such file) ----
  std::optional<std::vector<std::uint8_t>> getFileStream(std::string_view path) const;
  // Text; a byte-order mark (UTF-8, UTF-16) is honoured, otherwise UTF-8.
  std::optional<std::string> getStreamReader(std::string_view path) const;
  // Parsed XML; null when the file is missing or not well-formed (one log line).
  std::unique_ptr<pugi::xml_document> getXmlReader(std::string_view path) const;

  const std::vector<AssetEntry>& getEntryList() const { return entryList; }

  bool skipUnexistedFiles = false;
  // The device's language as the host names it (e.g. "Japanese"), or none; cleared by
  // initialize when the game has no index for it.
  static inline std::optional<std::string> language;
  static void reset() { language.reset(); }

 private:
  const AssetEntry* firstEntry(const std::string& lowerPath, std::optional<AssetEntry::EntryType> kind) const;
  std::optional<std::vector<std::uint8_t>> readResource(const std::string& name) const;

  const host::ResourceSource* resources_ = nullptr;
  std::vector<AssetEntry> entryList;
  std::vector<std::string> missingFiles_;
  std::unordered_map<std::string, std::size_t> firstFile_, firstDir_, firstAny_;
  std::unordered_map<std::string, std::vector<std::size_t>> byDir_;
  std::unordered_set<std::string> names_;
  std::unordered_map<std::string, std::vector<std::size_t>> byStandardName_;
};

}  // namespace Orvel::Common
