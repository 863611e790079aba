#pragma once
// UTF-8 code point encoding and stepping, shared by the text helpers of every layer.
#include <cstddef>
#include <string>
#include <string_view>

namespace Orvel::Common {

// Appends the UTF-8 bytes of one code point.
void appendUtf8(std::string& out, char32_t c);

struct Utf8Step {
  char32_t codePoint = 0;
  std::size_t length = 1;  // bytes taken; 1 when not valid
  bool valid = false;
};

// The code point that starts at s[i] (i < s.size()). A byte that does not start a
// sequence, or a sequence cut short or broken, is not valid and takes one byte.
Utf8Step decodeUtf8At(std::string_view s, std::size_t i);

}  // namespace Orvel::Common
