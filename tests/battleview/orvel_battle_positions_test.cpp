// orvel-battle positions: one lookup of the 3D stage layout, or every group's cells.
#include <gtest/gtest.h>

#include <string>

#include "support/json_value.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

JsonValue run(const std::string& args) {
  const testing_support::ToolRun r = testing_support::runTool("orvel-battle", "positions " + args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  auto parsed = testing_support::JsonParser(r.out).parse();
  EXPECT_TRUE(parsed) << r.out;
  return parsed ? *parsed : JsonValue{};
}

TEST(OrvelBattlePositions, OneLookupAroundAGivenCentre) {
  // The third of four monsters stands in the front row at the centre's x.
  const JsonValue m = run("--center 10:20 --type ENEMY --num 2 --max 4");
  EXPECT_EQ(m["x"].number, 10);
  EXPECT_EQ(m["y"].number, 19);
  EXPECT_EQ(m["slot"].text, "ForwardCenter");
  EXPECT_EQ(m["type"].text, "ENEMY");

  // A fifth hero is looked up as the fourth of four (clamped): x + 3, y + 3 from (14, 14).
  const JsonValue h = run("--type FRIEND --num 4 --max 5");
  EXPECT_EQ(h["x"].number, 17);
  EXPECT_EQ(h["y"].number, 17);
  EXPECT_EQ(h.get("slot"), nullptr);
}

TEST(OrvelBattlePositions, WholeTables) {
  const JsonValue t = run("");
  EXPECT_EQ(t["center"]["x"].number, 14);
  ASSERT_EQ(t["friend"].items.size(), 4u);
  ASSERT_EQ(t["enemy"].items.size(), 6u);
  ASSERT_EQ(t["enemy"].items[5].items.size(), 6u);
  // Six monsters: index 1 at x - 3 in the front row.
  const JsonValue& six1 = t["enemy"].items[5].items[1];
  EXPECT_EQ(six1["x"].number, 11);
  EXPECT_EQ(six1["y"].number, 13);
  EXPECT_EQ(six1["slot"].text, "ForwardLeft");
  EXPECT_EQ(t["friend"].items[1].items[0]["x"].number, 13);
}

TEST(OrvelBattlePositions, BadOptionsFailWithOneLine) {
  for (const char* args :
       {"--type BOTH --num 0 --max 1", "--type ENEMY --num 0", "--center 3", "--num x --max 1 --type FRIEND"}) {
    const testing_support::ToolRun r = testing_support::runTool("orvel-battle", std::string("positions ") + args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_TRUE(r.out.empty()) << args;
    EXPECT_NE(r.err.find("orvel-battle: positions:"), std::string::npos) << r.err;
  }
}

}  // namespace
