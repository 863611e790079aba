// orvel-battle run on the demo game: its timeline of the battle window and the popups, and
// its pictures through the offscreen GL host (the command window growing and open, an
// action message over the meadow) at 960 x 540 and letterboxed in 1024 x 768.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

// Only the picture test passes this id, to --bg; the timeline and state tests leave the background
// unset because they compare no pixels.
const char* const kMeadow = "3ec7d4cd-6fba-5c0e-b98e-18ddeffb034a";

// GoogleTest builds a new fixture for each test, so each has its own dir. Within one test the
// files in it are shared, and a later run that writes the same name replaces the earlier file.
class OrvelBattleWindows : public ::testing::Test {
 protected:
  testing_support::ToolRun run(const std::string& args) {
    // At 60 frames per second this step is 0.0166667 x 60 = 1.000002 frames, close enough to 1 for
    // the whole-frame counts below. The frame numbers in this file depend on it.
    return testing_support::runTool("orvel-battle", "run --fixed-dt 0.0166667 " + args,
                                    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  }
  std::string tape(const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path reaches the tool. Each call overwrites the previous tape.
    std::ofstream(dir.file("tape")) << text;
    return dir.file("tape");
  }
  testing_support::TempDir dir;
};

TEST_F(OrvelBattleWindows, TheTimelineFollowsTheWindowsByStateAndThePopupsTimers) {
  // Aria is poisoned; both heroes attack a monster that outlives the turn.
  const auto r = run("--hero Aria,ailments=1 --hero Bram --monster \"Moss Jelly,hp=999\" --max-turns 1 --tape " +
                     tape("1 0 attack\n1 1 attack\n"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto parsed = testing_support::JsonParser(r.out).parse();
  ASSERT_TRUE(parsed) << r.out;
  const JsonValue& timeline = (*parsed)["timeline"];
  ASSERT_FALSE(timeline.items.empty()) << r.out;
  std::vector<std::string> windows;
  std::vector<int> windowFrames;
  for (const JsonValue& e : timeline.items)
    if (e["kind"].text == "window") {
      // A window without text is recorded by its name alone, such as "None"; one with text becomes
      // "MessageWindow: Aria attacks Moss Jelly!". windowFrames grows in step with windows, so one
      // index serves both.
      windows.push_back(e["window"].text + (e["text"].text.empty() ? "" : ": " + e["text"].text));
      windowFrames.push_back(static_cast<int>(e["frame"].number));
    }
  // A command window per hero, then the heroes' actions (the monster's own choice follows).
  // clang-format off
  const std::vector<std::string> expected = {
      "PlayerCommandWindow", "None",
      "PlayerCommandWindow", "None",
      "MessageWindow: Aria attacks Moss Jelly!", "None",
      "MessageWindow: Aria is hurt by poison!", "None",
      "MessageWindow: Bram attacks Moss Jelly!", "None"};
  // clang-format on
  ASSERT_GE(windows.size(), expected.size());
  // Only the first ten entries are compared, since the monster's action may add more. The size
  // check above keeps the end iterator within the vector.
  EXPECT_EQ(std::vector<std::string>(windows.begin(), windows.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  // Each popup ends 41 + 3n frames after its start (a miss 44); the message it belongs to
  // closes in the next update.
  int popups = 0;
  for (std::size_t i = 0; i < timeline.items.size(); ++i) {
    const JsonValue& start = timeline.items[i];
    if (start["kind"].text != "popup" || start["event"].text != "start") continue;
    ++popups;
    const JsonValue* end = nullptr;
    // The nearest later end with the same target is taken as the partner. That pairing holds
    // because popups of one target run one after another, while those of different targets may
    // overlap.
    for (std::size_t j = i + 1; j < timeline.items.size() && !end; ++j) {
      const JsonValue& e = timeline.items[j];
      if (e["kind"].text == "popup" && e["event"].text == "end" && e["target"].text == start["target"].text) end = &e;
    }
    ASSERT_NE(end, nullptr) << start["text"].text;
    // Timers start at -5, each further character 3 lower, and the popup goes when the last reaches
    // 40. For "123" the last starts at -11 and needs 51 steps, the first of them in the start
    // frame, so the end comes 50 frames later: 41 + 3 x 3. A miss moves all its characters
    // together and lasts as long as one digit, 44.
    const int length = start["type"].text == "Miss" ? 44 : 41 + 3 * static_cast<int>(start["text"].text.size());
    EXPECT_EQ(end->operator[]("frame").number - start["frame"].number, length) << start["text"].text;
    const int endFrame = static_cast<int>(end->operator[]("frame").number);
    bool closed = false;
    // Several windows close during the turn, so any "None" on exactly the next frame counts: a
    // popup ending at frame 247 needs one at 248.
    for (std::size_t w = 0; w < windows.size(); ++w) closed |= windows[w] == "None" && windowFrames[w] == endFrame + 1;
    EXPECT_TRUE(closed) << "the message closes after its popups (" << endFrame << ")";
  }
  // A lower bound, because the monster's own attack may add a popup. It also stops the loop from
  // passing with nothing checked.
  EXPECT_GE(popups, 3) << "the two attacks and the poison";
}

TEST_F(OrvelBattleWindows, PicturesWithoutAGlContextExitWithThree) {
  // This calls runTool directly because run() always selects the offscreen driver, and the case
  // needs the dummy one.
  const auto r = testing_support::runTool(
      "orvel-battle", "run --hero Aria --monster \"Moss Jelly\" --max-frames 5 --screenshot 3:" + dir.file("x.png"),
      "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(r.out, "") << "no JSON";
  // The size error is tried under the offscreen driver, so exit code 2 for a bad argument can't be
  // mixed up with the 3 above.
  const auto bad = run("--size 10 --hero Aria --monster \"Moss Jelly\"");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--size must be WxH"), std::string::npos) << bad.err;
}

// The state report's "windows" lists the shown battle window.
TEST_F(OrvelBattleWindows, TheStateListsTheShownBattleWindow) {
  const std::string command = dir.file("command.json"), message = dir.file("message.json");
  auto r = run("--hero Aria --hero Bram --monster \"Moss Jelly\" --max-frames 96 --state 95:" + command);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The tape answers both command windows, so by frame 100 the battle has moved on to Aria's
  // message; without it the command window would still be waiting.
  r = run("--hero Aria --hero Bram --monster \"Moss Jelly\" --max-turns 1 --state 100:" + message + " --tape " +
          tape("1 0 attack\n1 1 attack\n"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream a(command), b(message);
  const auto first = testing_support::JsonParser(std::string(std::istreambuf_iterator<char>(a), {})).parse();
  const auto second = testing_support::JsonParser(std::string(std::istreambuf_iterator<char>(b), {})).parse();
  ASSERT_TRUE(first && second);
  const JsonValue& list = (*first)["windows"];
  // Asserted rather than expected, as the lines below index item 0.
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0]["kind"].text, "ChoiceWindowDrawer");
  EXPECT_EQ(list.items[0]["name"].text, "battle.command");
  ASSERT_FALSE(list.items[0]["items"].items.empty());
  EXPECT_EQ(list.items[0]["items"].items[0]["text"].text, "Attack");
  EXPECT_TRUE(list.items[0]["items"].items[0]["enabled"].boolean);
  EXPECT_EQ(list.items[0]["cursor"].number, 0);
  EXPECT_EQ(list.items[0]["pages"].number, 1);
  EXPECT_FALSE(list.items[0]["onCancel"].boolean);
  const JsonValue& shown = (*second)["windows"];
  ASSERT_EQ(shown.items.size(), 1u);
  EXPECT_EQ(shown.items[0]["kind"].text, "BattleViewer");
  EXPECT_EQ(shown.items[0]["name"].text, "battle.message");
  EXPECT_EQ(shown.items[0]["window"].text, "MessageWindow");
  EXPECT_EQ(shown.items[0]["text"].text, "Aria attacks Moss Jelly!");
}

TEST_F(OrvelBattleWindows, TheCommandWindowAndAnActionMessageMatchTheirGoldensAtBothSizes) {
  for (const char* size : {"960x540", "1024x768"}) {
    // Without a tape the command window waits for keys: growing at 79, open at 95.
    const std::string grow = dir.file("grow.png"), open = dir.file("open.png"), message = dir.file("message.png");
    // The shot names are reused for the second size, so each size's pictures must be read and
    // compared before the next pass overwrites them.
    auto r = run(std::string("--size ") + size + " --hero Aria --hero Bram --monster \"Moss Jelly\" --bg " + kMeadow +
                 " --max-frames 96 --screenshot 79:" + grow + " --screenshot 95:" + open);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = run(std::string("--size ") + size + " --hero Aria --hero Bram --monster \"Moss Jelly\" --bg " + kMeadow +
            " --max-turns 1 --max-frames 101 --screenshot 100:" + message + " --tape " +
            tape("1 0 attack\n1 1 attack\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first pair is spelled out because the list's element type is deduced from it; the bare
    // braces after it have no type of their own.
    for (const auto& [shot, name] : {std::pair{grow, "command_grow"}, {open, "command_open"}, {message, "message"}}) {
      int w = 0, h = 0;
      const std::vector<uint8_t> px = testing_support::readPng(shot, w, h);
      ASSERT_FALSE(px.empty()) << shot;
      testing_support::expectGolden(px, w, h,
                                    std::string("tests/battleview/golden/battle_") + name + "_" + size + ".png");
    }
  }
}

}  // namespace
