#pragma once
// The packaged file system: existence and listing questions answered from the game's
// index of its data tree ("assets"), data paths normalised, packaged files opened.
//
// The index is kept in its line order (the first matching line wins; listings keep that
// order) with hash indexes by path, by folder and by name for the lookups the loaders
// repeat. Every path is lowered once into one block of text that the entries and the
// indexes view, so a lookup allocates nothing. The queries only read: record files are
// parsed on several threads at once against one index.
#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // Views of the index's text, valid until the next initialize.
    std::string_view name;  // last element of the path
    std::string_view path;  // full lower-case data path, no trailing "/"
    std::string_view dir;   // containing folder, with trailing "/"
    std::optional<std::vector<std::int32_t>> extras;
  };
  enum class SearchOption { TopDirectoryOnly = 0, AllDirectories = 1 };

  FileUtil() = default;
  FileUtil(const FileUtil&) = delete;  // the entries view the instance's own text
  FileUtil& operator=(const FileUtil&) = delete;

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
  // The same fold written into out (its old content replaced), lower-cased A to Z when
  // lower: the queries fold into a buffer they keep, so a lookup allocates nothing.
  static void foldPath(std::string& out, std::string_view path, bool lower);
  // The same, faster when calls one after another name files of one folder (the records of
  // a folder's assets): the fold of the folder part is kept (per thread) and reused.
  // climbed, when given, is set when a ".." of the path found nothing to take back.
  static void foldPathInFolder(std::string& out, std::string_view path, bool lower, bool* climbed = nullptr);
  static std::string removeRelativePathElementForDir(std::string_view path);
  static std::string GetFullPath(std::string_view path);
  static std::string getDirName(std::string_view path);
  // The same into out (its old content replaced), allocating nothing once out is large enough.
  static void getDirNameInto(std::string& out, std::string_view path);
  // The same from the path's own fold (foldPathInFolder, lowered or not) and whether it
  // climbed: usually without folding again.
  static void getDirNameOfFold(std::string& out, std::string_view path, std::string_view fold, bool climbed);
  static std::string getFileName(std::string_view path);
  static std::string getFileNameWithoutExtension(std::string_view path);
  // Whole-name match; "?" one character, "*" any run, case-sensitive.
  static bool matchesPattern(std::string_view name, std::string_view pattern);

  // ---- queries ----
  bool exists(std::string_view path) const;
  bool dirExists(std::string_view path) const;
  bool fileOrDirExists(std::string_view path) const;                        // exists or dirExists, with one lookup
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
  // The same when dirExists (path), else none (the fallback search, folding path once).
  std::optional<std::string> searchFolder(std::string_view path, std::string_view lowerName) const;
  // What a resource record asks of its file name and path, each looked up once: the
  // entries whose name in standard lower case is lowerName (isContainsFileName of it, and
  // the first of them), then, for a path that is folded and lowered already (a fold leaves
  // nothing to fold), fileOrDirExists and searchFolder without folding again.
  struct NameEntries {
    bool namedExactly = false;          // isContainsFileName (lowerName)
    std::uint32_t first = 0xFFFFFFFFu;  // the first of them in index order, if any
    std::string_view firstPath;         // its path, when found at expectedAt
  };
  // expectedAt: where the first entry of the name usually is, folded and lowered (the folder
  // searchFoldedFolder looks in, "/", the name). When that entry is there, one lookup by
  // path answers, without the name index or the entry itself (both cache misses).
  NameEntries findName(std::string_view lowerName, std::string_view expectedAt = {}) const;
  bool fileOrDirExistsFolded(std::string_view foldedLower) const;
  std::optional<std::string> searchFoldedFolder(std::string_view foldedLower, const NameEntries& named) const;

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
  // First lines of one path, by kind (-1: none).
  struct PathLines {
    std::int32_t file = -1;
    std::int32_t dir = -1;
    // The path's first line is also the first line of its name (index order), and that name
    // is the path's last element: a search for the name below the path's folder finds it.
    bool firstOfName = false;
  };
  // Lines sharing one key, in index order: the first and last, linked by a next list.
  struct Chain {
    std::uint32_t first;
    std::uint32_t last;
    bool named = false;  // by name: some line's own name is the key
  };
  static constexpr std::uint32_t kEnd = 0xFFFFFFFFu;

  const AssetEntry* firstEntry(std::string_view path, std::optional<AssetEntry::EntryType> kind) const;
  const AssetEntry* firstEntryFolded(std::string_view key, std::optional<AssetEntry::EntryType> kind) const;
  // The first entry named lowerName (standard lower case) whose path starts with the folded
  // folder path prefix (a "/" is added to it).
  std::optional<std::string> findBelow(std::string& prefix, std::string_view lowerName) const;
  // firstPath: the path of line first, when known already.
  std::optional<std::string> findBelowFrom(std::string& prefix, std::uint32_t first,
                                           std::string_view firstPath = {}) const;
  Chain& link(absl::flat_hash_map<std::string_view, Chain>& index, std::vector<std::uint32_t>& next,
              std::string_view key, std::uint32_t line);
  template <class Each>
  void forEachInChain(const absl::flat_hash_map<std::string_view, Chain>& index, const std::vector<std::uint32_t>& next,
                      std::string_view key, Each each) const;
  std::optional<std::vector<std::uint8_t>> readResource(const std::string& name) const;

  const host::ResourceSource* resources_ = nullptr;
  std::unique_ptr<char[]> text_;  // every entry's path, lower-cased, back to back
  std::size_t textSize_ = 0;
  std::deque<std::string> otherNames_;  // names that standard lower-casing changes
  std::vector<AssetEntry> entryList;
  std::vector<std::string> missingFiles_;
  absl::flat_hash_map<std::string_view, PathLines> byPath_;
  absl::flat_hash_map<std::string_view, Chain> byDir_;
  std::vector<std::uint32_t> nextInDir_;
  absl::flat_hash_set<std::string_view> names_;
  absl::flat_hash_map<std::string_view, Chain> byStandardName_;  // name in standard lower case
  std::vector<std::uint32_t> nextSameName_;
};

}  // namespace Orvel::Common
