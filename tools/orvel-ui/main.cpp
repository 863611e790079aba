// orvel-ui [--game DIR] [--size WxH] [--slot N] [player options] BENCH
//
// The window bench: starts as the player does (catalog, system sounds, the play data of a
// new game or of save slot N, frame loop, input) and shows over a plain background the
// windows that the script BENCH opens, updated once a frame and drawn as their owner would,
// letterboxed into a window of --size (default 960x540). The player's --state FRAME:PATH
// writes, after frame FRAME is drawn, the scene, the frame, the play data and the shown
// windows as JSON.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_entry.h"
#include "bench_scene.h"
#include "bench_script.h"
#include "binding/entry_component.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "host/player.h"
#include "ui/window_state_source.h"

namespace {

using orvel_ui::BenchScene;
using orvel_ui::BenchScript;

constexpr const char* kUsage =
    "usage: orvel-ui [--game DIR] [--size WxH] [--slot N] [--frames N] [--fixed-dt SECONDS]\n"
    "                [--screenshot FRAME:PATH]... [--state FRAME:PATH]... [--input FILE] [--seed N]\n"
    "                [--save-dir DIR] [--log] BENCH\n"
    "\n"
    "Shows the windows that the script BENCH opens over a plain background, in a window of\n"
    "--size (default 960x540), with the play data of a new game or of save slot N.\n"
    "--state FRAME:PATH writes after frame FRAME the scene, frame, play data and windows as JSON.\n"
    "BENCH: one command a line, FRAME KIND key=value...; '#' starts a comment. Kinds: select,\n"
    "ask, detail, paged (make and open a window), show, hide, lock, unlock, resize, set; message\n"
    "(text, align 0..2, type NONE, MESSAGE or DIALOGUE) and close-message drive the field's\n"
    "message window; battle-list (preset command, skill or item) and battle-window (type, text,\n"
    "base, reverse, commands) show the battle's list windows and the battle viewer's windows;\n"
    "battle-panel, battle-face and battle-popup its status panels, faces and damage popups;\n"
    "shop (goods ITEM=PRICE|..., pos 0..8) opens the field's shop as the shop command does.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be written or the slot read, 2 a wrong command\n"
    "line, game folder or BENCH.\n";

struct Bench {
  BenchScript script;
  std::optional<int> slot;
  BenchScene* scene = nullptr;  // made by the game; lives as long as its GameMain
  bool slotFailed = false;
};

class FieldState : public Orvel::Engine::StateSource {
 public:
  explicit FieldState(const Bench& bench) : bench_(bench) {}
  void writeState(Orvel::Common::JsonWriter& json) const override {
    if (bench_.scene) bench_.scene->writeState(json);
  }

 private:
  const Bench& bench_;
};

int usageError(const std::string& message) {
  std::fprintf(stderr, "orvel-ui: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

std::string bundledGame() {
  std::error_code ec;
  std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "demo-game";
  if (!ec && std::filesystem::is_regular_file(beside / "assets", ec)) return beside.string();
#ifdef ORVEL_BUNDLED_GAME_DIR
  return ORVEL_BUNDLED_GAME_DIR;
#else
  return beside.string();
#endif
}

std::optional<std::pair<int, int>> readSize(const std::string& text) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto w = orvel_ui::readInt(text.substr(0, x));
  auto h = orvel_ui::readInt(text.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > 8192 || *h > 8192) return std::nullopt;
  return std::pair{*w, *h};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = host::splitOptionValues(std::vector<std::string>(argv + 1, argv + argc));
  Bench bench;
  host::PlayerSettings settings;
  settings.program = "orvel-ui";
  std::vector<std::string> rest;
  std::optional<std::string> benchPath;
  bool hasGame = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--size") {
      if (!hasValue) return usageError("--size needs WxH");
      auto size = readSize(args[++i]);
      if (!size) return usageError("--size must be WxH with W and H from 1 to 8192, not '" + args[i] + "'");
      settings.window.width = size->first;
      settings.window.height = size->second;
    } else if (a == "--slot") {
      if (!hasValue) return usageError("--slot needs a slot number");
      auto n = orvel_ui::readInt(args[++i]);
      if (!n || *n < 0) return usageError("--slot must be a slot number from 0, not '" + args[i] + "'");
      bench.slot = *n;
    } else if (a.rfind("--", 0) == 0) {
      hasGame = hasGame || a == "--game";
      rest.push_back(a);
      // The player's options that take a value keep it.
      static const char* const kValued[] = {"--game",  "--frames", "--fixed-dt", "--screenshot",
                                            "--state", "--input",  "--seed",     "--save-dir"};
      for (const char* o : kValued)
        if (a == o && hasValue) rest.push_back(args[++i]);
    } else {
      if (benchPath) return usageError("one BENCH only ('" + *benchPath + "' and '" + a + "')");
      benchPath = a;
    }
  }
  if (!benchPath) return usageError("no BENCH given");
  std::ifstream in(*benchPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "orvel-ui: %s: %s\n", benchPath->c_str(), std::strerror(errno != 0 ? errno : ENOENT));
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!BenchScript::parse(text.str(), bench.script, error)) {
    std::fprintf(stderr, "orvel-ui: %s: %s\n", benchPath->c_str(), error.c_str());
    return 2;
  }
  if (!hasGame) rest.insert(rest.begin(), {"--game", bundledGame()});
  // The bench stands where the title would: the logo is skipped.
  rest.push_back("/SkipLogo");
  Orvel::Common::ConsoleLog::setPrefix("orvel-ui: ");
  // The state report's "windows": the bench's, as the player reports its scenes' windows;
  // then its field scene's "field".
  Orvel::UI::WindowStateSource windows;
  const FieldState field(bench);
  const int status = host::runPlayer(
      rest,
      [&bench, &windows, &field](const host::Options& options) -> std::unique_ptr<host::Component> {
        Orvel::Engine::GameMain::SceneMakers makers;
        makers.title = [&bench](Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog) {
          auto scene = std::make_unique<BenchScene>(game, catalog, bench.script, bench.slot, bench.slotFailed);
          bench.scene = scene.get();
          return scene;
        };
        return std::make_unique<Vantor::EntryComponent>(
            options.gameDir, options.gameArgs,
            std::make_unique<Orvel::Engine::AppEntry>(
                std::move(makers), std::vector<const Orvel::Engine::StateSource*>{&windows, &field}));
      },
      Orvel::Common::Util::gameFolderProblem, settings);
  return status != 0 ? status : bench.slotFailed ? 1 : 0;
}
