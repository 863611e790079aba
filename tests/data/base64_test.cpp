/*
 * Encodes and decodes short texts and all byte values, then checks that malformed text gives no
 * value rather than partial bytes.
 */
#include "data/base64.h"

#include <gtest/gtest.h>

namespace {

using namespace Orvel::Common;

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, KnownTexts) {
  const char* table[][2] = {{"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
                            {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"ORVLDATA", "T1JWTERBVEE="}};
  for (const auto& row : table) {
    EXPECT_EQ(Base64::encode(bytes(row[0])), row[1]);
    EXPECT_EQ(Base64::decode(row[1]), bytes(row[0])) << row[1];
  }
  // 256 bytes are 85 groups of three and one over, so the round trip also ends in a padded group.
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(Base64::decode(Base64::encode(all)), all);
  EXPECT_EQ(Base64::decode("Zm9v\r\nYmFy"), bytes("foobar"));  // line breaks are skipped
}

TEST(Base64, RejectsWhatIsNotBase64) {
  // Among these are missing pad signs, padding inside a group, data after padding and padding
  // alone.
  for (const char* bad : {"Zg=", "Zm9", "Z===", "Zm=v", "Zg==Zg==", "Zm9v!A==", "\xc3\xa9xyz", "===="})
    EXPECT_FALSE(Base64::decode(bad).has_value()) << bad;
}

}  // namespace
