/*
 * Checks the two stages that prepare a formula for evaluation, and a few small helpers.
 * ParseFormula cuts the text into words and operators, and SortToRPN reorders those tokens into
 * postfix form, so the second group of tests runs through both. Neither stage rejects malformed
 * input; the tests pin what comes out of it.
 */
#include "data/util_formula.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Orvel::Common;
using Tokens = std::vector<std::string>;

std::string joined(const Tokens& t) {
  std::string s;
  for (const auto& x : t) s += (s.empty() ? "" : " ") + x;
  return s;
}

TEST(ParseFormula, SplitsOperatorsAndDropsSpaces) {
  struct Case {
    const char* formula;
    Tokens tokens;
  } cases[] = {
      {"a.atk*2-rand(1,10)", {"a.atk", "*", "2", "-", "rand", "(", "1", ",", "10", ")"}},
      {"  12 +  3 ", {"12", "+", "3"}},
      {"a%b", {"a", "%", "b"}},
      {"x-(y)", {"x", "-", "(", "y", ")"}},
      {"a b", {"ab"}},             // a space joins, it does not separate
      {"-5", {"-", "5"}},          // no unary minus
      {"a\tb\n.c", {"a\tb\n.c"}},  // tabs and line breaks belong to words
      {"", {}},
      {"((", {"(", "("}},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::ParseFormula(c.formula), c.tokens) << c.formula;
}

TEST(SortToRPN, PostfixOrderWithBracketLevels) {
  // The comma is an operator weaker than the arithmetic ones, and a function name follows its
  // arguments: in min(a, b*2) the product is finished first, then the comma, then min.
  struct Case {
    const char* formula;
    const char* rpn;
  } cases[] = {
      {"1 + 2 * 3", "1 2 3 * +"},
      {"(1 + 2) * 3", "1 2 + 3 *"},
      {"a-b-c", "a b - c -"},  // left associative
      {"min(a, b*2)", "a b 2 * , min"},
      {"max(a,b)+1", "a b , max 1 +"},
      {"rand(1,6)*2", "1 6 , rand 2 *"},
      {"1 + ) 2 * 3", "1 2 3 +"},  // stray ")" drops the "*" (priority -6)
      {"(1+2", "1 2 +"},           // unclosed "(" only raises the level
      {"a.atk*2-rand(1,10)", "a.atk 2 * 1 10 , rand -"},
      {"a/b%c", "a b / c %"},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(Util::SortToRPN(Util::ParseFormula(c.formula))), c.rpn) << c.formula;
}

TEST(UtilHelpers, BlankTextFlagsAndDirections) {
  for (const char* blank : {"", " ", "\t\r\n", "\u3000", "\u00a0 \u2003"}) {
    EXPECT_TRUE(Util::IsNullOrWhiteSpace(blank)) << blank;
    EXPECT_TRUE(Util::stringIsNullOrWhiteSpace(blank)) << blank;
  }
  // The ideographic space above is blank, but a Japanese letter is not, nor is a lone byte that is
  // invalid UTF-8.
  for (const char* text : {"a", " x ", "\u3042", "\xff"}) EXPECT_FALSE(Util::IsNullOrWhiteSpace(text)) << text;

  EXPECT_TRUE(Util::HasFlag(5, 4));
  // Every bit of the flag must be present: 5 has bits 4 and 1, while 6 needs 4 and 2.
  EXPECT_FALSE(Util::HasFlag(5, 6));
  EXPECT_TRUE(Util::HasFlag(5, 0));
  EXPECT_FALSE(Util::HasFlag(-1, 1));
  EXPECT_TRUE(Util::HasFlag(0xFFFFFFFFLL, 0x80000000LL));

  const int dirs[][2] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {-1, -1}, {4, -1}};
  // Directions pair up as 0 with 1 and 2 with 3; anything else gives -1.
  for (const auto& d : dirs) EXPECT_EQ(Util::getReverseDir(d[0]), d[1]) << d[0];
}

}  // namespace
