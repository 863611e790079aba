#include "data/console_log.h"

#include <cstdio>
#include <string>

namespace Orvel::Common {

namespace {
// Per thread: the catalog's file readers collect their lines on their own threads.
thread_local ConsoleLog::Capture* gCapture = nullptr;
std::string gPrefix;
}  // namespace

void ConsoleLog::writeLine(std::string_view line) {
  if (gCapture != nullptr) {
    gCapture->lines_.emplace_back(line);
    return;
  }
  std::string out = gPrefix;
  out += line;
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stderr);
}

void ConsoleLog::setPrefix(std::string prefix) { gPrefix = std::move(prefix); }
void ConsoleLog::reset() { gPrefix.clear(); }

ConsoleLog::Capture::Capture() : previous_(gCapture) { gCapture = this; }
ConsoleLog::Capture::~Capture() { gCapture = previous_; }

}  // namespace Orvel::Common
