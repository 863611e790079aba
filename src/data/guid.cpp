#include "data/guid.h"

#include <random>

namespace Orvel::Common {

namespace {

// Byte index in the stored layout of each pair of hex digits of the text form, in text order.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

Guid::Guid(std::span<const std::uint8_t, kSize> storedBytes) {
  for (std::size_t i = 0; i < kSize; ++i) bytes_[i] = storedBytes[i];
}

Guid Guid::NewGuid() {
  // Identity only, not security: one generator per thread (record files are parsed on
  // several), seeded once from the device. Every record made gets one, so it is splitmix64:
  // a few instructions a number, no table to refill.
  thread_local std::uint64_t state = 0;
  if (state == 0) state = (std::uint64_t{std::random_device{}()} << 32 | std::random_device{}()) | 1;
  auto next = [] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  };
  Guid g;
  for (int half = 0; half < 2; ++half) {
    std::uint64_t v = next();
    for (int i = 0; i < 8; ++i) g.bytes_[half * 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  g.bytes_[7] = static_cast<std::uint8_t>((g.bytes_[7] & 0x0F) | 0x40);  // version 4
  g.bytes_[8] = static_cast<std::uint8_t>((g.bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (text.size() == 38 &&
      ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')'))) {
    text = text.substr(1, 36);
  }
  bool hyphenated = text.size() == 36;
  if (!hyphenated && text.size() != 32) return std::nullopt;
  if (hyphenated && (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')) return std::nullopt;
  Guid g;
  std::size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    if (hyphenated && (pos == 8 || pos == 13 || pos == 18 || pos == 23)) ++pos;
    int hi = hexValue(text[pos]);
    int lo = hexValue(text[pos + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    g.bytes_[kTextOrder[i]] = static_cast<std::uint8_t>(hi * 16 + lo);
    pos += 2;
  }
  return g;
}

std::string Guid::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
    std::uint8_t b = bytes_[kTextOrder[i]];
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

}  // namespace Orvel::Common
