#pragma once
// The diagnostic lines of the record and play-state readers, on standard error (standard
// output stays the programs' own), each after the program's prefix. A capture, while it
// lives, takes the lines instead (tests and the record dump tool read them in order).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel::Common {

class ConsoleLog {
 public:
  static void writeLine(std::string_view line);
  // Put before every line that reaches standard error, e.g. "orvel-player: ".
  static void setPrefix(std::string prefix);
  // No prefix again.
  static void reset();

  // Collects every line this thread writes while it exists; captures nest (the newest one
  // collects).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string> take() { return std::move(lines_); }
    void clear() { lines_.clear(); }

   private:
    friend class ConsoleLog;
    std::vector<std::string> lines_;
    Capture* previous_;
  };
};

}  // namespace Orvel::Common
