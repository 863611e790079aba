/*
 * Keeps string keys and values in one SQLite table, with edits held in memory until flush writes
 * them in a single transaction. Reads look at the waiting edits first and then at the database, so
 * a caller sees its own changes before they are saved. A store comes from open, which creates what
 * is needed, or from openReadOnly, which creates no folder or table and whose flush refuses
 * waiting edits. One store can be placed in a process-wide slot for others to borrow.
 */
#include "host/kv_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>
#include <utility>

namespace host {

namespace {

std::unique_ptr<KvStore>& sharedSlot() {
  static std::unique_ptr<KvStore> store;
  return store;
}

// Finalizes a statement on every path.
struct Statement {
  // Stays null when preparing fails; finalizing null does nothing, so no check is needed.
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// The byte length is passed, so the view needs no terminator, and SQLITE_TRANSIENT makes SQLite
// copy the text before the call returns.
bool bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // An empty view may have no data pointer, which would bind NULL instead of "".
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

}  // namespace

// Edits not yet flushed are dropped here. Statements must already be finalized, or sqlite3_close
// refuses to close.
KvStore::~KvStore() { sqlite3_close(db_); }

std::string KvStore::defaultFolder() {
  namespace fs = std::filesystem;
  // Only an absolute path counts; a relative value such as "data" is passed over and HOME decides.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
    return (fs::path(xdg) / "orvel-player").string();
  const char* home = std::getenv("HOME");
  // Without a home there is no user folder: never fall back to the working folder.
  if (home == nullptr || *home == '\0') return {};
  return (fs::path(home) / ".local" / "share" / "orvel-player").string();
}

std::unique_ptr<KvStore> KvStore::open(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::unique_ptr<KvStore>();
  };
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The folder's presence decides, not ec. An empty folder name, which defaultFolder can return,
  // fails here too.
  if (!fs::is_directory(folder))
    return fail("cannot make the save folder " + folder + (ec ? " (" + ec.message() + ")" : ""));
  std::string path = (fs::path(folder) / kFileName).string();

  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use one
  // store at once.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle. Its message must be copied before the close
    // frees it, and the handle is null only when none could be allocated.
    std::string why = "cannot open the save store " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return fail(why);
  }
  // From here the store owns db, so each early return closes it.
  std::unique_ptr<KvStore> store(new KvStore(db, path));
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Players started together on a new folder race to set the store up; switching to WAL can
  // report "locked" without waiting, so each step is tried again until the timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                          "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v TEXT)"}) {
    while (!store->exec(sql)) {
      int code = sqlite3_errcode(db);
      // Other errors, such as a file that is no database, fail at once because waiting cannot cure
      // them.
      if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline)
        return fail("cannot set up the save store " + path + ": " + store->error_);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return store;
}

std::unique_ptr<KvStore> KvStore::openReadOnly(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::unique_ptr<KvStore>();
  };
  std::string path = (fs::path(folder) / kFileName).string();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return fail(folder + ": no such folder");
  if (!fs::is_regular_file(path, ec)) return fail("no save store " + std::string(kFileName) + " in " + folder);
  // A file URI: "%", "?" and "#" in the path must not be read as its syntax.
  std::string uri = "file:";
  for (char c : fs::absolute(path, ec).string()) {
    // For example "#" becomes "%23". "%" itself is escaped so that a folder named "a%20b" is not
    // read as "a b".
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  // On a read-only medium a WAL store cannot make its shared-memory file; it is then read
  // as immutable, which needs no file beside it.
  for (const std::string& name : {uri, uri + "?immutable=1"}) {
    // The immutable form comes second because it skips locking and change detection, which a store
    // in use by another process needs.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = "cannot open the save store " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      sqlite3_close(db);
      if (name != uri) return fail(why);
      continue;
    }
    std::unique_ptr<KvStore> store(new KvStore(db, path));
    store->readOnly_ = true;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Declared after store, so it is finalized before the connection closes.
    Statement st;
    // Opening does not yet read the file, so this query is the real test. The count yields a row
    // even when it is 0, which separates a readable database without the table from one that
    // cannot be read.
    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", -1, &st.stmt,
                            nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_int(st.stmt, 0) == 0) return fail(path + ": not a save store (it has no table kv)");
      return store;
    }
    if (name != uri) return fail("cannot read the save store " + path + ": " + sqlite3_errmsg(db));
  }
  return fail("cannot read the save store " + path);
}

