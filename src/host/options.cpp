/*
 * Turns the command-line words into an Options struct and reports the outcome as an OptionsResult.
 * parseOptions first has splitOptionValues break "--option=value" words in two, then walks the
 * list once from left to right, checking each value before storing it. The first wrong word or
 * value ends the walk, and out keeps whatever was stored before it. Order matters: a word starting
 * with "/" begins the game's own arguments, and from then on plain words are taken as arguments
 * too.
 */
#include "host/options.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace host {

namespace {

// std::from_chars takes no leading space or "+", and reports a number that does not fit T as an
// error. Requiring ptr to reach last refuses trailing text: "12x" stops at the "x" and fails,
// though value already holds 12, so callers must ignore value on false.
template <typename T>
bool parseInteger(const std::string& text, T& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last;
}

// Finite and above 0, also as the single-precision frame time the loop hands on.
bool parseSeconds(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  // from_chars also accepts "inf" and "nan", which isfinite refuses. The test is repeated as float
  // because a tiny number such as 1e-60 is above 0 as a double but rounds to 0 as a float.
  return ec == std::errc() && ptr == last && std::isfinite(value) && value > 0.0 &&
         std::isfinite(static_cast<float>(value)) && static_cast<float>(value) > 0.0f;
}

// Looks at the first character alone, so an absolute path would match as well; parseOptions avoids
// that for option values by consuming them before this test sees them.
bool isTestPlayWord(const std::string& arg) { return !arg.empty() && arg[0] == '/'; }

}  // namespace

std::string usage() {
  return "usage: orvel-player [options] [/SkipLogo] [/SkipTitle] [/BattleTest ...]\n"
         "\n"
         "options:\n"
         "  --help                  show this text and exit\n"
         "  --game DIR              play the game in DIR (default: the bundled demo game)\n"
         "  --frames N              stop after N frames (1 to 2147483647)\n"
         "  --fixed-dt SECONDS      give every frame this frame time (a number above 0)\n"
         "  --screenshot FRAME:PATH write the picture of frame FRAME (from 0) as a PNG; repeatable\n"
         "  --state FRAME:PATH      write the game's state after frame FRAME (from 0) as JSON; repeatable\n"
         "  --input FILE            play the scripted input in FILE\n"
         "  --seed N                seed the random-number generators\n"
         "  --save-dir DIR          keep the save slots in DIR\n"
         "  --log                   write the host log to standard error\n"
         "  --battle-tape FILE      fight battles with the battle driver, heroes deciding by FILE\n"
         "  --battle-stand-in [RESULT[:EXP[:MONEY]]]\n"
         "                          use the stand-in battle driver: battles end at once with\n"
         "                          RESULT (default Win), giving EXP and MONEY (default 0)\n"
         "\n"
         "Every option that takes a value also takes the form --option=VALUE. Words that start\n"
         "with '/' are test-play options and are passed to the game as they are.\n";
}

std::vector<std::string> splitOptionValues(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  out.reserve(args.size());
  for (const std::string& arg : args) {
    size_t eq = arg.find('=');
    // eq > 2 demands a name between "--" and "=", so "--=x" stays whole. Splitting at the first
    // "=" keeps later ones in the value: "--input=a=b" becomes "--input" and "a=b". "--game="
    // yields an empty value, which parseOptions then refuses.
    if (arg.starts_with("--") && eq != std::string::npos && eq > 2) {
      out.push_back(arg.substr(0, eq));
      out.push_back(arg.substr(eq + 1));
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

// Does not reset out, so the defaults hold only if the caller passes a fresh Options. When an
// option is repeated the last value wins, except that screenshots and states collect every entry.
OptionsResult parseOptions(const std::vector<std::string>& given, Options& out) {
  auto error = [](std::string message) { return OptionsResult{OptionsResult::Action::Error, std::move(message)}; };
  const std::vector<std::string> args = splitOptionValues(given);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Every option but --help and --log takes one value.
    auto value = [&](std::string& v) -> bool {
      // Takes the next word whatever it looks like, so "--game --log" names a folder "--log".
      // Advancing i here keeps the loop from reading the value again as an option.
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      // Returns at once: words after --help are not checked, but an error before it is reported
      // instead.
      return OptionsResult{OptionsResult::Action::Help, {}};
    } else if (arg == "--log") {
      out.log = true;
    } else if (arg == "--game") {
      if (!value(v) || v.empty()) return error("--game needs a folder");
      out.gameDir = v;
    } else if (arg == "--frames") {
      int n = 0;
      // The upper limit comes from int itself, since parseInteger fails on overflow. Refusing
      // values below 1 keeps the -1 that means "until closed" out of reach of the command line.
      if (!value(v) || !parseInteger(v, n) || n < 1) return error("--frames needs a whole number from 1 to 2147483647");
      out.frames = n;
    } else if (arg == "--fixed-dt") {
      double dt = 0;
      if (!value(v) || !parseSeconds(v, dt)) return error("--fixed-dt needs a number of seconds above 0");
      out.fixedDt = dt;
    } else if (arg == "--screenshot") {
      if (!value(v)) return error("--screenshot needs FRAME:PATH");
      // The first colon ends the frame number, so the path may hold more of them: "10:out/a:b.png"
      // gives frame 10 and path "out/a:b.png". An empty frame fails in parseInteger, an empty path
      // by the colon + 1 test.
      size_t colon = v.find(':');
      int frame = 0;
      if (colon == std::string::npos || !parseInteger(v.substr(0, colon), frame) || frame < 0 || colon + 1 >= v.size())
        return error("--screenshot needs FRAME:PATH, with FRAME a frame number from 0");
      out.screenshots.push_back({frame, v.substr(colon + 1)});
    } else if (arg == "--state") {
      if (!value(v)) return error("--state needs FRAME:PATH");
      size_t colon = v.find(':');
      int frame = 0;
      if (colon == std::string::npos || !parseInteger(v.substr(0, colon), frame) || frame < 0 || colon + 1 >= v.size())
        return error("--state needs FRAME:PATH, with FRAME a frame number from 0");
      out.states.push_back({frame, v.substr(colon + 1)});
    } else if (arg == "--input") {
      if (!value(v) || v.empty()) return error("--input needs a file");
      out.inputScript = v;
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      if (!value(v) || !parseInteger(v, seed)) return error("--seed needs a whole number, 0 or more");
      // The optional tells a given seed of 0 apart from no seed at all.
      out.seed = seed;
    } else if (arg == "--save-dir") {
      if (!value(v) || v.empty()) return error("--save-dir needs a folder");
      out.saveDir = v;
    } else if (isTestPlayWord(arg)) {
      // Filling gameArgs also opens the next branch. In "/BattleTest 3 --log 4" the game gets
      // "/BattleTest", "3" and "4", while --log is still handled as a player option.
      out.gameArgs.push_back(arg);
    } else if (!out.gameArgs.empty() && arg.rfind("--", 0) != 0) {
      // Arguments of a test-play word (the battle test's map, party, "POS:", "BG:").
      out.gameArgs.push_back(arg);
    } else {
      // A plain word that comes before any "/" word ends here too.
      OptionsResult wrong = error("unknown option '" + arg + "'");
      wrong.showUsage = true;
      return wrong;
    }
  }
  return {};
}

}  // namespace host
