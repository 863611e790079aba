#pragma once
// A text log file: one line a message, stamped with the local time to the millisecond and
// flushed at once. Nothing opens it in play (Initialize is never called), so every write
// does nothing.
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace VantorBase {

// The engine's log sink: does nothing.
class Logger {
 public:
  Logger() = default;
  virtual ~Logger() = default;
  virtual void output(unsigned int type, const std::string& msg) { (void)type, (void)msg; }
  void Release() {}
};

}  // namespace VantorBase

namespace Orvel::Engine {

class Logger : public VantorBase::Logger {
 public:
  // Opens dir + "qel" + ("p" for the engine, else "t") + "log.txt" for writing, made anew;
  // when that fails no log is written.
  static void Initialize(bool isEngine, const std::optional<std::string>& dir);
  static void Put(const std::string& msg);
  // The type is not used.
  void output(unsigned int type, const std::string& msg) override;
  // The message; this platform keeps no stack trace to add after it.
  static void PutExceptionInfo(const std::exception& e);
  static void finalize();
  // Back to the state before Initialize.
  static void reset() { finalize(); }

  // The log's text as one line: local time "HH:mm:ss", "." and the milliseconds in three
  // digits, " : " and the message.
  static std::string formatLine(const std::string& msg);

  static inline std::unique_ptr<Logger> logger;
  static inline std::unique_ptr<std::ofstream> logfile;
  // The stream the lines go to; the file itself when one is open.
  static inline std::ostream* tw = nullptr;
};

}  // namespace Orvel::Engine
