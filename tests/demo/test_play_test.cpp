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

// The field is not part of the player yet: reaching the map says so once, and nothing else.
// The game's lines reach standard error after the player's name.
const std::string kNoField = "orvel-player: GameMain: the scene MAP is not available yet; nothing is drawn";

TEST(TestPlay, SkipTitleReachesTheMapWithNoErrorLine) {
  testing_support::TempDir dir;
  PlayerRun r = player("--frames 5 --save-dir " + dir.path().string() + " /SkipTitle");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.lines, std::vector<std::string>{kNoField});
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
  // F1 finds no field to save; F2 finds slot 0 damaged and keeps the play as it was.
  EXPECT_EQ(
      r.lines,
      (std::vector<std::string>{
          kNoField,
          "orvel-player: GameMain: slot 0 is not saved: the field has no map and hero yet",
          "orvel-player: Save slot 0 (savedata/Save_00.qsv) is damaged: the data does not start with \"ORVLDATA\".",
      }));
}

}  // namespace
