/*
 * Turns JSON text into a tree by recursive descent, with one cursor that moves forward and, after
 * a successful step, stands just past what was read. Nested objects and arrays go through the same
 * function as the outermost value, so deep nesting uses deep call stacks. A failure at any depth
 * passes up as false and discards the whole result. In the finished tree, an indexed lookup that
 * misses gives a null value, so a long path can be followed without checks between its steps.
 */
#pragma once
// A small JSON reader for tests that check what the tools and the player write (--state,
// the dump tools): parse() gives a tree of values; a path of keys and indexes reaches one.
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The kind tells which field holds the content; the others keep their defaults.
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in written order

  bool isNull() const { return kind == Kind::Null; }
  // The member of that name, or null when this is no object or has no such member.
  const JsonValue* get(std::string_view key) const {
    // Searched in written order, so the first of two equal keys wins.
    for (const auto& [k, v] : members)
      if (k == key) return &v;
    return nullptr;
  }
  const JsonValue& operator[](std::string_view key) const {
    // Static, so the returned reference outlives the call. It has no members or items itself, so
    // v["a"]["b"][0] stays null when "a" is absent. A written null looks the same here; get()
    // tells the two apart.
    static const JsonValue missing;
    const JsonValue* v = get(key);
    return v ? *v : missing;
  }
  const JsonValue& operator[](size_t i) const {
    static const JsonValue missing;
    return i < items.size() ? items[i] : missing;
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& m : members) out.push_back(m.first);
    return out;
  }
};

// Holds only a view, so the text must outlive the parser. The cursor is never rewound, so one
// parser serves one parse().
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : s_(text) {}
  // The value of the whole text, or nothing when it is not one JSON value.
  std::optional<JsonValue> parse() {
    JsonValue v;
    if (!value(v)) return std::nullopt;
    // Whitespace may follow the value, but nothing else: "1 " is accepted and "1 2" is not.
    skip();
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  bool literal(std::string_view word) {
    // Near the end substr gives a shorter piece, which simply compares unequal. The cursor moves
    // only on a match, so value() can try one word after another.
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  bool string(std::string& out) {
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      char e = s_[i_++];
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          if (i_ + 4 > s_.size()) return false;
          long code = std::strtol(std::string(s_.substr(i_, 4)).c_str(), nullptr, 16);
          i_ += 4;
          if (code < 0x80) out.push_back(static_cast<char>(code));
          break;
        }
        default:
          out.push_back(e);
      }
    }
    // The loop also stops at the end of the text, which means the closing quote never came.
    if (i_ >= s_.size()) return false;
    ++i_;
    return true;
  }
  bool value(JsonValue& v) {
    skip();
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    if (c == '{') {
      v.kind = JsonValue::Kind::Object;
      ++i_;
      skip();
      // The empty object must be caught here, since the loop demands a key first; that is also why
      // {"a":1,} fails.
      if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
      while (true) {
        skip();
        std::string key;
        if (!string(key)) return false;
        skip();
        if (i_ >= s_.size() || s_[i_++] != ':') return false;
        JsonValue member;
        if (!value(member)) return false;
        v.members.emplace_back(std::move(key), std::move(member));
        skip();
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          continue;
        }
        if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
        return false;
      }
    }
    if (c == '[') {
      v.kind = JsonValue::Kind::Array;
      ++i_;
      skip();
      if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
      while (true) {
        JsonValue item;
        if (!value(item)) return false;
        v.items.push_back(std::move(item));
        skip();
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          continue;
        }
        if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
        return false;
      }
    }
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return string(v.text);
    }
    if (literal("null")) return v.kind = JsonValue::Kind::Null, true;
    if (literal("true")) return v.kind = JsonValue::Kind::Bool, v.boolean = true, true;
    if (literal("false")) return v.kind = JsonValue::Kind::Bool, v.boolean = false, true;
    // strtod needs a terminated string, which a view does not promise. From "12,3]" it reads 12
    // and leaves end two characters on, so the cursor moves by two.
    std::string num(s_.substr(i_));
    char* end = nullptr;
    v.number = std::strtod(num.c_str(), &end);
    if (end == num.c_str()) return false;
    v.kind = JsonValue::Kind::Number;
    i_ += static_cast<size_t>(end - num.c_str());
    return true;
  }

  std::string_view s_;
  size_t i_ = 0;
};

inline std::optional<JsonValue> parseJson(std::string_view text) { return JsonParser(text).parse(); }

}  // namespace testing_support
