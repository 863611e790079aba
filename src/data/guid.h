#pragma once
// Record identity: 16 bytes kept in the stored layout (first group and the two 16-bit
// groups little-endian, the last eight bytes in text order), so reading and writing
// a GUID is a plain byte copy.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Orvel::Common {

class Guid {
 public:
  static constexpr std::size_t kSize = 16;

  constexpr Guid() = default;
  explicit Guid(std::span<const std::uint8_t, kSize> storedBytes);

  // A new random (version 4) GUID.
  static Guid NewGuid();
  // Parses the text forms "00112233-4455-6677-8899-aabbccddeeff", the same with braces or
  // parentheses around it, and the 32 digits without hyphens; hex digits in either case,
  // surrounding white space ignored. Anything else gives none.
  static std::optional<Guid> Parse(std::string_view text);

  // Lower-case hyphenated text form.
  std::string ToString() const;
  const std::array<std::uint8_t, kSize>& ToByteArray() const { return bytes_; }
  bool isEmpty() const {
    const auto [lo, hi] = halves();
    return (lo | hi) == 0;
  }

  // Two 8-byte compares: GUIDs are compared on every catalog lookup and add.
  friend bool operator==(const Guid& a, const Guid& b) { return a.halves() == b.halves(); }
  friend auto operator<=>(const Guid&, const Guid&) = default;
  // For hash tables that mix their keys' bytes themselves.
  template <class H>
  friend H AbslHashValue(H h, const Guid& g) {
    return H::combine_contiguous(std::move(h), g.bytes_.data(), g.bytes_.size());
  }

 private:
  std::pair<std::uint64_t, std::uint64_t> halves() const {
    std::uint64_t lo, hi;
    std::memcpy(&lo, bytes_.data(), 8);
    std::memcpy(&hi, bytes_.data() + 8, 8);
    return {lo, hi};
  }

  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace Orvel::Common

template <>
struct std::hash<Orvel::Common::Guid> {
  std::size_t operator()(const Orvel::Common::Guid& g) const noexcept {
    const auto& b = g.ToByteArray();
    std::uint64_t lo = 0, hi = 0;
    for (int i = 0; i < 8; ++i) lo = (lo << 8) | b[i];
    for (int i = 8; i < 16; ++i) hi = (hi << 8) | b[i];
    return static_cast<std::size_t>(lo ^ (hi * 0x9E3779B97F4A7C15ull));
  }
};
