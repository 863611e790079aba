// The demo village's query maps as orvel-map query answers them: walking heights across its
// stairs, the automatic states of the slopes it leaves to the rule, and bad query lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

std::vector<std::string> query(const std::string& lines, int& exitCode, const std::string& options = "") {
  testing_support::TempDir dir;
  const std::string in = dir.file("queries.txt");
  std::ofstream(in) << lines;
  const std::string game = std::string(ORVEL_BINARY_DIR) + "/demo-game";
  auto run = testing_support::runTool("orvel-map", "query " + game + " --map Village " + options + " < " + in);
  exitCode = run.exitCode;
  std::vector<std::string> out;
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);) out.push_back(line);
  return out;
}

// The number after "value": in a JSON line.
double value(const std::string& line) {
  const auto at = line.find("\"value\":");
  if (at == std::string::npos) return -1e9;
  return std::stod(line.substr(at + 8));
}

TEST(VillageQuery, WalkingHeightRisesAcrossEachStraightStair) {
  // The stepped terrace at (30, 6) keeps its stored states: cell, state, the low-edge point
  // and the step toward the high edge.
  struct Stair {
    int x, z, state;
    double lowX, lowZ, stepX, stepZ;
  } stairs[] = {
      {32, 5, 0, 32.5, 5.0, 0, 1},
      {33, 12, 1, 33.5, 13.0, 0, -1},
      {29, 8, 2, 29.0, 8.5, 1, 0},
      {36, 9, 3, 37.0, 9.5, -1, 0},
  };
  for (const auto& s : stairs) {
    std::ostringstream lines;
    lines << "stair " << s.x << " " << s.z << "\n"
          << "collision " << s.x << " " << s.z << "\n";
    // Just inside both edges: the far edge of a cell lies in the next one.
    const double inset = 1.0 / 1024;
    for (int i = 0; i <= 4; ++i) {
      const double t = inset + i * (1 - 2 * inset) / 4;
      lines << "adjusted " << s.lowX + s.stepX * t << " " << s.lowZ + s.stepZ * t << "\n";
    }
    int exitCode = -1;
    auto out = query(lines.str(), exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(value(out[0]), s.state) << out[0];
    const double h = value(out[1]);
    EXPECT_GE(h, 2) << out[1];
    EXPECT_NEAR(value(out[2]), h + 0.1, 0.002) << out[2];
    EXPECT_NEAR(value(out[4]), h + 0.6, 1e-5) << out[4];
    EXPECT_NEAR(value(out[6]), h + 1.1, 0.002) << out[6];
    for (int i = 3; i < 7; ++i) EXPECT_GT(value(out[static_cast<std::size_t>(i)]), value(out[i - 1u])) << out[i];
  }
}

TEST(VillageQuery, SlopesLeftToTheRuleGetTheirStates) {
  // The slope terrace at (6, 16) stores -100 on its straight and ridge cells.
  struct Stair {
    int x, z, state;
  } stairs[] = {{8, 15, 0}, {9, 22, 1}, {5, 18, 2}, {12, 19, 3}, {5, 16, 4}, {12, 21, 5}, {5, 21, 6}, {12, 16, 7}};
  std::ostringstream lines;
  for (const auto& s : stairs) lines << "stair " << s.x << " " << s.z << "\nstairauto " << s.x << " " << s.z << "\n";
  int exitCode = -1;
  auto out = query(lines.str(), exitCode);
  ASSERT_EQ(exitCode, 0);
  ASSERT_EQ(out.size(), 16u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(value(out[2 * i]), -100) << out[2 * i];
    EXPECT_EQ(value(out[2 * i + 1]), stairs[i].state) << out[2 * i + 1];
  }
}

TEST(VillageQuery, AnswersEveryKindAndReportsBadLines) {
  int exitCode = -1;
  auto out = query(
      "terrain 0 0\nwalkable 0 45\nroof 8 10\nfurniture 8 10 3\nroofadjusted 8.5 10.5 2\nobjects 8 10\n"
      "adjusted nan 1\nadjusted 1e30 2\nterrain -1 0\nfly 1 2\nterrain 1.5 2\n\nfurniture 1 2 x\n",
      exitCode);
  EXPECT_EQ(exitCode, 2);
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out[0], "{\"query\":\"terrain\",\"x\":0,\"z\":0,\"value\":2}");
  EXPECT_EQ(out[1], "{\"query\":\"walkable\",\"x\":0,\"z\":45,\"value\":false}");  // the sea
  EXPECT_NE(out[5].find("\"name\":\"House\""), std::string::npos) << out[5];
  EXPECT_NE(out[5].find("\"anchor\":[8,10]"), std::string::npos) << out[5];
  EXPECT_EQ(out[6], "{\"query\":\"adjusted\",\"x\":null,\"z\":1,\"value\":10000}");
  EXPECT_EQ(value(out[7]), 10000);  // far off a map that does not repeat
  EXPECT_EQ(value(out[8]), 0);
  EXPECT_EQ(out[9], "{\"line\":10,\"error\":\"unknown query \\\"fly\\\"\"}");
  EXPECT_NE(out[10].find("\"line\":11"), std::string::npos) << out[10];
  EXPECT_NE(out[11].find("\"line\":13"), std::string::npos) << out[11];
}

}  // namespace
