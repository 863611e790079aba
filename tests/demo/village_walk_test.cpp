// One grid step on the demo village as orvel-map walk tests it: over each stair shape of the
// stepped terrace and the slopes whose states the automatic rule gives, down the ditch's
// ledge and the cliff beside it, off the map's edge, and bad command lines.
#include <gtest/gtest.h>

#include <string>

#include "support/json_value.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

testing_support::ToolRun walk(const std::string& args) {
  const std::string game = std::string(ORVEL_BINARY_DIR) + "/demo-game";
  return testing_support::runTool("orvel-map", "walk " + game + " --map Village " + args);
}

TEST(VillageWalk, StepsOverTheTerraceStairsAndTheCliff) {
  // The terrace at (30, 6) stands one level (3) above the ground (2); its stairs keep their
  // stored states. The ditch at x 44..47 lies at 1, below the ground and two below the hill.
  struct Case {
    const char* cell;
    const char* step;
    const char* options;
    const char* result;
    int css, dss;
    double ch, dh;
    const char* what;
  } cases[] = {
      {"32,4", "0,1", "", "VALID", -1, 0, 2, 2, "onto the POS_Z stair from its foot"},
      {"32,5", "0,1", "", "VALID", 0, -1, 2, 3, "off the POS_Z stair onto the terrace"},
      {"32,6", "0,-1", "", "VALID", -1, 0, 3, 2, "down from the terrace onto the POS_Z stair"},
      {"31,5", "1,0", "", "INVALID", -1, 0, 2, 2, "into the POS_Z stair from its side"},
      {"33,13", "0,-1", "", "VALID", -1, 1, 2, 2, "onto the NEG_Z stair from its foot"},
      {"33,12", "0,-1", "", "VALID", 1, -1, 2, 3, "off the NEG_Z stair onto the terrace"},
      {"28,8", "1,0", "", "VALID", -1, 2, 2, 2, "onto the POS_X stair from its foot"},
      {"29,8", "1,0", "", "VALID", 2, -1, 2, 3, "off the POS_X stair onto the terrace"},
      {"36,9", "-1,0", "", "VALID", 3, -1, 2, 3, "off the NEG_X stair onto the terrace"},
      {"37,9", "-1,0", "", "VALID", -1, 3, 2, 2, "onto the NEG_X stair from its foot"},
      {"28,6", "1,0", "", "VALID", -1, 4, 2, 2, "onto a ridge along its rise"},
      {"29,6", "0,-1", "", "VALID", 4, -1, 2, 2, "off a ridge against its rise"},
      {"29,6", "1,0", "", "VALID", 4, 8, 2, 2, "from a ridge onto the valley beside it"},
      {"30,5", "0,1", "", "INVALID", -1, 8, 2, 2, "from flat ground into a valley"},
      {"30,6", "1,0", "", "VALID", 8, -1, 2, 3, "out of a valley onto the terrace"},
      // The slope terrace at (6, 16) leaves its straight and ridge states to the rule.
      {"8,14", "0,1", "", "VALID", -1, 0, 2, 2, "onto a slope the rule made POS_Z"},
      {"8,15", "0,1", "", "VALID", 0, -1, 2, 3, "off that slope onto its terrace"},
      {"4,16", "1,0", "", "VALID", -1, 4, 2, 2, "onto a ridge the rule made"},
      {"43,4", "1,0", "", "INVALID", -1, -1, 2, 1, "down the ditch's ledge of 1"},
      {"44,4", "-1,0", "", "INVALID", -1, -1, 1, 2, "up the ditch's ledge of 1"},
      {"47,4", "1,0", "", "INVALID", -1, -1, 1, 3, "up the cliff of 2"},
      {"47,4", "1,0", "--forced", "VALID", -1, -1, 1, 3, "up the cliff of 2, forced"},
      {"0,5", "-1,0", "--forced", "INVALID", -1, -1, 2, 0, "off the map's edge, forced"},
      {"32,4", "0,1", "--hit-event", "VALID", -1, 0, 2, 2, "no one in the way"},
  };
  for (const Case& k : cases) {
    auto r = walk(std::string(k.cell) + " " + k.step + " " + k.options);
    ASSERT_EQ(r.exitCode, 0) << k.what << ": " << r.err;
    auto v = testing_support::parseJson(r.out);
    ASSERT_TRUE(v) << r.out;
    EXPECT_EQ((*v)["result"].text, k.result) << k.what << ": " << r.out;
    EXPECT_EQ((*v)["css"].number, k.css) << k.what << ": " << r.out;
    EXPECT_EQ((*v)["dss"].number, k.dss) << k.what << ": " << r.out;
    EXPECT_EQ((*v)["ch"].number, k.ch) << k.what << ": " << r.out;
    EXPECT_EQ((*v)["dh"].number, k.dh) << k.what << ": " << r.out;
  }
}

TEST(VillageWalk, ABareCharacterStandsOnTheGroundUnlessTold) {
  // A bare character stands at the ground height of its cell unless told.
  auto r = walk("32,6 0,1");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto v = testing_support::parseJson(r.out);
  ASSERT_TRUE(v) << r.out;
  EXPECT_EQ((*v)["y"].number, 3);
  r = walk("32,6 0,1 --height 2.5");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  v = testing_support::parseJson(r.out);
  ASSERT_TRUE(v) << r.out;
  EXPECT_EQ((*v)["y"].number, 2.5);
}

TEST(VillageWalk, BadCommandLines) {
  for (const char* args : {"32,4", "32 0,1", "32,4 0,x", "32,4 0,1 --height tall", "32,4 0,1 --sea"}) {
    auto r = walk(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("orvel-map: "), std::string::npos) << args << ": " << r.err;
  }
  auto r = testing_support::runTool("orvel-map",
                                    "walk " + std::string(ORVEL_BINARY_DIR) + "/demo-game --map Nowhere 1,1 0,1");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no map \"Nowhere\""), std::string::npos) << r.err;
}

}  // namespace
