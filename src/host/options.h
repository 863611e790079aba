#pragma once
// The player's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Screenshot {
  int frame = 0;     // 0-based frame index
  std::string path;  // PNG file written after that frame is drawn
};

struct StateDump {
  int frame = 0;     // 0-based frame index, counted as for screenshots
  std::string path;  // JSON file written after that frame is drawn
};

struct Options {
  std::string gameDir;                  // --game DIR (empty: the bundled game)
  int frames = -1;                      // --frames N (-1: run until closed)
  std::optional<double> fixedDt;        // --fixed-dt SECONDS
  std::vector<Screenshot> screenshots;  // --screenshot FRAME:PATH, repeatable
  std::vector<StateDump> states;        // --state FRAME:PATH, repeatable
  std::string inputScript;              // --input FILE
  std::optional<uint64_t> seed;         // --seed N
  bool log = false;                     // --log: host log channel to standard error
  std::string saveDir;                  // --save-dir DIR
  std::vector<std::string> gameArgs;    // test-play words ("/SkipLogo", ...) handed to the game untouched
};

struct OptionsResult {
  enum class Action { Run, Help, Error };
  Action action = Action::Run;
  std::string message;     // the error for Error; empty otherwise
  bool showUsage = false;  // a wrong option (not a wrong value): the usage follows the error
};

// "--option=value" words split into "--option" and "value"; every other word as it is.
std::vector<std::string> splitOptionValues(const std::vector<std::string>& args);

// Parses argv[1..]. Never exits; the caller prints usage() and chooses the exit code.
OptionsResult parseOptions(const std::vector<std::string>& args, Options& out);

// The usage text printed by --help and after an option error.
std::string usage();

}  // namespace host
