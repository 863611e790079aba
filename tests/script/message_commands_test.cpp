// The message and choice commands on the headless harness with window doubles: the window
// mutex between two runners, the message kinds, the choice texts and position, the branch of
// each result, and the lines that do nothing.
#include <gtest/gtest.h>

#include "script/message_commands.h"
#include "window_doubles.h"

namespace script_test {
namespace {

using Strings = std::vector<std::string>;

// Runs message and choice scripts against window doubles, with the test playing the user: it
// dismisses a pushed message or sets a choice, and the next frame() lets the waiting runner see
// it. scene().excludedScript is the runner that holds the window; it is set while a line waits for
// its answer and null once the line is done. The markers record their own line index, which shows
// where a script went on.
class MessageCommandsTest : public WindowCommandTest {};

TEST_F(MessageCommandsTest, SecondRunnerRepeatsItsMessageUntilTheFirstHasLeftTheQueue) {
  open();
  auto a = runner(Trigger::PARALLEL, {cmd(Kind::MESSAGE, "from A", 0), mark()}, character("A"));
  auto b = runner(Trigger::PARALLEL, {cmd(Kind::MESSAGE, "from B", 2), mark()}, character("B"));
  a->Run();
  b->Run();
  frame();
  ASSERT_EQ(message->pushed.size(), 1u);
  EXPECT_EQ(message->pushed[0].text, "from A");
  EXPECT_EQ(scene().excludedScript, a);
  // A ran first in the frame and took the mutex, so B's line pushed nothing and B stayed on it.
  EXPECT_EQ(b->cur, 0);  // the line runs again
  frame();
  EXPECT_EQ(message->pushed.size(), 1u);
  EXPECT_EQ(b->cur, 0);
  message->dismiss();
  frame();
  ASSERT_EQ(message->pushed.size(), 2u);
  EXPECT_EQ(message->pushed[1].text, "from B");
  EXPECT_EQ(message->pushed[1].align, 2);
  EXPECT_EQ(scene().excludedScript, b);
  EXPECT_EQ(recorded, Strings{"1"});  // A went on past its message
}

TEST_F(MessageCommandsTest, MessageKindsAndShortLines) {
  open();
  struct Case {
    const char* what;
    Command line;
    bool pushed;
    WindowType type;
  };
  const Case cases[] = {
      {"two attributes", cmd(Kind::MESSAGE, "hi", 1), true, WindowType::MESSAGE},
      {"window 1: no frame", cmd(Kind::MESSAGE, "hi", 1, 1), true, WindowType::NONE},
      {"window 0", cmd(Kind::MESSAGE, "hi", 1, 0), true, WindowType::MESSAGE},
      {"window 2", cmd(Kind::MESSAGE, "hi", 1, 2), true, WindowType::MESSAGE},
      {"text alone", cmd(Kind::MESSAGE, "hi"), false, WindowType::MESSAGE},
  };
  for (const Case& c : cases) {
    message->pushed.clear();
    message->queued.clear();
    auto r = play({c.line, mark()});
    ASSERT_EQ(message->pushed.size(), c.pushed ? 1u : 0u) << c.what;
    if (c.pushed) {
      EXPECT_EQ(message->pushed[0].type, c.type) << c.what;
      EXPECT_EQ(r->waiting(), true) << c.what;
      message->dismiss();
      // A pushed message ends its line only in the frame after it is dismissed. The line with text
      // alone has already finished inside play().
      frame();
    }
    EXPECT_TRUE(r->isFinished()) << c.what;
    EXPECT_EQ(scene().excludedScript, nullptr) << c.what;
    r->finalize();
  }
}

// 0 CHOICES, 1 branch 0, 2 BRANCH 1, 3 branch 1, 4 BRANCH 2, 5 branch 2, 6 ENDIF, 7 after.
std::vector<Command> threeWay(Command choicesLine) {
  return {std::move(choicesLine), marker(1), at(0, Kind::BRANCH, 1), marker(1),
          at(0, Kind::BRANCH, 2), marker(1), at(0, Kind::ENDIF),     marker()};
}

TEST_F(MessageCommandsTest, EachChoiceRunsItsBranch) {
  open();
  struct Case {
    int result;
    Strings ran;
  };
  // A result of -2 matches no branch number and runs the first branch.
  const Case cases[] = {{0, {"1", "7"}}, {1, {"3", "7"}}, {2, {"5", "7"}}, {-2, {"1", "7"}}};
  for (const Case& c : cases) {
    recorded.clear();
    auto r = play(threeWay(cmd(Kind::CHOICES, 3, "Yes", "No", "Maybe")));
    ASSERT_EQ(choices->shown.size(), 1u);
    EXPECT_EQ(choices->shown[0], (Strings{"Yes", "No", "Maybe"}));
    EXPECT_EQ(scene().excludedScript, r);
    frame();
    EXPECT_TRUE(recorded.empty()) << "still choosing";
    choices->choice = c.result;
    frame();
    EXPECT_EQ(recorded, c.ran) << c.result;
    EXPECT_EQ(scene().excludedScript, nullptr);
    choices->shown.clear();
    r->finalize();
  }
}

TEST_F(MessageCommandsTest, ChoiceTextsExpandAndThePositionFollowsThem) {
  open();
  sys().SetVariable(3, 42, Common::Guid());
  play(threeWay(cmd(Kind::CHOICES, 2, "Take \\v[3]", "Leave", 7)));
  ASSERT_EQ(choices->shown.size(), 1u);
  EXPECT_EQ(choices->shown[0], (Strings{"Take 42", "Leave"}));
  EXPECT_EQ(choices->position, 7);
  EXPECT_FALSE(choices->topMargin);

  Orvel::UI::ChoicesWindow::nextPosition = 1;
  // Answering ends the first script and frees the mutex. Otherwise the second CHOICES line would
  // keep waiting and the position would still be 7.
  choices->choice = 0;
  frame();
  play(threeWay(cmd(Kind::CHOICES, 2, "A", "B")));
  // The second line has no position attribute, and the window gets the centre even though
  // nextPosition was set to 1.
  EXPECT_EQ(choices->position, Orvel::UI::ChoicesWindow::SELECTION_POS_CENTER);
}

TEST_F(MessageCommandsTest, ChoiceCountsThatCannotBeAnsweredDoNothing) {
  open();
  // Only two texts follow the count: 0 and -1 offer nothing to choose, and 3 and 4 ask for more
  // texts than the line has. The script goes on at once and the mutex is not kept.
  for (int count : {0, -1, 3, 4}) {
    recorded.clear();
    auto r = play({cmd(Kind::CHOICES, count, "A", "B"), mark()});
    EXPECT_TRUE(choices->shown.empty()) << count;
    EXPECT_EQ(recorded, Strings{"1"}) << count;
    EXPECT_EQ(scene().excludedScript, nullptr) << count;
    r->finalize();
  }
}

}  // namespace
}  // namespace script_test
