// orvel-demo-game OUTDIR: writes the bundled demo game (records and assets) into OUTDIR.
#include <cstdio>
#include <exception>
#include <string>

#include "demo_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvel-demo-game OUTDIR\n");
    return 2;
  }
  try {
    std::string error;
    demo_game::BuildReport report;
    if (!demo_game::writeGame(argv[1], error, &report)) {
      std::fprintf(stderr, "orvel-demo-game: %s\n", error.c_str());
      return 1;
    }
    std::printf("orvel-demo-game: %s: %zu files, %zu records, %zu bytes\n", argv[1], report.files, report.records,
                report.bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvel-demo-game: %s\n", e.what());
    return 1;
  }
  return 0;
}
