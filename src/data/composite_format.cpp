/*
 * Builds the output text in one pass over the template. format() finds the braces and hands each
 * placeholder body to expand(), which splits it into index, width and format, picks a formatter by
 * the type the argument holds and pads the result. A formatter answers nullopt for a format it
 * does not know; expand() passes that on, and format() then copies the placeholder as written. The
 * helpers share no state, so the calls are independent of each other.
 */
#include "data/composite_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace Orvel::Common {

namespace {

// Widths and precisions beyond these are treated as malformed rather than allocated.
constexpr int kMaxWidth = 1000;
constexpr int kMaxPrecision = 99;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as
// "é" takes one column of the width.
std::size_t codePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Digits only: empty text, signs and spaces give none. The limit is tested after each digit, so v
// stays small enough that the next multiplication cannot overflow.
std::optional<int> parseSmall(std::string_view digits, int limit) {
  if (digits.empty()) return std::nullopt;
  int v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > limit) return std::nullopt;
  }
  return v;
}

std::string groupThousands(std::string digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the digits left are a multiple of three: "1234567" gets them at i = 1
    // and i = 4, giving "1,234,567". The caller must have removed the sign.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return out;
}

std::string fixed(double v, int decimals) {
  // Large enough for the longest case: a sign, 309 whole digits, the point and kMaxPrecision
  // decimals.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // A negative value that rounds to zero loses its sign: -0.001 with two decimals gives "0.00",
  // while "-0.01" has a nonzero digit and keeps it.
  if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos)) s.erase(0, 1);
  return s;
}

std::string numberWithGroups(double v, int decimals) {
  std::string s = fixed(v, decimals);
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  // Without decimals there is no point; substr(0, npos) then takes the whole text. -1234.5 with
  // two decimals splits into "1234" and ".50" and becomes "-1,234.50".
  std::size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  std::string rest = dot == std::string::npos ? "" : s.substr(dot);
  return (negative ? "-" : "") + groupThousands(whole) + rest;
}

