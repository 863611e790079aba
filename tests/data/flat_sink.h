#pragma once
// A field sink that flattens a record's listed fields into "path=value" lines, so two
// records can be compared field by field (and a test can count or pick fields).
#include <string>
#include <vector>

#include "data/field_sink.h"
#include "data/rom_item.h"

namespace fixture {

class FlatSink : public Orvel::Common::FieldSink {
 public:
  void integer(std::string_view name, std::int64_t value) override { put(name, std::to_string(value)); }
  void number(std::string_view name, double value) override { put(name, std::to_string(value)); }
  void boolean(std::string_view name, bool value) override { put(name, value ? "true" : "false"); }
  void text(std::string_view name, std::string_view value) override { put(name, "\"" + std::string(value) + "\""); }
  void guid(std::string_view name, const Orvel::Common::Guid& value) override { put(name, value.ToString()); }
  void beginObject(std::string_view name) override { push(name); }
  void endObject() override { pop(); }
  void beginList(std::string_view name) override {
    push(name);
    index_.back() = 0;
  }
  void endList() override { pop(); }

  std::vector<std::string> lines;

 private:
  std::string prefix() const {
    std::string p;
    for (const auto& s : stack_) p += s + ".";
    return p;
  }
  std::string nameOf(std::string_view name) {
    if (!name.empty() || index_.empty() || index_.back() < 0) return std::string(name);
    return "[" + std::to_string(index_.back()++) + "]";
  }
  void put(std::string_view name, const std::string& value) { lines.push_back(prefix() + nameOf(name) + "=" + value); }
  void push(std::string_view name) {
    stack_.push_back(nameOf(name));
    index_.push_back(-1);
  }
  void pop() {
    stack_.pop_back();
    index_.pop_back();
  }
  std::vector<std::string> stack_;
  std::vector<int> index_;
};

// Anything with describe(FieldSink&): records, sub-records, the glossary.
template <class T>
std::vector<std::string> flatten(const T& described) {
  FlatSink sink;
  described.describe(sink);
  return sink.lines;
}

}  // namespace fixture
