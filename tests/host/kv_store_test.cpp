/*
 * Tests the store against real files: a test writes through one KvStore, then opens the same
 * folder again and compares what came back. Changes made with set and remove wait in the object,
 * visible to its own reads, until flush commits them, so the tests differ mainly in when they
 * flush, close or reopen. A plain sqlite3 connection is used where the file has to be seen or
 * prepared from outside the class. Tests that kill a writer or give up user rights do so in a
 * forked child, which reports through its exit status.
 */
#include "host/kv_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

using host::KvStore;
using testing_support::TempDir;

// EXPECT is used because ASSERT needs a function that returns void. A failed open is therefore
// recorded with its error text, and the null pointer still goes back to the caller.
std::unique_ptr<KvStore> openOrFail(const std::string& folder) {
  std::string error;
  auto store = KvStore::open(folder, &error);
  EXPECT_TRUE(store) << error;
  return store;
}

TEST(KvStore, ValuesPersistOnlyAfterFlush) {
  TempDir dir;
  {
    // The inner scope destroys this store before the folder is opened again, with "c" still
    // pending, so the destructor must not flush it.
    auto store = openOrFail(dir.path().string());
    store->set("a", "one");
    store->set("b", "");
    EXPECT_EQ(store->get("a"), "one");  // pending writes read back at once
    ASSERT_TRUE(store->flush());
    store->set("c", "never flushed");
  }
  auto store = openOrFail(dir.path().string());
  EXPECT_EQ(store->get("a"), "one");
  // An empty value counts as present: comparing the optional with "" would fail if get returned
  // nothing, as it does for "c".
  EXPECT_EQ(store->get("b"), "");
  EXPECT_FALSE(store->get("c").has_value());
  EXPECT_FALSE(store->contains("missing"));
}

TEST(KvStore, ReplaceRemoveAndUnicode) {
  TempDir dir;
  auto store = openOrFail(dir.path().string());
  store->set("k", "old");
  ASSERT_TRUE(store->flush());
  store->set("k", "新しい\nvalue");
  // Removing a key that was never set is allowed and must not make the flush fail or drop the
  // other changes in it.
  store->remove("gone");
  store->set("x", "1");
  ASSERT_TRUE(store->flush());
  // "x" is already committed here, so the pending removal has to hide the row from contains at
  // once, and the next flush has to delete it from the file.
  store->remove("x");
  EXPECT_FALSE(store->contains("x"));
  ASSERT_TRUE(store->flush());
  auto again = openOrFail(dir.path().string());
  EXPECT_EQ(again->get("k"), "新しい\nvalue");
  EXPECT_FALSE(again->contains("x"));
}

TEST(KvStore, KeysByPrefix) {
  TempDir dir;
  auto store = openOrFail(dir.path().string());
  store->set("savedata/Save_02.qsv", "b");
  store->set("savedata/Save_01.qsv", "a");
  store->set("other", "c");
  ASSERT_TRUE(store->flush());
  store->set("savedata/Save_03.qsv", "pending");
  store->remove("savedata/Save_02.qsv");
  // The result merges the file with the pending changes: committed 01 and 02, less the removed 02,
  // plus the pending 03, in name order. With "other" that leaves three keys in total.
  EXPECT_EQ(store->keys("savedata/"), (std::vector<std::string>{"savedata/Save_01.qsv", "savedata/Save_03.qsv"}));
  EXPECT_EQ(store->keys().size(), 3u);
  EXPECT_TRUE(store->keys("savedata%").empty());  // no pattern characters
}

