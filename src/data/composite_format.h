#pragma once
// Templates from game data ("{0} {1}", "Save_{0:D2}.qsv") filled with values.
//
// The syntax is the composite form the game-making tool writes: "{" index ["," width]
// [":" format] "}", with "{{" and "}}" for literal braces. A placeholder that is malformed,
// names a missing argument or asks for a format this formatter does not know is copied to
// the output as written, so bad data shows up as text instead of failing.
//
// Formats of integers: D/d[digits], X/x[digits], N/n[decimals], F/f[decimals], G/g, and
// custom zero patterns ("00", "000"). Of floating values: F, N, G and zero patterns.
// A format given with a text argument is ignored. Width counts whole characters.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace Orvel::Common {

class FormatArg {
 public:
  FormatArg(int v) : value_(static_cast<std::int64_t>(v)) {}
  FormatArg(long v) : value_(static_cast<std::int64_t>(v)) {}
  FormatArg(long long v) : value_(static_cast<std::int64_t>(v)) {}
  FormatArg(unsigned v) : value_(static_cast<std::int64_t>(v)) {}
  FormatArg(float v) : value_(static_cast<double>(v)) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(const std::string& v) : value_(v) {}
  FormatArg(const char* v) : value_(std::string(v ? v : "")) {}

  const std::variant<std::int64_t, double, std::string>& value() const { return value_; }

 private:
  std::variant<std::int64_t, double, std::string> value_;
};

class CompositeFormat {
 public:
  static std::string format(std::string_view pattern, std::span<const FormatArg> args);
  static std::string format(std::string_view pattern, std::initializer_list<FormatArg> args) {
    return format(pattern, std::span<const FormatArg>(args.begin(), args.size()));
  }
};

}  // namespace Orvel::Common
