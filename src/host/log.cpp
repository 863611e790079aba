/*
 * Lines go to the calling thread's innermost capture, else to standard error; with logging off
 * they are dropped.
 */
#include "host/log.h"

#include <cstdio>

namespace host {

namespace {
bool gLogEnabled = false;
thread_local LogCapture* gCapture = nullptr;
}  // namespace

void setLogEnabled(bool enabled) { gLogEnabled = enabled; }
bool logEnabled() { return gLogEnabled; }

void log(std::string_view line) {
  if (!gLogEnabled) return;
  if (gCapture != nullptr) {
    gCapture->lines_.emplace_back(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

LogCapture::LogCapture() : previous_(gCapture) { gCapture = this; }
// Captures must end in reverse order of creation, or gCapture is left pointing at a dead one.
LogCapture::~LogCapture() { gCapture = previous_; }

}  // namespace host
