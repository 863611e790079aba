#pragma once
// The host log channel: off unless the player was started with --log, then standard error.
#include <string>
#include <string_view>
#include <vector>

namespace host {

void setLogEnabled(bool enabled);
bool logEnabled();
void log(std::string_view line);

// Takes the lines that this thread logs while it exists instead of writing them (only
// lines that would be written, the log being on); captures nest. Work done on other
// threads hands its lines on this way, to be logged in order.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string>& lines() { return lines_; }

 private:
  friend void log(std::string_view line);
  std::vector<std::string> lines_;
  LogCapture* previous_;
};

}  // namespace host