std::string shortest(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  // to_chars gives the shortest text that reads back as the same double. It writes no terminator,
  // so the string must end at r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Custom patterns made only of '0' ("00"): at least that many digits.
bool isZeroPattern(std::string_view fmt) {
  if (fmt.empty() || fmt.size() > static_cast<std::size_t>(kMaxPrecision)) return false;
  return fmt.find_first_not_of('0') == std::string_view::npos;
}

// The decimal digits of v, zero-padded to at least want digits, the sign in front.
std::string padded(std::int64_t v, std::size_t want) {
  // Adding 1 before negating keeps the lowest 64-bit value from overflowing: -5 goes through 4 and
  // back to 5.
  std::uint64_t magnitude = v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
  std::string digits = std::to_string(magnitude);
  // The sign does not count toward want: -7 with want 2 gives "-07".
  if (digits.size() < want) digits.insert(0, want - digits.size(), '0');
  return (v < 0 ? "-" : "") + digits;
}

// A zero pattern applied to a floating value: rounded to a whole number, then padded.
std::optional<std::string> zeroPattern(std::string_view fmt, double v) {
  if (!isZeroPattern(fmt)) return std::nullopt;
  std::string s = fixed(v, 0);
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  if (s.size() < fmt.size()) s.insert(0, fmt.size() - s.size(), '0');
  return (negative ? "-" : "") + s;
}

std::optional<std::string> formatInteger(std::int64_t v, std::string_view fmt) {
  if (fmt.empty()) return std::to_string(v);
  // Must come before the letter is read, since '0' is not a known kind below.
  if (isZeroPattern(fmt)) return padded(v, fmt.size());
  char kind = fmt[0];
  std::optional<int> precision;
  if (fmt.size() > 1) {
    precision = parseSmall(fmt.substr(1), kMaxPrecision);
    if (!precision) return std::nullopt;
  }
  switch (kind) {
    case 'D':
    case 'd':
      return padded(v, static_cast<std::size_t>(precision.value_or(0)));
    case 'X':
    case 'x': {
      // Negative values show their two's complement in the width of their type.
      std::uint64_t bits = (v >= INT32_MIN && v <= INT32_MAX) ? static_cast<std::uint32_t>(v)
                                                              : static_cast<std::uint64_t>(v);
      // The argument holds every integer in 64 bits, so the value's range picks the width: -1
      // gives "FFFFFFFF". The digit count is only a minimum: 255 as "X4" gives "00FF".
      char buf[32];
      std::snprintf(buf, sizeof buf, kind == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
      std::string digits = buf;
      std::size_t want = static_cast<std::size_t>(precision.value_or(0));
      if (digits.size() < want) digits.insert(0, want - digits.size(), '0');
      return digits;
    }
    case 'N':
    case 'n':
      return numberWithGroups(static_cast<double>(v), precision.value_or(2));
    case 'F':
    case 'f':
      return fixed(static_cast<double>(v), precision.value_or(2));
    case 'G':
    case 'g':
      return std::to_string(v);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> formatFloating(double v, std::string_view fmt) {
  if (fmt.empty()) return shortest(v);
  // NaN and the infinities ignore the format, so the digit handling below sees finite values only.
  if (!std::isfinite(v)) return shortest(v);
  if (auto z = zeroPattern(fmt, v)) return z;
  char kind = fmt[0];
  std::optional<int> precision;
  if (fmt.size() > 1) {
    precision = parseSmall(fmt.substr(1), kMaxPrecision);
    if (!precision) return std::nullopt;
  }
  switch (kind) {
    case 'F':
    case 'f':
      return fixed(v, precision.value_or(2));
    case 'N':
    case 'n':
      return numberWithGroups(v, precision.value_or(2));
    case 'G':
    case 'g':
      // A digit count after G is refused here, whereas formatInteger accepts one and ignores it.
      return precision ? std::nullopt : std::optional<std::string>(shortest(v));
    default:
      return std::nullopt;
  }
}

// One placeholder body (between the braces). None when it is malformed or unknown.
std::optional<std::string> expand(std::string_view body, std::span<const FormatArg> args) {
  std::string_view fmt;
  // The format is cut off first, so a comma after the colon belongs to the format and not to the
  // width.
  if (std::size_t colon = body.find(':'); colon != std::string_view::npos) {
    fmt = body.substr(colon + 1);
    body = body.substr(0, colon);
  }
  std::optional<std::string_view> widthText;
  if (std::size_t comma = body.find(','); comma != std::string_view::npos) {
    widthText = body.substr(comma + 1);
    body = body.substr(0, comma);
  }
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  // The limit only bounds the parsing; the test against args.size() decides whether the argument
  // exists.
  auto index = parseSmall(trim(body), 1000000);
  if (!index || static_cast<std::size_t>(*index) >= args.size()) return std::nullopt;
  int width = 0;
  if (widthText) {
    std::string_view w = trim(*widthText);
    // A minus means left-aligned and is kept as a negative width. It must touch the digits, and an
    // empty width ("{0,}") makes the placeholder malformed.
    bool left = !w.empty() && w.front() == '-';
    if (left) w.remove_prefix(1);
    auto n = parseSmall(w, kMaxWidth);
    if (!n) return std::nullopt;
    width = left ? -*n : *n;
  }

  const auto& value = args[static_cast<std::size_t>(*index)].value();
  std::optional<std::string> text;
  if (const auto* i = std::get_if<std::int64_t>(&value))
    text = formatInteger(*i, fmt);
  else if (const auto* d = std::get_if<double>(&value))
    text = formatFloating(*d, fmt);
  else
    text = std::get<std::string>(value);
  if (!text) return std::nullopt;

  std::size_t len = codePoints(*text);
  std::size_t want = static_cast<std::size_t>(width < 0 ? -width : width);
  // Longer text is never cut. With the value 42, "{0,5}" puts three spaces in front and "{0,-5}"
  // puts three behind.
  if (len < want) {
    if (width > 0)
      text->insert(0, want - len, ' ');
    else
      text->append(want - len, ' ');
  }
  return text;
}

}  // namespace

std::string CompositeFormat::format(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size());
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '}') {
      out += '}';
      i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    std::size_t close = pattern.find('}', i + 1);
    std::size_t nextOpen = pattern.find('{', i + 1);
    // In "{a {0}" the second brace opens before any close, so the first is plain text and "{0}" is
    // still expanded.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      out += '{';  // no body: the brace stays as written
      ++i;
      continue;
    }
    std::string_view body = pattern.substr(i + 1, close - i - 1);
    if (auto text = expand(body, args))
      out += *text;
    else
      out.append(pattern.substr(i, close - i + 1));
    // The scan goes on after the placeholder, so braces inside an inserted argument are not
    // expanded again.
    i = close + 1;
  }
  return out;
}

}  // namespace Orvel::Common
