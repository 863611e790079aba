/*
 * Feeds script text to InputScript::parse and checks the events it yields, their order and the
 * exact error messages. Each script line holds a frame number, an action and its arguments;
 * comments and blank lines yield nothing but still count as lines. A script with an error is
 * refused as a whole, with the first bad line named. Reading from disk adds its own errors for a
 * missing file and for a folder.
 */
#include "host/input_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using host::InputScript;
using host::ScriptEvent;
using Kind = ScriptEvent::Kind;

TEST(InputScript, ReadsEveryEventKind) {
  const char* text =
      "# opening\n"
      "0 key down Return\n"
      "\n"
      "2 key up Left Shift   # names with blanks are allowed\n"
      "3 pad down a\n"
      "3 pad up dpup\n"
      "4 touch down 1 480 270.5\r\n"
      "5 touch move 1 10 20\n"
      "6 touch up 1\n"
      "6 touch up 2 5 6\n"
      "9 quit\n";
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::parse(text, s, error)) << error;
  // Eleven lines give nine events, as the comment and the blank line add none. This has to be an
  // assertion, because the indexing below would otherwise run past the end.
  ASSERT_EQ(s.events.size(), 9u);

  EXPECT_EQ(s.events[0].kind, Kind::KeyDown);
  EXPECT_EQ(s.events[0].code, SDL_SCANCODE_RETURN);
  // Lines count from 1 and include the comment line above this one.
  EXPECT_EQ(s.events[0].line, 2);
  EXPECT_EQ(s.events[1].kind, Kind::KeyUp);
  // The blank inside "Left Shift" belongs to the name, while the blanks before the # do not.
  EXPECT_EQ(s.events[1].code, SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(s.events[1].frame, 2);
  EXPECT_EQ(s.events[2].kind, Kind::PadDown);
  EXPECT_EQ(s.events[2].code, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(s.events[3].kind, Kind::PadUp);
  EXPECT_EQ(s.events[3].code, SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(s.events[4].kind, Kind::TouchDown);
  EXPECT_EQ(s.events[4].finger, 1);
  EXPECT_FLOAT_EQ(s.events[4].x, 480.0f);
  // This line ends in a carriage return, which must not spoil the last number.
  EXPECT_FLOAT_EQ(s.events[4].y, 270.5f);
  EXPECT_EQ(s.events[5].kind, Kind::TouchMove);
  EXPECT_EQ(s.events[6].kind, Kind::TouchUp);
  // A lift may leave out its position. The flag tells that apart from a lift at a real point such
  // as 5, 6.
  EXPECT_FALSE(s.events[6].hasPosition);
  EXPECT_TRUE(s.events[7].hasPosition);
  EXPECT_EQ(s.events[8].kind, Kind::Quit);
  EXPECT_EQ(s.events[8].frame, 9);
}

TEST(InputScript, OrdersByFrameKeepingLineOrderWithinAFrame) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::parse("5 key down A\n1 key down B\n5 key up A\n1 quit\n", s, error)) << error;
  ASSERT_EQ(s.events.size(), 4u);
  EXPECT_EQ(s.events[0].line, 2);
  EXPECT_EQ(s.events[1].line, 4);
  EXPECT_EQ(s.events[2].line, 1);
  EXPECT_EQ(s.events[3].line, 3);
}

TEST(InputScript, ByteOrderMarkAndCrlfLineEndsReadAsPlainLines) {
  InputScript s;
  std::string error;
  // The literal is split after the mark because a hex escape would otherwise swallow the digit 0
  // that follows it.
  ASSERT_TRUE(
      InputScript::parse("\xEF\xBB\xBF"
                         "0 key down Return\r\n1 key up Return\r\n",
                         s, error))
      << error;
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[0].frame, 0);
  EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::KeyDown);
  EXPECT_EQ(s.events[1].kind, ScriptEvent::Kind::KeyUp);
}

TEST(InputScript, ErrorsGiveLineAndReason) {
  // Pairs a script with the whole message expected, so a change of wording in the parser has to be
  // repeated here.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"x key down A", "line 1: 'x' is not a frame number"},
      {"-1 key down A", "line 1: '-1' is not a frame number"},
      {"\n\n3", "line 3: missing action after the frame number"},
      {"1 jump", "line 1: unknown action 'jump'"},
      {"1 key", "line 1: key needs down or up"},
      {"1 key press A", "line 1: unknown key state 'press'"},
      {"1 key down", "line 1: key needs a key name"},
      {"1 key down NoSuchKey", "line 1: unknown key 'NoSuchKey'"},
      {"1 pad down", "line 1: pad needs one button name"},
      {"1 pad down trigger", "line 1: unknown pad button 'trigger'"},
      {"1 pad move a", "line 1: unknown pad state 'move'"},
      {"1 touch", "line 1: touch needs down or up or move"},
      {"1 touch down", "line 1: touch down needs a finger id"},
      {"1 touch down f 1 2", "line 1: 'f' is not a finger id"},
      {"1 touch down 0 1", "line 1: touch down needs FINGER X Y"},
      {"1 touch move 0 a b", "line 1: touch position must be two numbers"},
      {"1 touch up 0 1", "line 1: touch up takes FINGER or FINGER X Y"},
      {"1 quit now", "line 1: quit takes no arguments"},
      {"0 quit\n2 key down A\n3 key up Nope", "line 3: unknown key 'Nope'"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::parse(c.text, s, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // No event survives an error, even from good lines before it: the last case has two valid
    // lines ahead of the bad one.
    EXPECT_TRUE(s.events.empty());
  }
}

TEST(InputScript, MissingFileIsNamed) {
  InputScript s;
  std::string error;
  EXPECT_FALSE(InputScript::load("/nonexistent/input.txt", s, error));
  // The reason in brackets is the system's own text for a path that does not exist.
  EXPECT_EQ(error, "cannot read input script '/nonexistent/input.txt' (No such file or directory)");
  // A folder is not an empty script.
  EXPECT_FALSE(InputScript::load("/", s, error));
  // The same error string is used twice, so this also shows that the second failure replaces the
  // first message.
  EXPECT_EQ(error, "input script '/': not a file");
}

}  // namespace
