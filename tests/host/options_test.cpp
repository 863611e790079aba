/*
 * Passes lists of command line words to parseOptions and checks its two outputs: the Options
 * object it fills in place, and a result with the action to take, a message and whether to show
 * the usage text. Options of the host become typed fields, while words meant for the game are
 * collected in their order in gameArgs. Wrong input comes back as an Error action with an exact
 * message, so the texts compared here are part of the contract.
 */
#include "host/options.h"

#include <gtest/gtest.h>

namespace {

using host::Options;
using host::OptionsResult;

// Taking the list by value lets the tests write the words in braces at the call.
OptionsResult parse(std::vector<std::string> args, Options& o) { return host::parseOptions(args, o); }

TEST(Options, AllOptionsAreRead) {
  Options o;
  // --screenshot may be repeated, and each use adds an entry in the order given. The part before
  // the colon is the frame, so "2:/tmp/a.png" gives frame 2 and the path "/tmp/a.png".
  auto r = parse({"--game", "g", "--frames", "3", "--fixed-dt", "0.0166", "--screenshot", "2:/tmp/a.png",
                  "--screenshot", "10:b.png", "--input", "in.txt", "--seed", "42", "--log", "--save-dir", "s"},
                 o);
  ASSERT_EQ(r.action, OptionsResult::Action::Run) << r.message;
  EXPECT_EQ(o.gameDir, "g");
  EXPECT_EQ(o.frames, 3);
  // fixedDt and seed are optional, so "not given" differs from a value of 0; they are checked here
  // before being dereferenced.
  ASSERT_TRUE(o.fixedDt);
  EXPECT_DOUBLE_EQ(*o.fixedDt, 0.0166);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].frame, 2);
  EXPECT_EQ(o.screenshots[0].path, "/tmp/a.png");
  EXPECT_EQ(o.screenshots[1].frame, 10);
  EXPECT_EQ(o.screenshots[1].path, "b.png");
  EXPECT_EQ(o.inputScript, "in.txt");
  ASSERT_TRUE(o.seed);
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_TRUE(o.log);
  EXPECT_EQ(o.saveDir, "s");
}

// "--frames 2" is taken out from between the game's words without disturbing their order. "map"
// passes because it follows /BattleTest; a bare word such as "stray" on its own is an error in the
// table further down.
TEST(Options, TestPlayWordsPassThroughUntouched) {
  Options o;
  auto r = parse({"/SkipLogo", "--frames", "2", "/BattleTest", "map", "POS:1", "BG:x", "/SkipTitle"}, o);
  ASSERT_EQ(r.action, OptionsResult::Action::Run) << r.message;
  EXPECT_EQ(o.gameArgs, (std::vector<std::string>{"/SkipLogo", "/BattleTest", "map", "POS:1", "BG:x", "/SkipTitle"}));
  EXPECT_EQ(o.frames, 2);
}

TEST(Options, Help) {
  Options o;
  EXPECT_EQ(parse({"--help"}, o).action, OptionsResult::Action::Help);
  EXPECT_NE(host::usage().find("--screenshot FRAME:PATH"), std::string::npos);
}

TEST(Options, ErrorsNameTheOption) {
  // The values sit at the edges: 2147483648 is one more than a 32-bit int holds, and "3x" starts
  // like a number but does not end as one. 1e39 and 1e-50 are ordinary doubles, but as a float the
  // first becomes infinite and the second 0, so both are refused.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"stray"}, "unknown option 'stray'"},
      {{"--frames"}, "--frames needs a whole number from 1 to 2147483647"},
      {{"--frames", "0"}, "--frames needs a whole number from 1 to 2147483647"},
      {{"--frames", "3x"}, "--frames needs a whole number from 1 to 2147483647"},
      {{"--frames", "2147483648"}, "--frames needs a whole number from 1 to 2147483647"},
      {{"--fixed-dt", "-1"}, "--fixed-dt needs a number of seconds above 0"},
      {{"--fixed-dt", "nan"}, "--fixed-dt needs a number of seconds above 0"},
      {{"--fixed-dt", "0"}, "--fixed-dt needs a number of seconds above 0"},
      {{"--fixed-dt", "inf"}, "--fixed-dt needs a number of seconds above 0"},
      {{"--fixed-dt", "1e39"}, "--fixed-dt needs a number of seconds above 0"},
      {{"--fixed-dt", "1e-50"}, "--fixed-dt needs a number of seconds above 0"},
      {{"--frames=0"}, "--frames needs a whole number from 1 to 2147483647"},
      {{"--screenshot", "2"}, "--screenshot needs FRAME:PATH, with FRAME a frame number from 0"},
      {{"--screenshot", "x:a.png"}, "--screenshot needs FRAME:PATH, with FRAME a frame number from 0"},
      {{"--screenshot", "3:"}, "--screenshot needs FRAME:PATH, with FRAME a frame number from 0"},
      {{"--seed", "-4"}, "--seed needs a whole number, 0 or more"},
      {{"--game"}, "--game needs a folder"},
      {{"--input", ""}, "--input needs a file"},
  };
  for (const Case& c : cases) {
    // A new object per case keeps values from an earlier row out of the next one.
    Options o;
    auto r = parse(c.args, o);
    EXPECT_EQ(r.action, OptionsResult::Action::Error) << c.args[0];
    EXPECT_EQ(r.message, c.message) << c.args[0];
    // Only a wrong option brings the usage text; a wrong value is one line.
    EXPECT_EQ(r.showUsage, c.message.starts_with("unknown option")) << c.args[0];
  }
}

// The split is at the first '=' alone: "--game=g=1" gives "g=1", and "--screenshot=2:a=b.png"
// keeps the '=' in its path. "--save-dir=" counts as a value that is present but empty, which is
// an error.
TEST(Options, EqualsFormsReadAsTwoWords) {
  Options o;
  auto r = parse({"--game=g=1", "--frames=3", "--fixed-dt=0.5", "--screenshot=2:a=b.png", "--save-dir=", "/SkipLogo"},
                 o);
  ASSERT_EQ(r.action, OptionsResult::Action::Error) << r.message;  // an empty --save-dir
  EXPECT_EQ(r.message, "--save-dir needs a folder");
  r = parse({"--game=g=1", "--frames=3", "--fixed-dt=0.5", "--screenshot=2:a=b.png", "/SkipLogo"}, o);
  ASSERT_EQ(r.action, OptionsResult::Action::Run) << r.message;
  EXPECT_EQ(o.gameDir, "g=1");
  EXPECT_EQ(o.frames, 3);
  EXPECT_DOUBLE_EQ(*o.fixedDt, 0.5);
  EXPECT_EQ(o.screenshots.at(0).path, "a=b.png");
  EXPECT_EQ(o.gameArgs, std::vector<std::string>{"/SkipLogo"});
  Options fresh;
  // --log takes no value, so after the split "yes" stands as a word of its own, and the message
  // names that word instead of the option.
  EXPECT_EQ(parse({"--log=yes"}, fresh).message, "unknown option 'yes'");
}

}  // namespace
