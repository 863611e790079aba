#include "data/console_log.h"

#include <cstdio>

namespace Orvel::Common {

namespace {
// Per thread: the catalog's file readers collect their lines on their own threads.
thread_local ConsoleLog::Capture* gCapture = nullptr;
}  // namespace

void ConsoleLog::writeLine(std::string_view line) {
  if (gCapture != nullptr) {
    gCapture->lines_.emplace_back(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

ConsoleLog::Capture::Capture() : previous_(gCapture) { gCapture = this; }
ConsoleLog::Capture::~Capture() { gCapture = previous_; }

}  // namespace Orvel::Common
