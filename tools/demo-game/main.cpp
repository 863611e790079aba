// orvel-demo-game OUTDIR: writes the bundled demo game (records and assets) into OUTDIR.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "demo_game.h"

namespace {

constexpr const char* kUsage =
    "usage: orvel-demo-game [--modern] OUTDIR\n"
    "\n"
    "Writes the demo game into OUTDIR: a new or empty folder, or one that orvel-demo-game\n"
    "wrote before (it is then replaced). Any other folder is left alone.\n"
    "\n"
    "options:\n"
    "  --modern  the same game with its battles on the 3D stage (battle type MODERN)\n"
    "  --help    show this text and exit\n";

}  // namespace

// Returns 0 after a build or --help, 2 for a bad command line or a refused folder, and 1 when the
// build itself fails.
int main(int argc, char** argv) {
  std::vector<std::string> folders;
  demo_game::Options options;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Arguments are handled from left to right, so --help wins as soon as it is reached, but an
    // unknown option before it ends the run first.
    if (!optionsEnd && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!optionsEnd && arg == "--modern") {
      options.modern = true;
    } else if (!optionsEnd && arg == "--") {
      // Everything after "--" is taken as a folder, so "-- -out" writes into a folder named
      // "-out".
      optionsEnd = true;
    } else if (!optionsEnd && arg.starts_with("-")) {
      std::fprintf(stderr, "orvel-demo-game: unknown option '%s'\n\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      folders.push_back(arg);
    }
  }
  if (folders.size() != 1 || folders[0].empty()) {
    const char* what = folders.empty()      ? "no OUTDIR given"
                       : folders.size() > 1 ? "more than one OUTDIR given"
                                            : "OUTDIR is empty";
    std::fprintf(stderr, "orvel-demo-game: %s (see --help)\n", what);
    return 2;
  }
  const std::string& folder = folders[0];
  try {
    // writeGame asks the same question again; asking here first lets a refusal return 2, while an
    // error during writing returns 1.
    std::string problem = demo_game::refusal(folder);
    if (!problem.empty()) {
      std::fprintf(stderr, "orvel-demo-game: %s\n", problem.c_str());
      return 2;
    }
    std::string error;
    demo_game::BuildReport report;
    if (!demo_game::writeGame(folder, error, &report, options)) {
      std::fprintf(stderr, "orvel-demo-game: %s\n", error.c_str());
      return 1;
    }
    // The counts come from the report, which is filled because writeGame has succeeded by this
    // point.
    std::printf("orvel-demo-game: %s: %zu files, %zu records, %zu bytes\n", folder.c_str(), report.files,
                report.records, report.bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvel-demo-game: %s\n", e.what());
    return 1;
  }
  return 0;
}
