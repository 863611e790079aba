/*
 * Checks how BinaryReader decodes strings, GUIDs, integers and floats from raw bytes, and how it
 * fails when the data is malformed or runs out. Input comes from byte vectors written out by hand
 * or from fixture::Bytes, and one test compares BinaryWriter's output with the same length
 * prefixes. A reader moves forward through its data, so the expectations within a test depend on
 * the order of the reads before them. Two kinds of failure are kept apart: FormatError for an
 * impossible length prefix and EndOfStreamError for data that ends too soon. A ByteView may also
 * declare a length beyond the bytes present, and that gap reads as zeros.
 */
#include "data/binary_reader.h"

#include <gtest/gtest.h>

#include "data/binary_writer.h"
#include "fixture_bytes.h"

using namespace Orvel::Common;

namespace {

// The prefix holds the length in groups of seven bits, lowest group first, with the top bit set on
// a byte that has another after it. 200 is 0x48 plus 1 * 128, so it becomes 0xC8, 0x01. The
// lengths sit on both sides of the step from one byte to two at 128, and 16384 is the first to
// need three.
TEST(BinaryReader, StringLengthPrefixes) {
  struct Case {
    std::size_t length;
    std::vector<std::uint8_t> prefix;
  } cases[] = {
      {0, {0x00}}, {1, {0x01}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {200, {0xC8, 0x01}}, {16384, {0x80, 0x80, 0x01}},
  };
  for (const auto& c : cases) {
    std::string text(c.length, 'x');
    BinaryWriter w;
    w.WriteString(text);
    ASSERT_GE(w.data().size(), c.prefix.size());
    EXPECT_EQ(std::vector<std::uint8_t>(w.data().begin(), w.data().begin() + c.prefix.size()), c.prefix) << c.length;
    // The reader gets bytes built by the fixture and not by BinaryWriter, so a mistake shared by
    // writer and reader cannot cancel itself out.
    fixture::Bytes hand;
    hand.str(text);
    BinaryReader r(hand.b);
    EXPECT_EQ(r.ReadString(), text);
    EXPECT_EQ(r.Remaining(), 0);
  }
}

TEST(BinaryReader, MalformedStringPrefixes) {
  // Six bytes of prefix: a format error. A value beyond int32: a format error too.
  std::vector<std::uint8_t> six = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
  BinaryReader a(six);
  EXPECT_THROW(a.ReadString(), FormatError);
  // Five bytes are an allowed prefix length, but these decode to 0xFFFFFFFF, which does not fit a
  // signed 32-bit length.
  std::vector<std::uint8_t> big = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  BinaryReader b(big);
  EXPECT_THROW(b.ReadString(), FormatError);
  // A length longer than the data: end of data.
  std::vector<std::uint8_t> shortText = {0x05, 'a', 'b'};
  BinaryReader c(shortText);
  EXPECT_THROW(c.ReadString(), EndOfStreamError);
}

// Bad bytes never make ReadString throw. The number of replacements matters: a character cut short
// gives one for the whole fragment, while an overlong form, a surrogate or a value beyond the
// Unicode range gives one for each byte.
TEST(BinaryReader, InvalidUtf8BecomesReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xE3\x81\x82", "\xE3\x81\x82"},  // a valid 3-byte character
      {"a\xFF"
       "b",
       "a" + R + "b"},                                                     // a byte that never starts a character
      {"\xE3\x81", R},                                                     // cut short: one replacement
      {"\xC0\xAF", R + R},                                                 // overlong form
      {"\xED\xA0\x80", R + R + R},                                         // an encoded surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                            // a 4-byte character
      {"\xF4\x90\x80\x80", R + R + R + R},                                 // beyond U+10FFFF
      {"0123456789abcdef\xE3\x81\x82x", "0123456789abcdef\xE3\x81\x82x"},  // after a long ASCII run
      {"0123456789\xFF", "0123456789" + R},
  };
  for (const auto& c : cases) {
    fixture::Bytes b;
    b.str(c.in);
    BinaryReader r(b.b);
    EXPECT_EQ(r.ReadString(), c.out);
  }
}

TEST(BinaryReader, ShortGuidGivesTheEmptyGuidAndConsumesTheBytes) {
  // A GUID takes 16 bytes. With ten left the result is the empty GUID and the reader stands at the
  // end, so a later read cannot pick up the leftovers.
  std::vector<std::uint8_t> ten(10, 0xAB);
  BinaryReader r(ten);
  EXPECT_TRUE(Util::readGuid(r).isEmpty());
  EXPECT_EQ(r.Remaining(), 0);
}

TEST(BinaryReader, MissingTailReadsAsZerosUpToTheLogicalLength) {
  std::vector<std::uint8_t> two = {0x01, 0x02};
  // Two bytes are present and the logical length is 10. The reads take 2, then 4, then 1 for a
  // zero string length, which leaves the 3 bytes that ReadBytes returns.
  BinaryReader r(ByteView{two.data(), 2, 10});
  EXPECT_EQ(r.ReadInt16(), 0x0201);
  EXPECT_EQ(r.ReadInt32(), 0);
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(r.ReadBytes(100).size(), 3u);  // fewer than asked, no error
  EXPECT_THROW(r.ReadByte(), EndOfStreamError);
}

TEST(BinaryReader, AValueAcrossTheEndOfTheBytesPresentTakesZerosForTheRest) {
  std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
  BinaryReader r(ByteView{bytes.data(), 5, 12});
  EXPECT_EQ(r.ReadInt32(), 0x04030201);
  EXPECT_EQ(r.ReadInt32(), 0x05);  // one byte there, three zeros
  std::vector<std::uint8_t> cells = {0x01, 0x00, 0xFF, 0xFF, 0x07};
  BinaryReader g(ByteView{cells.data(), 5, 8});
  // The nines show that ReadInt16s writes every cell, including the last one, which lies wholly in
  // the zero tail. Eight logical bytes make exactly four cells, so asking for one more throws.
  std::int16_t grid[4] = {9, 9, 9, 9};
  g.ReadInt16s(grid);
  EXPECT_EQ(grid[0], 1);
  EXPECT_EQ(grid[1], -1);
  EXPECT_EQ(grid[2], 7);  // the low byte is there
  EXPECT_EQ(grid[3], 0);
  std::int16_t more[1];
  EXPECT_THROW(g.ReadInt16s(more), EndOfStreamError);
}

TEST(BinaryReader, IntegersAndFloatsAreLittleEndian) {
  fixture::Bytes b;
  b.i16(-2).i32(0x12345678).u8(0).u8(0).u8(0x80).u8(0x3F);  // 1.0f
  BinaryReader r(b.b);
  EXPECT_EQ(r.ReadInt16(), -2);
  EXPECT_EQ(r.ReadInt32(), 0x12345678);
  EXPECT_EQ(r.ReadSingle(), 1.0f);
  EXPECT_THROW(r.ReadInt32(), EndOfStreamError);
}

}  // namespace
