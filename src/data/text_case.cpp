/*
 * Lower-cases UTF-8 text one code point at a time, using range rules in place of a full case
 * table. Pure ASCII text takes a short path; other text is decoded, mapped and encoded again, and
 * bytes that do not decode pass through unchanged.
 */
#include "data/text_case.h"

#include "data/utf8.h"

namespace Orvel::Common {

namespace {

char32_t lowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;  // Latin-1 capitals, not the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {
    // These have no partner next to them in this block, so the odd and even rule below must not
    // touch them.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    // Capitals sit on odd code points in these two ranges and on even ones elsewhere in the block:
    // 0x139 becomes 0x13A, but 0x100 becomes 0x101.
    bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddCapitals) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x400 && c <= 0x40F) return c + 80;  // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) && c % 2 == 0)
    return c + 1;
  if (c >= 0x4C1 && c <= 0x4CE && c % 2 == 1) return c + 1;
  if (c >= 0x531 && c <= 0x556) return c + 48;    // Armenian
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;  // full-width Latin
  return c;
}

}  // namespace

std::string toLowerStandard(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool ascii = true;
  for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    for (char c : s) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    return out;
  }
  for (std::size_t i = 0; i < s.size();) {
    Utf8Step step = decodeUtf8At(s, i);
    if (!step.valid) {  // not UTF-8: left as it is
      out.push_back(s[i++]);
      continue;
    }
    char32_t lower = lowerCodePoint(step.codePoint);
    // An unchanged character is copied as its original bytes, without encoding it again.
    if (lower == step.codePoint) {
      out.append(s.substr(i, step.length));
    } else {
      appendUtf8(out, lower);
    }
    i += step.length;
  }
  return out;
}

}  // namespace Orvel::Common
