/*
 * Reads and writes the tab-separated line form and converts its value texts. The reader yields raw
 * lines, the parser splits each into key and value, and the writer tracks the depth that sets the
 * indentation. Values that cannot be converted turn into a neutral default instead of an error.
 */
#include "data/text_form.h"

#include <charconv>
#include <ostream>

namespace Orvel::Common {

bool TextLineReader::readLine(std::string& line) {
  constexpr int kEof = std::char_traits<char>::eof();
  line.clear();
  if (first_) {
    first_ = false;
    static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    std::size_t matched = 0;
    while (matched < 3 && in_.peek() == kMark[matched]) {
      in_.get();
      ++matched;
    }
    // The matched bytes have already been taken from the stream, so a partial mark is put back at
    // the front of the line.
    if (matched < 3) line.assign(reinterpret_cast<const char*>(kMark), matched);  // not a mark: kept as text
  }
  int c = in_.get();
  // Only an end with nothing collected stops the reading, so a last line without a line end is
  // still delivered, while a final line feed adds no empty line.
  if (c == kEof && line.empty()) return false;
  for (; c != kEof; c = in_.get()) {
    if (c == '\n') return true;
    if (c == '\r') {
      // The line feed is consumed with its carriage return; otherwise CR LF would produce an extra
      // empty line.
      if (in_.peek() == '\n') in_.get();
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  return true;
}

// Two tabs, "name", two tabs and "Big Door" give the key "name" and the value "Big Door", as
// spaces do not split.
TextLine TextLine::parse(std::string_view line) {
  TextLine out;
  int piece = 0;
  std::size_t start = 0;
  while (start <= line.size() && piece < 2) {
    std::size_t tab = line.find('\t', start);
    std::size_t end = tab == std::string_view::npos ? line.size() : tab;
    if (end > start) {
      if (piece == 0) {
        out.key.assign(line.substr(start, end - start));
      } else {
        out.value.emplace(line.substr(start, end - start));
      }
      ++piece;
    }
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return out;
}

void TextLineWriter::operator()(std::string_view key, std::optional<std::string_view> value, int indentChange) {
  // A closing line is thus written at the depth of the line that opened its block.
  if (indentChange < 0) depth_ += indentChange;
  for (int i = 0; i < depth_; ++i) out_.put('\t');
  out_ << key;
  if (value) {
    out_.put('\t');
    for (char c : *value) {
      if (c == '\r') continue;
      if (c == '\n') {
        out_ << "\\n";
      } else {
        out_.put(c);
      }
    }
  }
  out_.put('\n');
  if (indentChange > 0) depth_ += indentChange;
}

namespace TextValue {

namespace {
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\v' || s.front() == '\f')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\v' || s.back() == '\f')) s.remove_suffix(1);
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}
}  // namespace

std::string ofBool(bool v) { return v ? "True" : "False"; }

std::int32_t toInt(const std::optional<std::string>& text) {
  if (!text) return 0;
  std::string_view s = trimmed(*text);
  // std::from_chars does not accept a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be one number in range: "12a" and "2147483648" both give 0, not a
  // partial or cut value.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return 0;
  return v;
}

bool toBool(const std::optional<std::string>& text) { return text && equalsIgnoringCase(trimmed(*text), "true"); }

Guid toGuid(const std::optional<std::string>& text) {
  if (!text) return Guid();
  return Guid::Parse(*text).value_or(Guid());
}

std::string unescapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end, or before another character, is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace TextValue

}  // namespace Orvel::Common
