#pragma once
// Reads a state file the player wrote with --state; a file that is not JSON fails the test
// with its text and gives an empty value.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/json_value.h"

namespace testing_support {

inline JsonValue readState(const std::string& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto v = parseJson(text);
  EXPECT_TRUE(v) << path << ": " << text;
  return v ? *v : JsonValue{};
}

}  // namespace testing_support
