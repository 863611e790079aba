// The wander script of moving event pages, and the script builder of tests and tools.
#include "data/util_script.h"

#include <gtest/gtest.h>

#include "data/script_builder.h"

using namespace Orvel::Common;
using F = Rom::Script::Command::FuncType;

namespace {

// Writes one line per command as KIND@indent followed by its attributes, with strings in quotes
// and the rest as integers, so a whole script can be compared as text.
std::string shape(const Rom::Script& s) {
  std::string out;
  for (const auto& c : s.commands) {
    out += enumName(c.type) + "@" + std::to_string(c.indent);
    for (const auto& a : c.attrList)
      out += " " +
             (a->type() == Rom::Script::Attr::ATTR_STRING ? "'" + a->GetString() + "'" : std::to_string(a->GetInt()));
    out += "\n";
  }
  return out;
}

TEST(WanderScript, RandomAtTheFastestTimingWaitsNever) {
  const std::int32_t limits[] = {12, 4, 9, 1};
  auto s = Util::createMoveScript(1, 3, limits, "walk");
  EXPECT_EQ(s->name, "AutoMove");
  EXPECT_EQ(s->trigger, Rom::Script::Trigger::PARALLEL_MV);
  std::string expected = "LOOP@0\n";
  // Timing 3 leaves the waits out altogether. The attributes are the move kind 4, a 1, the four
  // limits in the given order and the graphic motion name last.
  for (int i = 0; i < 10; ++i) expected += "ROUTE_MOVE@1 4 1 12 4 9 1 'walk'\n";
  expected += "ENDLOOP@0\n";
  EXPECT_EQ(shape(*s), expected);
}

TEST(WanderScript, FollowWaitsByTiming) {
  auto s = Util::createMoveScript(2, -2, {}, "");
  std::string expected = "LOOP@0\n";
  // Following is not constant: eight moves of kind 5 are followed by two of kind 4, the random
  // kind. With no limits given, none are written.
  for (int i = 0; i < 10; ++i) expected += std::string("ROUTE_MOVE@1 ") + (i < 8 ? "5" : "4") + " 1 ''\nWAIT@1 100 0\n";
  expected += "ENDLOOP@0\n";
  EXPECT_EQ(shape(*s), expected);
}

TEST(WanderScript, MoveKindsAndWaitsOfEveryTiming) {
  for (auto [moveType, kind] : std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {2, 5}, {3, 6}, {4, 0}, {-1, 0}}) {
    auto s = Util::createMoveScript(moveType, 0, {}, "");
    // With waits, move n sits at index 2n - 1 and its wait at 2n, after the LOOP at 0. So 15 is
    // the eighth move, and 17 and 19 are the last two.
    EXPECT_EQ(s->commands[1].attr(0)->GetInt(), kind) << moveType;
    EXPECT_EQ(s->commands[15].attr(0)->GetInt(), kind) << moveType;  // the eighth
    EXPECT_EQ(s->commands[17].attr(0)->GetInt(), 4) << moveType;
    EXPECT_EQ(s->commands[19].attr(0)->GetInt(), 4) << moveType;
  }
  // Timing 3 is missing here because it has no waits to check. Values outside the known range,
  // such as 7 and -4, wait 30 frames like timing 1.
  for (auto [timing, frames] :
       std::vector<std::pair<int, int>>{{-3, 120}, {-2, 100}, {-1, 80}, {0, 60}, {1, 30}, {2, 15}, {7, 30}, {-4, 30}}) {
    auto s = Util::createMoveScript(1, timing, {}, "");
    // Ten moves, ten waits and the two loop commands make 22.
    ASSERT_EQ(s->commands.size(), 22u) << timing;
    EXPECT_EQ(s->commands[2].type, F::WAIT);
    EXPECT_EQ(s->commands[2].attr(0)->GetInt(), frames) << timing;
    EXPECT_EQ(s->commands[2].attr(1)->GetInt(), 0);
  }
}

TEST(ScriptBuilderTest, KindsByNameIndentedByBlocks) {
  ScriptBuilder b(Rom::Script::Trigger::TALK, "talk");
  b.add("LOOP")
      .add("IFSWITCH", 5, 0)
      .add("MESSAGE", "on", 1.5f)
      .add("ELSE")
      .add("BREAK")
      .add("ENDIF")
      .add("ENDLOOP")
      .add("WAIT", 30, Rom::Script::Command::WaitUnitType::FRAMES);
  auto s = b.take();
  EXPECT_EQ(s->name, "talk");
  EXPECT_EQ(s->trigger, Rom::Script::Trigger::TALK);
  // ELSE and the closing commands return to the level of their opening one. The float 1.5 reads as
  // 1500, that is, in thousandths.
  EXPECT_EQ(shape(*s),
            "LOOP@0\nIFSWITCH@1 5 0\nMESSAGE@2 'on' 1500\nELSE@1\nBREAK@2\nENDIF@1\nENDLOOP@0\nWAIT@0 30 0\n");
  // take() hands the script over and leaves the builder empty.
  EXPECT_TRUE(b.script().commands.empty());
  EXPECT_THROW(b.add("NO_SUCH_KIND"), std::invalid_argument);
}

}  // namespace
