/*
 * Checks the text that CompositeFormat::format builds from a pattern with numbered placeholders
 * and a list of arguments, in the style of .NET composite formatting. The first test covers
 * placeholders that are filled, with their widths and number formats; the second mostly covers
 * those copied out as written because their index, width or format cannot be used. No state is
 * shared, so each expectation stands alone.
 */
#include "data/composite_format.h"

#include <gtest/gtest.h>

namespace {

using Orvel::Common::CompositeFormat;

TEST(CompositeFormat, FillsPlaceholders) {
  EXPECT_EQ(CompositeFormat::format("Save_{0:D2}.qsv", {1}), "Save_01.qsv");
  EXPECT_EQ(CompositeFormat::format("Save_{0:D2}.qsv", {123}), "Save_123.qsv");
  EXPECT_EQ(CompositeFormat::format("{0} {1}", {"MP", 5}), "MP 5");
  EXPECT_EQ(CompositeFormat::format("{1}{0}{1}", {"a", "b"}), "bab");
  // The precision counts digits only; the minus sign comes on top, so D3 turns -7 into four
  // characters.
  EXPECT_EQ(CompositeFormat::format("{0:D3}", {-7}), "-007");
  EXPECT_EQ(CompositeFormat::format("{0:00}:{1:00}", {5, 123}), "05:123");
  EXPECT_EQ(CompositeFormat::format("{0:X}/{0:x4}", {255}), "FF/00ff");
  // Hex shows the 32-bit two's complement pattern, hence eight digits and no sign.
  EXPECT_EQ(CompositeFormat::format("{0:X}", {-1}), "FFFFFFFF");
  EXPECT_EQ(CompositeFormat::format("{0:N0}", {1234567}), "1,234,567");
  EXPECT_EQ(CompositeFormat::format("{0:N}", {-1234.5}), "-1,234.50");
  EXPECT_EQ(CompositeFormat::format("{0:F1}", {2.25f}), "2.2");  // 2.25f is exact: round-half-even
  EXPECT_EQ(CompositeFormat::format("{0}", {0.1}), "0.1");
  EXPECT_EQ(CompositeFormat::format("[{0,4}][{0,-4}]", {7}), "[   7][7   ]");
  EXPECT_EQ(CompositeFormat::format("[{0,3}]", {"あ"}), "[  あ]");  // width in characters
  EXPECT_EQ(CompositeFormat::format("{0:D5}", {"text"}), "text");   // formats do not apply to text
  EXPECT_EQ(CompositeFormat::format("{{0}} {{{0}}}", {9}), "{0} {9}");
}

TEST(CompositeFormat, MalformedOrUnknownPlaceholdersStayAsWritten) {
  EXPECT_EQ(CompositeFormat::format("{1}", {5}), "{1}");
  EXPECT_EQ(CompositeFormat::format("{x}", {5}), "{x}");
  EXPECT_EQ(CompositeFormat::format("{}", {5}), "{}");
  EXPECT_EQ(CompositeFormat::format("{0:Q}", {5}), "{0:Q}");
  EXPECT_EQ(CompositeFormat::format("{0:D}x", {5}), "5x");
  EXPECT_EQ(CompositeFormat::format("{ 0", {5}), "{ 0");
  EXPECT_EQ(CompositeFormat::format("abc{", {5}), "abc{");
  EXPECT_EQ(CompositeFormat::format("}", {5}), "}");
  EXPECT_EQ(CompositeFormat::format("{0,}", {5}), "{0,}");
  EXPECT_EQ(CompositeFormat::format("{0,x}", {5}), "{0,x}");
  EXPECT_EQ(CompositeFormat::format("{0:D100}", {5}), "{0:D100}");
  EXPECT_EQ(CompositeFormat::format("{0,100000}", {5}), "{0,100000}");
  EXPECT_EQ(CompositeFormat::format("{-1}", {5}), "{-1}");
  // The first brace meets another opening brace before it closes, so it stays as text and {0} is
  // still filled.
  EXPECT_EQ(CompositeFormat::format("a{b{0}", {5}), "a{b5");
  EXPECT_EQ(CompositeFormat::format("{0}", {}), "{0}");
}

}  // namespace