bool KvStore::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // Copied before the message is freed.
  error_ = message != nullptr ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return false;
}

std::optional<std::string> KvStore::get(std::string_view key) const {
  // A waiting removal is an entry holding nullopt, so it hides the stored row without a query.
  if (auto it = pending_.find(key); it != pending_.end()) return it->second;
  Statement st;
  if (sqlite3_prepare_v2(db_, "SELECT v FROM kv WHERE k = ?1", -1, &st.stmt, nullptr) != SQLITE_OK) return std::nullopt;
  if (!bindText(st.stmt, 1, key)) return std::nullopt;
  if (sqlite3_step(st.stmt) != SQLITE_ROW) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
  if (text == nullptr) return std::string();
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(st.stmt, 0)));
}

// Overlays waiting edits on the stored keys: with a1 and a2 stored, a2 removed and a3 set, the
// result is a1 and a3. The set keeps the keys sorted and unique.
std::vector<std::string> KvStore::keys(std::string_view prefix) const {
  std::set<std::string> found;
  Statement st;
  if (sqlite3_prepare_v2(db_, "SELECT k FROM kv WHERE substr(k, 1, ?2) = ?1", -1, &st.stmt, nullptr) == SQLITE_OK &&
      bindText(st.stmt, 1, prefix) &&
      sqlite3_bind_int64(st.stmt, 2, static_cast<sqlite3_int64>(prefix.size())) == SQLITE_OK) {
    while (sqlite3_step(st.stmt) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
      if (text != nullptr) found.emplace(text, static_cast<size_t>(sqlite3_column_bytes(st.stmt, 0)));
    }
  }
  for (const auto& [key, value] : pending_) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    if (value)
      found.insert(key);
    else
      found.erase(key);
  }
  return {found.begin(), found.end()};
}

void KvStore::set(std::string_view key, std::string_view value) {
  pending_.insert_or_assign(std::string(key), std::optional<std::string>(std::string(value)));
}

// Records the removal instead of erasing the entry, since flush needs it to delete the stored row.
void KvStore::remove(std::string_view key) { pending_.insert_or_assign(std::string(key), std::nullopt); }

// Writes all waiting edits or none. On failure they stay in pending_, so a later call can try
// again.
bool KvStore::flush() {
  if (pending_.empty()) return true;
  if (readOnly_) {
    error_ = "the save store is open for reading only";
    return false;
  }
  // Takes the write lock up front, so waiting for another writer happens before any edit is
  // applied.
  if (!exec("BEGIN IMMEDIATE")) return false;
  Statement put, del;
  bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(k, v) VALUES(?1, ?2)", -1, &put.stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE k = ?1", -1, &del.stmt, nullptr) == SQLITE_OK;
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    sqlite3_stmt* st = it->second ? put.stmt : del.stmt;
    // A statement that has run must be reset before it accepts new bindings.
    sqlite3_reset(st);
    ok = bindText(st, 1, it->first) && (!it->second || bindText(st, 2, *it->second)) && sqlite3_step(st) == SQLITE_DONE;
  }
  if (!ok) {
    // Read before ROLLBACK, which replaces the connection's message.
    error_ = sqlite3_errmsg(db_);
    exec("ROLLBACK");
    return false;
  }
  if (!exec("COMMIT")) {
    // A failing ROLLBACK would overwrite error_, so the commit's reason is saved and put back.
    std::string why = error_;
    exec("ROLLBACK");
    error_ = why;
    return false;
  }
  pending_.clear();
  return true;
}

// Lends the pointer without ownership; it is null until setShared supplies a store.
KvStore* KvStore::shared() { return sharedSlot().get(); }

// Destroys the previous store, so pointers obtained earlier from shared become invalid.
void KvStore::setShared(std::unique_ptr<KvStore> store) { sharedSlot() = std::move(store); }

}  // namespace host
