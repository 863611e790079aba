#pragma once
// The dispatch of script lines: one handler per command kind (0 to 135). Each command family
// fills its own kinds into the standard table; a kind whose family has not filled it, every
// passed-over kind and every value outside 0..135 do nothing. A runner may be given a table
// of its own (the tests put doubles in for kinds not yet built).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "data/guid.h"
#include "data/script.h"

namespace Orvel::Script {

class ScriptRunner;

// A line's attributes read by position. An attribute the line lacks, or one of another kind,
// reads as the no-attribute value: 0, false, the empty GUID, the empty text.
class Line {
 public:
  explicit Line(const Common::Rom::Script::Command& command) : c_(command) {}
  std::size_t count() const { return c_.attrList.size(); }
  std::int32_t Int(std::size_t i) const { return Common::Rom::Script::Attr::GetInt(c_.attr(i)); }
  bool Bool(std::size_t i) const { return Common::Rom::Script::Attr::GetBool(c_.attr(i)); }
  float Float(std::size_t i) const { return Common::Rom::Script::Attr::GetFloat(c_.attr(i)); }
  Common::Guid Guid(std::size_t i) const { return Common::Rom::Script::Attr::GetGuid(c_.attr(i)); }
  const std::string& String(std::size_t i) const { return Common::Rom::Script::Attr::GetString(c_.attr(i)); }
  const Common::Rom::Script::Command& command() const { return c_; }

 private:
  const Common::Rom::Script::Command& c_;
};

class CommandTable {
 public:
  using Command = Common::Rom::Script::Command;
  using FuncType = Command::FuncType;
  // Runs one line on its runner: may move runner.cur, install a waiter, or both.
  using Handler = std::function<void(ScriptRunner& runner, const Command& line)>;
  static constexpr int SIZE = Command::FUNC_TYPE_COUNT;

  // The handler of kind, or null (the line does nothing).
  const Handler* find(FuncType kind) const {
    const auto i = static_cast<std::int64_t>(kind);
    if (i < 0 || i >= SIZE || !handlers_[static_cast<std::size_t>(i)]) return nullptr;
    return &handlers_[static_cast<std::size_t>(i)];
  }
  // Replaces the handler of kind (a kind outside 0..135 is ignored); an empty one clears it.
  void set(FuncType kind, Handler handler) {
    const auto i = static_cast<std::int64_t>(kind);
    if (i >= 0 && i < SIZE) handlers_[static_cast<std::size_t>(i)] = std::move(handler);
  }

  // Every family's handlers; built once, never changed.
  static const CommandTable& standard();

 private:
  std::array<Handler, SIZE> handlers_{};
};

}  // namespace Orvel::Script
