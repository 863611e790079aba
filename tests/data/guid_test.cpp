/*
 * Checks that a GUID converts consistently between its 16 stored bytes and its text, that the
 * parser takes several spellings and refuses malformed ones, and that new GUIDs are distinct and
 * carry the version and variant digits. fromStored turns fixture bytes into a GUID for the layout
 * test.
 */
#include "data/guid.h"

#include <gtest/gtest.h>

#include "fixture_bytes.h"

using Orvel::Common::Guid;

namespace {

// The span has a fixed size of 16, so b must hold at least that many bytes.
Guid fromStored(const fixture::Bytes& b) { return Guid(std::span<const std::uint8_t, 16>(b.b.data(), 16)); }

TEST(Guid, StoredLayoutAndTextForm) {
  // Stored bytes of 00112233-4455-6677-8899-aabbccddeeff.
  fixture::Bytes stored;
  // The first three groups are stored with their bytes reversed, 00112233 as 33 22 11 00, and the
  // last eight bytes in text order.
  for (int v : {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF})
    stored.u8(static_cast<std::uint8_t>(v));
  Guid g = fromStored(stored);
  EXPECT_EQ(g.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
  auto parsed = Guid::Parse("00112233-4455-6677-8899-AABBCCDDEEFF");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, g);
  EXPECT_EQ(std::vector<std::uint8_t>(g.ToByteArray().begin(), g.ToByteArray().end()), stored.b);
  EXPECT_TRUE(Guid().isEmpty());
  EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(Guid, TextForms) {
  const Guid expected = *Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"{00112233-4455-6677-8899-aabbccddeeff}", true},
      {"(00112233-4455-6677-8899-aabbccddeeff)", true},
      {"00112233445566778899aabbccddeeff", true},
      {"  00112233-4455-6677-8899-aabbccddeeff\n", true},
      {"00112233-4455-6677-8899-aabbccddeef", false},     // one digit short
      {"00112233-4455-6677-8899-aabbccddeefg", false},    // not hex
      {"001122334-455-6677-8899-aabbccddeeff", false},    // hyphen misplaced
      {"{00112233-4455-6677-8899-aabbccddeeff)", false},  // mismatched brackets
      {"", false},
  };
  for (const auto& c : cases) {
    auto g = Guid::Parse(c.text);
    EXPECT_EQ(g.has_value(), c.ok) << c.text;
    if (c.ok && g) {
      EXPECT_EQ(*g, expected) << c.text;
    }
  }
}

TEST(Guid, NewGuidsAreVersion4AndDistinct) {
  Guid a = Guid::NewGuid(), b = Guid::NewGuid();
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.isEmpty());
  // Character 14 opens the third group and character 19 the fourth.
  EXPECT_EQ(a.ToString()[14], '4');
  EXPECT_NE(std::string("89ab").find(a.ToString()[19]), std::string::npos);
}

}  // namespace
