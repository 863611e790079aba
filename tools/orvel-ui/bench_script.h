#pragma once
// The window bench's script: one command a line, "FRAME KIND key=value...", '#' starting a
// comment. A value is a word or a double-quoted text with \", \\ and \n; lists join their
// entries with '|'. Parsing checks every command against its kind (keys, numbers, the
// windows it names), so a mistake stops the run before it starts.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvel_ui {

struct BenchCommand {
  int frame = 0;
  std::string kind;
  std::map<std::string, std::string> args;
  int line = 0;

  bool has(const std::string& key) const { return args.count(key) != 0; }
  const std::string& at(const std::string& key) const { return args.at(key); }
};

struct BenchScript {
  std::vector<BenchCommand> commands;  // by frame; one frame's commands in line order

  // On failure returns false with error "line N: reason".
  static bool parse(const std::string& text, BenchScript& out, std::string& error);
};

// Value readers; the parser has already checked every value with them. An empty value is an
// empty list.
std::vector<std::string> splitList(const std::string& value);
std::optional<int> readInt(const std::string& value);
std::optional<bool> readBool(const std::string& value);
// "X,Y" as two integers.
std::optional<std::pair<int, int>> readPair(const std::string& value);

}  // namespace orvel_ui