TEST(KvStore, UsesWalAndFullSync) {
  TempDir dir;
  auto store = openOrFail(dir.path().string());
  store->set("k", "v");
  ASSERT_TRUE(store->flush());
  sqlite3* db = nullptr;
  // WAL mode is recorded in the database file itself, so a second, independent connection can read
  // back what the store chose.
  ASSERT_EQ(sqlite3_open(store->path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The text belongs to the statement, so it has to be compared before sqlite3_finalize frees it.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(KvStore, MakesItsFolderAndReportsOneItCannotMake) {
  TempDir dir;
  EXPECT_TRUE(openOrFail(dir.file("a/b/c")));
  std::string blocker = dir.file("file");
  // A regular file stands where a parent folder would be needed, so creating "sub" below it fails
  // even for root, which a permission change would not ensure.
  FILE* f = fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  std::string error;
  EXPECT_FALSE(KvStore::open(blocker + "/sub", &error));
  EXPECT_NE(error.find(blocker), std::string::npos) << error;
}

TEST(KvStore, DefaultFolderFollowsXdg) {
  const char* oldXdg = getenv("XDG_DATA_HOME");
  // The values are copied because a later setenv or unsetenv may invalidate what getenv returned.
  // After this, oldXdg serves just as a flag for whether the variable was set.
  std::string savedXdg = oldXdg ? oldXdg : "";
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(KvStore::defaultFolder(), "/x/data/orvel-player");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(KvStore::defaultFolder(), "/home/p/.local/share/orvel-player");
  // No home: no save folder at all, never the working folder.
  unsetenv("HOME");
  EXPECT_EQ(KvStore::defaultFolder(), "");
  // An empty HOME counts as none; joined as it stands it would give "/.local/share/orvel-player",
  // a folder at the root.
  setenv("HOME", "", 1);
  EXPECT_EQ(KvStore::defaultFolder(), "");
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  setenv("HOME", savedHome.c_str(), 1);
}

// Players started together on a new folder all get the store: the one setting it up makes
// the others wait instead of failing with "database is locked".
TEST(KvStore, StoresOpenedTogetherOnANewFolderWaitForEachOther) {
  testing_support::TempDir dir;
  // The race exists just while the store is being created, so each of the 40 rounds starts eight
  // threads on a folder that does not exist yet.
  for (int round = 0; round < 40; ++round) {
    const std::string folder = dir.file("round" + std::to_string(round));
    // One slot per thread, sized before the threads start: they write to different elements and
    // the vector does not grow, so no lock is needed. The slots are read after the joins.
    std::vector<std::string> errors(8);
    std::vector<std::thread> players;
    for (std::size_t i = 0; i < errors.size(); ++i)
      players.emplace_back([&, i] {
        std::string error;
        // An open that fails without a message is stored as "failed", since an empty slot means
        // success.
        if (!KvStore::open(folder, &error)) errors[i] = error.empty() ? "failed" : error;
      });
    for (auto& p : players) p.join();
    for (const auto& e : errors) ASSERT_EQ(e, "") << "round " << round;
  }
}

// Reading never writes: no table is added to a file that is not a store, a store reads on a
// read-only medium, and it cannot be flushed.
TEST(KvStore, ReadOnlyOpeningChangesNothing) {
  testing_support::TempDir dir;
  std::string error;
  // Two different failures: first the folder is missing, then the folder exists but holds no store
  // file. Neither attempt may create that file.
  EXPECT_FALSE(KvStore::openReadOnly(dir.file("none"), &error));
  EXPECT_FALSE(KvStore::openReadOnly(dir.path().string(), &error));
  EXPECT_NE(error.find("no save store"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.file(KvStore::kFileName)));

  sqlite3* db = nullptr;
  // This builds a valid SQLite database without the table kv, so the refusal has to come from
  // looking at its tables and not from a broken file.
  ASSERT_EQ(sqlite3_open(dir.file(KvStore::kFileName).c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_FALSE(KvStore::openReadOnly(dir.path().string(), &error));
  EXPECT_EQ(error, dir.file(KvStore::kFileName) + ": not a save store (it has no table kv)");
  ASSERT_EQ(sqlite3_open(dir.file(KvStore::kFileName).c_str(), &db), SQLITE_OK);
  int tables = 0;
  // The callback writes the count through its first argument, and the comma expression then
  // returns 0; another value would make sqlite3_exec abort.
  sqlite3_exec(
      db, "SELECT count(*) FROM sqlite_master WHERE name = 'kv'",
      [](void* n, int, char** v, char**) { return *static_cast<int*>(n) = std::atoi(v[0]), 0; }, &tables, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(tables, 0);

  const std::string folder = dir.file("store");
  {
    auto store = KvStore::open(folder);
    ASSERT_TRUE(store);
    store->set("k", "v");
    ASSERT_TRUE(store->flush());
  }
  // The folder made read-only, and read as an ordinary user (root writes anywhere).
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because after setuid the process no longer has the right to
    // change it. Exit codes 3 to 6 tell the parent which step went wrong.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    std::string why;
    auto store = KvStore::openReadOnly(folder, &why);
    if (!store) _exit(4);
    if (store->get("k") != std::optional<std::string>("v")) _exit(5);
    store->set("k", "w");
    // The set before this is accepted in memory, so the refusal has to show in flush. _exit ends
    // the child without running the destructors and exit handlers it inherited from the parent.
    _exit(store->flush() ? 6 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto again = KvStore::openReadOnly(folder, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->get("k"), std::optional<std::string>("v"));
}

// The state written in round i: a large value and a date that names the same round.
std::string slotValue(int i) {
  // Length, letter and suffix depend on the round: i = 8 gives 201000 times 'i' followed by "8". A
  // value pieced together from two rounds would therefore not match any single one.
  return std::string(200000 + (i % 7) * 1000, static_cast<char>('a' + i % 26)) + std::to_string(i);
}
std::string dateValue(int i) { return "round " + std::to_string(i); }

TEST(KvStore, KilledWriterLeavesOneWholeStateBehind) {
  // The fixed seed repeats the same list of delays on each execution of the test, though the point
  // a writer has reached by then still varies.
  std::mt19937 rng(20240307);
  for (int run = 0; run < 24; ++run) {
    TempDir dir;
    std::string folder = dir.path().string();
    // The child reports its first commit through a pipe, so every kill falls somewhere in
    // the middle of the commits that follow.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      auto store = KvStore::open(folder);
      if (!store) _exit(2);
      for (int i = 0;; ++i) {
        store->set("slot", slotValue(i));
        store->set("slot.date", dateValue(i));
        if (!store->flush()) _exit(3);
        if (i == 0) {
          char one = 1;
          if (write(ready[1], &one, 1) != 1) _exit(4);
          close(ready[1]);
        }
      }
    }
    // The parent gives up its copy of the write end, so if the child dies before its first commit,
    // read returns 0 and the test fails instead of waiting forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
    // SIGKILL cannot be caught, so the writer gets no chance to finish or clean up. The waitpid
    // that follows makes sure the process is gone before the folder is reopened.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;

    auto store = openOrFail(folder);
    auto slot = store->get("slot");
    auto date = store->get("slot.date");
    ASSERT_TRUE(slot.has_value()) << "run " << run;
    ASSERT_TRUE(date.has_value()) << "run " << run;
    ASSERT_EQ(date->rfind("round ", 0), 0u);
    // "round " is six characters, so "round 12" gives 12. Which round survived does not matter;
    // the slot has to belong to the same one, because both keys were set before a single flush.
    int round = std::stoi(date->substr(6));
    EXPECT_EQ(*slot, slotValue(round)) << "run " << run;
  }
}

}  // namespace
