/*
 * Writes time-stamped lines to a text file that Initialize opens empty. The pointer tw borrows the
 * stream logfile owns and doubles as the switch: while it is null, Put drops its message.
 */
#include "app/logger.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Orvel::Engine {

void Logger::Initialize(bool isEngine, const std::optional<std::string>& dir) {
  logger = std::make_unique<Logger>();
  // The folder is prepended as is, so it needs its own trailing separator; without one, isEngine
  // gives "qelplog.txt".
  const std::string path = dir.value_or("") + "qel" + (isEngine ? "p" : "t") + "log.txt";
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (!*file) {
    logfile.reset();
    tw = nullptr;
    return;
  }
  logfile = std::move(file);
  tw = logfile.get();
}

std::string Logger::formatLine(const std::string& msg) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return std::string(stamp) + " : " + msg;
}

void Logger::Put(const std::string& msg) {
  if (!tw) return;
  *tw << formatLine(msg) << '\n';
  // Flushed per line, so earlier lines survive a crash.
  tw->flush();
}

void Logger::output(unsigned int type, const std::string& msg) {
  (void)type;
  Put(msg);
}

// Put ends the line too, so a blank line follows.
void Logger::PutExceptionInfo(const std::exception& e) { Put(std::string(e.what()) + "\n"); }

void Logger::finalize() {
  if (logger) logger->Release();
  logger.reset();
  // Cleared before the stream it points to is destroyed.
  tw = nullptr;
  if (logfile) logfile->close();
  logfile.reset();
}

}  // namespace Orvel::Engine
