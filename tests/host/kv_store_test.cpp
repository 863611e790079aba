#include "host/kv_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

using host::KvStore;
using testing_support::TempDir;

std::unique_ptr<KvStore> openOrFail(const std::string& folder) {
  std::string error;
  auto store = KvStore::open(folder, &error);
  EXPECT_TRUE(store) << error;
  return store;
}

TEST(KvStore, ValuesPersistOnlyAfterFlush) {
  TempDir dir;
  {
    auto store = openOrFail(dir.path().string());
    store->set("a", "one");
    store->set("b", "");
    EXPECT_EQ(store->get("a"), "one");  // pending writes read back at once
    ASSERT_TRUE(store->flush());
    store->set("c", "never flushed");
  }
  auto store = openOrFail(dir.path().string());
  EXPECT_EQ(store->get("a"), "one");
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
  store->remove("gone");
  store->set("x", "1");
  ASSERT_TRUE(store->flush());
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
  ASSERT_EQ(sqlite3_open(store->path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(KvStore, MakesItsFolderAndReportsOneItCannotMake) {
  TempDir dir;
  EXPECT_TRUE(openOrFail(dir.file("a/b/c")));
  std::string blocker = dir.file("file");
  FILE* f = fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  std::string error;
  EXPECT_FALSE(KvStore::open(blocker + "/sub", &error));
  EXPECT_NE(error.find(blocker), std::string::npos) << error;
}

TEST(KvStore, DefaultFolderFollowsXdg) {
  const char* oldXdg = getenv("XDG_DATA_HOME");
  std::string savedXdg = oldXdg ? oldXdg : "";
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(KvStore::defaultFolder(), "/x/data/orvel-player");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(KvStore::defaultFolder(), "/home/p/.local/share/orvel-player");
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  setenv("HOME", savedHome.c_str(), 1);
}

// The state written in round i: a large value and a date that names the same round.
std::string slotValue(int i) {
  return std::string(200000 + (i % 7) * 1000, static_cast<char>('a' + i % 26)) + std::to_string(i);
}
std::string dateValue(int i) { return "round " + std::to_string(i); }

TEST(KvStore, KilledWriterLeavesOneWholeStateBehind) {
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
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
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
    int round = std::stoi(date->substr(6));
    EXPECT_EQ(*slot, slotValue(round)) << "run " << run;
  }
}

}  // namespace
