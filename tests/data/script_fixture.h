#pragma once
// Script payload bytes written by hand. The attribute-kind words are packed here by ranges
// (the last 14 attributes in the first word, 15 in each further one, the lowest group
// holding the earliest attribute of its word), not by the reader's or writer's loop.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "record_kind_fixture.h"

namespace fixture {

// One attribute: an integer, a GUID (given as text) or a text.
struct GuidText {
  const char* text;
};
using AttrValue = std::variant<std::int32_t, GuidText, std::string>;

inline std::uint32_t kindOf(const AttrValue& a) { return static_cast<std::uint32_t>(a.index()) + 1; }

// The words for these kinds, first word first.
inline std::vector<std::uint32_t> kindWords(const std::vector<AttrValue>& attrs) {
  const int n = static_cast<int>(attrs.size());
  if (n == 0) return {0};
  std::vector<std::uint32_t> words;
  int hi = n - 1;
  int size = 14;
  while (hi >= 0) {
    int lo = hi - size + 1 < 0 ? 0 : hi - size + 1;
    std::uint32_t w = 0;
    for (int i = lo; i <= hi; ++i) w |= kindOf(attrs[static_cast<std::size_t>(i)]) << (2 * (i - lo));
    words.push_back(w);
    hi = lo - 1;
    size = 15;
  }
  for (std::size_t i = 0; i + 1 < words.size(); ++i) words[i] |= 0x40000000u;
  return words;
}

// One line: kind, indent, the given words, then the values.
inline Bytes& scriptLine(Bytes& b, std::int32_t kind, std::int32_t indent, const std::vector<std::uint32_t>& words,
                         const std::vector<AttrValue>& attrs) {
  b.i32(kind).i32(indent);
  for (std::uint32_t w : words) b.i32(static_cast<std::int32_t>(w));
  for (const auto& a : attrs) {
    if (auto* i = std::get_if<std::int32_t>(&a)) b.i32(*i);
    if (auto* g = std::get_if<GuidText>(&a)) b.guid(g->text);
    if (auto* s = std::get_if<std::string>(&a)) b.str(*s);
  }
  return b;
}

inline Bytes& scriptLine(Bytes& b, std::int32_t kind, std::int32_t indent, const std::vector<AttrValue>& attrs = {}) {
  return scriptLine(b, kind, indent, kindWords(attrs), attrs);
}

struct StoredLine {
  std::int32_t kind;
  std::int32_t indent;
  std::vector<AttrValue> attrs = {};
};

// A whole script payload in the current base-part order (name first for versions 5 and
// older): trigger, the count, the lines, the two flags.
inline Bytes scriptPayload(const char* guid, std::string_view name, std::int32_t trigger,
                           const std::vector<StoredLine>& lines, bool ignoreHeight = false, bool expandArea = false,
                           std::int16_t version = 9) {
  Bytes p;
  if (version >= 6) {
    p.guid(guid).str(name);
  } else {
    p.str(name).guid(guid);
  }
  p.i32(trigger).i32(static_cast<std::int32_t>(lines.size()));
  for (const auto& l : lines) scriptLine(p, l.kind, l.indent, l.attrs);
  boolean(p, ignoreHeight);
  boolean(p, expandArea);
  return p;
}

}  // namespace fixture
