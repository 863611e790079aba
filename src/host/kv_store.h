#pragma once
// The persistent key-value store of strings (the save slots live here), over SQLite.
//
// Writes are held in memory until flush(), which commits all of them in one transaction:
// a slot and its date, set one after the other and then flushed, reach the disk together
// or not at all. The database runs in WAL mode with synchronous=FULL, so a committed flush
// survives a crash or a power cut.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace host {

class KvStore {
 public:
  // The store file inside a folder.
  static constexpr const char* kFileName = "store.sqlite3";

  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  // Opens (or creates) the store in folder, creating the folder when needed. Null on
  // failure, with the reason in error (naming the file).
  static std::unique_ptr<KvStore> open(const std::string& folder, std::string* error = nullptr);

  // Opens an existing store for reading only: nothing is created or changed, and it works
  // on a read-only medium. Null when there is no store there or the file is not one.
  static std::unique_ptr<KvStore> openReadOnly(const std::string& folder, std::string* error = nullptr);

  // $XDG_DATA_HOME/orvel-player, or ~/.local/share/orvel-player; empty when neither
  // variable names a folder (there is then no save folder).
  static std::string defaultFolder();

  // How long a store waits for another player's lock before it gives up.
  static constexpr int kBusyTimeoutMs = 5000;

  // The value under key, pending writes included; none when absent or unreadable.
  std::optional<std::string> get(std::string_view key) const;
  bool contains(std::string_view key) const { return get(key).has_value(); }
  // Every key that starts with prefix, pending writes included, in byte order.
  std::vector<std::string> keys(std::string_view prefix = {}) const;

  // Pending until flush().
  void set(std::string_view key, std::string_view value);
  void remove(std::string_view key);
  bool hasPending() const { return !pending_.empty(); }

  // Commits every pending write in one transaction. False (pending writes kept, error()
  // set) when the database refused it.
  bool flush();

  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  // The player's store, set once at start-up; null until then.
  static KvStore* shared();
  static void setShared(std::unique_ptr<KvStore> store);

 private:
  KvStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  bool exec(const char* sql);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string error_;
  bool readOnly_ = false;
  // key -> value, or none for a removal.
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;
};

}  // namespace host
