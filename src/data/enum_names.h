#pragma once
// Member names of the enumerations that the text forms and the tools spell out: an
// enumeration joins with the names of its values 0, 1, 2, ... in order.
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Orvel::Common {

// Each enumeration declares and defines its own explicit specialisation of names().
template <class E>
struct EnumNames {
  static std::span<const std::string_view> names();
};

// The member name of v; a value without a member gives its decimal number, as stored.
template <class E>
std::string enumName(E v) {
  auto names = EnumNames<E>::names();
  auto i = static_cast<std::int64_t>(v);
  if (i >= 0 && i < static_cast<std::int64_t>(names.size())) return std::string(names[static_cast<std::size_t>(i)]);
  return std::to_string(i);
}

// The value named by text: a member name (exact case) or a decimal number (what enumName
// writes for a value without a member); none for anything else.
template <class E>
std::optional<E> enumFromName(std::string_view text) {
  auto names = EnumNames<E>::names();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return static_cast<E>(i);
  std::int32_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (!text.empty() && ec == std::errc() && p == end) return static_cast<E>(v);
  return std::nullopt;
}

}  // namespace Orvel::Common
