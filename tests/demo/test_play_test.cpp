// Test play on the bundled demo game, through the player itself: "/SkipTitle" goes to the
// map, and scripted input presses the test-play keys there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/kv_store.h"
#include "support/temp_dir.h"

namespace {

struct PlayerRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output and error, line by line
};

PlayerRun player(const std::string& args) {
  std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(ORVEL_BINARY_DIR) +
                    "/orvel-player --game " + std::string(ORVEL_BINARY_DIR) + "/demo-game --fixed-dt 0.0166667 " +
                    args + " 2>&1";
  PlayerRun run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

TEST(TestPlay, SkipTitleReachesTheMapWithNoErrorLine) {
  testing_support::TempDir dir;
  PlayerRun r = player("--frames 5 --save-dir " + dir.path().string() + " /SkipTitle");
  EXPECT_EQ(r.exitCode, 0);
  // Only the lock trace: the opening's AUTO page takes the player control.
  EXPECT_EQ(r.lines, std::vector<std::string>{"lock   : 1 / 11 Opening"});
}

TEST(TestPlay, ScriptedInputPressesTheTestPlayKeysOnTheMap) {
  testing_support::TempDir dir;
  const std::string script = dir.file("keys.txt");
  // The map is shown from the fourth frame on; F1, then F2, each pressed and let go.
  std::ofstream(script) << "5 key down F1\n6 key up F1\n7 key down F2\n8 key up F2\n";
  {
    auto store = host::KvStore::open(dir.path().string());
    ASSERT_TRUE(store);
    store->set("savedata/Save_00.qsv", "not a slot");
    ASSERT_TRUE(store->flush());
  }
  PlayerRun r = player("--frames 10 --save-dir " + dir.path().string() + " --input " + script + " /SkipTitle");
  EXPECT_EQ(r.exitCode, 0);
  // F1 saves slot 0 from the field; F2 then finds it whole and loads it, so no error is said.
  // The slot was saved before the opening ended, so the loaded game starts it again.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"lock   : 1 / 11 Opening", "lock   : 1 / 11 Opening"}));
  auto store = host::KvStore::open(dir.path().string());
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->get("savedata/Save_00.qsv").value_or("not a slot").starts_with("T1JWTERBVE"));
}

}  // namespace
