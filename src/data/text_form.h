#pragma once
// The tab-separated text form of events and scripts: one key and at most one value per
// line, indented by tabs. The reader and the line callback that the writers share.
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "data/guid.h"

namespace Orvel::Common {

// Lines of a text, as a stream reader gives them: a line ends at LF, CR LF or CR, a
// UTF-8 byte-order mark at the start is dropped.
class TextLineReader {
 public:
  explicit TextLineReader(std::istream& in) : in_(in) {}
  // The next line without its end; false at the end of the text.
  bool readLine(std::string& line);

 private:
  std::istream& in_;
  bool first_ = true;
};

// One line split at its tabs with the empty pieces dropped (so indentation does not
// count): the first piece is the key, the second the value; further pieces are ignored.
struct TextLine {
  std::string key;  // empty for a line without one
  std::optional<std::string> value;
  static TextLine parse(std::string_view line);
};

// Writes one line: key, an optional value and a depth change (a negative change applies
// before the line, a positive one after it).
using TextLineWrite =
    std::function<void(std::string_view key, std::optional<std::string_view> value, int indentChange)>;

// The writer callback over a stream: depth tabs, the key, a tab and the value with carriage
// returns removed and line feeds written as backslash and n, then a line feed.
class TextLineWriter {
 public:
  explicit TextLineWriter(std::ostream& out) : out_(out) {}
  void operator()(std::string_view key, std::optional<std::string_view> value, int indentChange);
  TextLineWrite callback() {
    return [this](std::string_view k, std::optional<std::string_view> v, int c) { (*this)(k, v, c); };
  }

 private:
  std::ostream& out_;
  int depth_ = 0;
};

// Value texts: decimal integers, "True" and "False", hyphenated GUIDs. A value that does
// not parse (or is missing) reads as 0, false or the empty GUID.
namespace TextValue {
std::string ofBool(bool v);
std::int32_t toInt(const std::optional<std::string>& text);
bool toBool(const std::optional<std::string>& text);
Guid toGuid(const std::optional<std::string>& text);
// Every backslash-n pair becomes a carriage return and a line feed.
std::string unescapeLineBreaks(std::string_view text);
}  // namespace TextValue

}  // namespace Orvel::Common
