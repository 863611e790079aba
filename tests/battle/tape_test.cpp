// The decision tape: its lines, its errors and the order in which openings take them.
#include <gtest/gtest.h>

#include "battle/battle_tape.h"

namespace {

using Orvel::Battle::BattleTape;

TEST(BattleTape, ReadsDecisions) {
  BattleTape tape;
  std::string error;
  ASSERT_TRUE(
      BattleTape::parse("# a comment\n"
                        "1 0 attack m2\n"
                        "\n"
                        "1 1 skill Fire m1   # burn it\n"
                        "* 0 guard\n"
                        "2 1 item Potion h0\n"
                        "3 2 command 3\n"
                        "3 3 cancel\n",
                        "t.tape", tape, error))
      << error;
  ASSERT_EQ(tape.lines().size(), 6u);
  const BattleTape::Line& skill = tape.lines()[1];
  EXPECT_EQ(skill.lineNumber, 4);
  // The turn is optional: a number is stored as it stands and '*' leaves it empty.
  EXPECT_EQ(*skill.turn, 1);
  EXPECT_EQ(skill.hero, 1);
  EXPECT_EQ(skill.action, BattleTape::Action::skill);
  EXPECT_EQ(skill.name, "Fire");
  ASSERT_TRUE(skill.target);
  EXPECT_TRUE(skill.target->monster);
  // Monsters are kept with the number as written, from 1, while heroes count from 0. The flag
  // monster tells which count the index belongs to.
  EXPECT_EQ(skill.target->index, 1);
  EXPECT_FALSE(tape.lines()[2].turn) << "'*'";
  EXPECT_FALSE(tape.lines()[3].target->monster);
  EXPECT_EQ(tape.lines()[4].row, 3);

  // The tape still holds the six decisions from above. Parsing replaces them and does not add to
  // them.
  EXPECT_TRUE(BattleTape::parse("", "empty", tape, error));
  EXPECT_TRUE(tape.lines().empty());
}

TEST(BattleTape, ReadsMenuMarksKeysAndRawEntries) {
  BattleTape tape;
  std::string error;
  ASSERT_TRUE(
      BattleTape::parse("menu 1 0 skill Fire m2\n"
                        "frame 120 key down Return\n"
                        "2 1 keys\n"
                        "frame 7   pad up dpleft\n",
                        "t", tape, error))
      << error;
  // The two kinds of line are kept apart: decisions go to lines() and entries that begin with
  // "frame" go to rawInputs(), each in the order of the text.
  ASSERT_EQ(tape.lines().size(), 2u);
  EXPECT_TRUE(tape.lines()[0].viaMenu);
  EXPECT_EQ(tape.lines()[0].name, "Fire");
  EXPECT_EQ(tape.lines()[0].target->index, 2);
  EXPECT_FALSE(tape.lines()[1].viaMenu);
  EXPECT_EQ(tape.lines()[1].action, BattleTape::Action::keys);
  ASSERT_EQ(tape.rawInputs().size(), 2u);
  EXPECT_EQ(tape.rawInputs()[0].frame, 120);
  // Everything after the frame number is kept as one string. The extra spaces before "pad" in the
  // last line are not part of it.
  EXPECT_EQ(tape.rawInputs()[0].words, "key down Return");
  EXPECT_EQ(tape.rawInputs()[0].lineNumber, 2);
  EXPECT_EQ(tape.rawInputs()[1].words, "pad up dpleft");
}

TEST(BattleTape, NamesTheFileAndLineOfAMalformedLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 0\n", "t:1: a decision is [menu] TURN HERO ACTION [NAME] [TARGET]"},
      {"\n0 0 attack\n", "t:2: the turn must be 1, 2, ... or '*', not '0'"},
      {"1 4 attack\n", "t:1: the hero must be 0 to 3, not '4'"},
      {"1 0 jump\n", "t:1: unknown action 'jump'"},
      {"1 0 skill\n", "t:1: skill needs the name of the entry"},
      {"1 0 command x\n", "t:1: command needs a row number from 0"},
      {"1 0 attack x3\n", "t:1: the target must be mK or hI (0 to 3), not 'x3'"},
      {"1 0 attack h4\n", "t:1: the target must be mK or hI (0 to 3), not 'h4'"},
      {"1 0 cancel m1\n", "t:1: the target must be mK or hI (0 to 3), not 'm1'"},
      {"1 0 attack m1 m2\n", "t:1: unexpected 'm2'"},
      {"menu 1 0\n", "t:1: a decision is [menu] TURN HERO ACTION [NAME] [TARGET]"},
      {"menu 1 0 keys\n", "t:1: keys are the menu's already; drop 'menu'"},
      {"1 0 keys m1\n", "t:1: the target must be mK or hI (0 to 3), not 'm1'"},
      {"frame x key down Return\n", "t:1: a raw entry is frame N key|pad down|up NAME"},
      {"frame 3 mouse down left\n", "t:1: a raw entry is frame N key|pad down|up NAME"},
      {"frame 3 key press Return\n", "t:1: a raw entry is frame N key|pad down|up NAME"},
      {"frame 3 key down\n", "t:1: a raw entry is frame N key|pad down|up NAME"},
  };
  for (const Case& c : cases) {
    // A fresh tape and error for each case, so no text is left over from the one before.
    BattleTape tape;
    std::string error;
    EXPECT_FALSE(BattleTape::parse(c.text, "t", tape, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(BattleTape, OpeningsTakeTheTurnsLinesThenTheStarLine) {
  BattleTape tape;
  std::string error;
  // The '*' line stands between the numbered ones to show that its place in the text does not
  // matter. The lines of the turn are used up first.
  ASSERT_TRUE(BattleTape::parse("1 0 guard\n1 0 charge\n* 0 attack m1\n2 1 escape\n", "t", tape, error));
  EXPECT_EQ(tape.next(1, 0)->action, BattleTape::Action::guard);
  EXPECT_EQ(tape.next(1, 0)->action, BattleTape::Action::charge);
  EXPECT_EQ(tape.next(1, 0)->action, BattleTape::Action::attack);
  EXPECT_EQ(tape.next(2, 0)->action, BattleTape::Action::attack) << "the '*' line serves every turn";
  EXPECT_FALSE(tape.next(1, 1)) << "nothing left: the default attack";
  EXPECT_EQ(tape.next(2, 1)->action, BattleTape::Action::escape);
  // No line fits this turn and hero, yet each call counts as an opening. 14 calls and the two
  // below make 16, which is allowed, and the 17th is too many. The six openings taken before by
  // others are not added to this count.
  for (int i = 0; i < 14; ++i) tape.next(3, 2);
  EXPECT_FALSE(tape.tooManyOpenings());
  tape.next(3, 2);
  tape.next(3, 2);
  EXPECT_FALSE(tape.tooManyOpenings()) << "16 openings are allowed";
  tape.next(3, 2);
  EXPECT_TRUE(tape.tooManyOpenings());
}

}  // namespace
