// The player's --state report on the bundled demo game: one JSON object per requested frame,
// counted as the screenshots count, with the scene and the live play data as the slot dump
// shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

testing_support::ToolRun player(const std::string& args) {
  return testing_support::runTool("orvel-player",
                                  "--game " + std::string(ORVEL_BINARY_DIR) + "/demo-game --fixed-dt 0.0166667 " + args,
                                  "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
}

JsonValue readState(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto v = testing_support::parseJson(text);
  EXPECT_TRUE(v) << path << ": " << text;
  return v ? *v : JsonValue{};
}

TEST(StateReport, EachRequestedFrameGetsItsSceneAndThePlayData) {
  testing_support::TempDir dir;
  auto run = player("--frames 5 --save-dir " + dir.path().string() + " --state 2:" + dir.file("a.json") +
                    " --state=4:" + dir.file("b.json") + " /SkipTitle");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  JsonValue a = readState(dir.file("a.json"));
  // Frame 2 is the first that runs the game: it only shows the loading text.
  EXPECT_EQ(a["scene"].text, "NONE");
  EXPECT_EQ(a["frame"].number, 2);
  EXPECT_EQ(a["play"].keys(), (std::vector<std::string>{"party", "system", "start"}));
  JsonValue b = readState(dir.file("b.json"));
  EXPECT_EQ(b["scene"].text, "MAP");
  EXPECT_EQ(b["frame"].number, 4);
  // A new game's party: the demo game starts with members.
  EXPECT_FALSE(b["play"]["party"]["members"].items.empty()) << run.err;
}

TEST(StateReport, AFrameNeverReachedFailsTheRun) {
  testing_support::TempDir dir;
  auto run = player("--frames 2 --save-dir " + dir.path().string() + " --state 7:" + dir.file("late.json"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("frame 7 was never drawn, so '" + dir.file("late.json") + "' was not written"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("late.json")));
}

}  // namespace
