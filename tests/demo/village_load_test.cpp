// The demo village loaded by orvel-map on both routes: its progress reports, and a second
// load that finds every cluster in the vertex cache.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/tool_run.h"

namespace {

// The search resumes one character past the last hit, so overlapping hits would count too; the
// patterns passed here cannot overlap themselves.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// Reads the first integer that follows the quoted name and a colon with no space between, and
// gives -1 when there is none. Where a field occurs more than once the caller has to cut the text
// first, as the second-load test does.
int intField(const std::string& s, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(s, m, std::regex("\"" + name + "\":(-?[0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

const std::string kGame = std::string(ORVEL_BINARY_DIR) + "/demo-game";

TEST(VillageLoad, ReportsTwiceTheClustersOnTheBuiltRouteAndOnceOnThePrebuiltOne) {
  auto built = testing_support::runTool("orvel-map", "load " + kGame + " --map Village");
  ASSERT_EQ(built.exitCode, 0) << built.out;
  const int n = intField(built.out, "columns") * intField(built.out, "rows");
  ASSERT_GT(n, 0) << built.out.substr(0, 300);
  // With n clusters the built route gives 2n + 1 texts: n that begin with "Geometry " and n + 1
  // others. The prebuilt route below gives just n + 1, so 4 clusters mean 9 texts against 5.
  EXPECT_EQ(count(built.out, "\"text\":"), 2 * n + 1);
  EXPECT_EQ(count(built.out, "\"text\":\"Geometry "), n);
  EXPECT_GE(intField(built.out, "advances"), 2 * n + 1 + intField(built.out, "objects"));
  EXPECT_NE(built.out.find("\"light\":true,\"sea\":true,\"sky\":true,\"weather\":true"), std::string::npos);
  EXPECT_EQ(built.out.find("\"stat\":-100"), std::string::npos);  // every stair worked out

  auto pre = testing_support::runTool("orvel-map", "load " + kGame + " --map Village --route prebuilt");
  ASSERT_EQ(pre.exitCode, 0) << pre.out;
  EXPECT_EQ(count(pre.out, "\"text\":"), n + 1);
  EXPECT_EQ(count(pre.out, "\"text\":\"Geometry "), 0);
  EXPECT_EQ(intField(pre.out, "objects"), 0);
  EXPECT_NE(pre.out.find("\"fog_color\":[0,0,0,0],\"light\":false,\"sea\":false,\"sky\":false,\"weather\":false"),
            std::string::npos)
      << pre.out.substr(pre.out.size() > 300 ? pre.out.size() - 300 : 0);
}

TEST(VillageLoad, SecondLoadFindsEveryClusterCached) {
  auto run = testing_support::runTool("orvel-map", "load " + kGame + " --map Village --twice");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // The + 1 moves the outer search past the first match. If there is no match at all, npos + 1
  // wraps to 0 and the search fails again, so the assertion below catches that case too.
  const size_t second = run.out.find("{\"advances\"", run.out.find("{\"advances\"") + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string first = run.out.substr(0, second), again = run.out.substr(second);
  EXPECT_EQ(count(first, "\"cached\":true"), 0);
  EXPECT_EQ(count(again, "\"cached\":false"), 0);
  // Without this, the check above would also pass on output that holds no cached field.
  EXPECT_GT(count(again, "\"cached\":true"), 0);
  // The second load's first report still carries the first load's count.
  EXPECT_EQ(intField(again, "max"), 2 * intField(run.out, "columns") * intField(run.out, "rows"));
}

TEST(VillageLoad, RefusesAnUnknownRoute) {
  EXPECT_EQ(testing_support::runTool("orvel-map", "load " + kGame + " --map Village --route other").exitCode, 2);
  EXPECT_EQ(testing_support::runTool("orvel-map", "load " + kGame).exitCode, 2);
}

}  // namespace
