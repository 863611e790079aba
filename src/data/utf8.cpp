/*
 * Converts between code points and UTF-8 bytes, one code point per call; decodeUtf8At also reports
 * how far the caller has to step.
 */
#include "data/utf8.h"

#include <cstdint>

namespace Orvel::Common {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // 0xE9 becomes C3 A9: the upper bits 3 go into the lead byte, the lower six (0x29) into the
    // next.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

Utf8Step decodeUtf8At(std::string_view s, std::size_t i) {
  auto b = static_cast<std::uint8_t>(s[i]);
  // The lead byte's top bits give the length. Continuation bytes and bytes from 0xF8 up get 0 and
  // are refused.
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return {};
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    auto cb = static_cast<std::uint8_t>(s[i + k]);
    // The default result has length 1, so a caller that steps by length still moves forward.
    if ((cb & 0xC0) != 0x80) return {};
    c = (c << 6) | (cb & 0x3F);
  }
  return {c, len, true};
}

}  // namespace Orvel::Common
