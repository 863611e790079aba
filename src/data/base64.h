#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), the text form of a
// save slot's bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Common::Base64 {

std::string encode(std::span<const std::uint8_t> bytes);
// None when the text is not Base64: a character outside the alphabet, a length that is
// not a multiple of four, or padding anywhere but at the end. White space is skipped.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace Orvel::Common::Base64
