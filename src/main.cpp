// orvel-player: parses the options and hands over to the host, which runs the game's entry.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_entry.h"
#include "app/title_scene.h"
#include "binding/entry_component.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "field/field_scene_maker.h"
#include "host/player.h"
#include "ui/field_window_makers.h"
#include "ui/window_state_source.h"

namespace {

// The bundled demo game: the folder "demo-game" beside the player, else the build tree's.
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  host::Options given;
  if (host::parseOptions(args, given).action == host::OptionsResult::Action::Run && given.gameDir.empty())
    args.insert(args.begin(), {"--game", bundledGame()});
  // The game's own diagnostics go to standard error beside the player's, named as its.
  Orvel::Common::ConsoleLog::setPrefix("orvel-player: ");
  // The state report's "windows": the shown scene's windows.
  Orvel::UI::WindowStateSource windows;
  return host::runPlayer(
      args,
      [&windows](const host::Options& options) {
        Orvel::Engine::GameMain::SceneMakers makers = Orvel::Title::frameSceneMakers();
        makers.map = Orvel::Field::fieldSceneMaker(Orvel::UI::fieldWindowMakers());
        return std::make_unique<Vantor::EntryComponent>(
            options.gameDir, options.gameArgs,
            std::make_unique<Orvel::Engine::AppEntry>(std::move(makers),
                                                      std::vector<const Orvel::Engine::StateSource*>{&windows}));
      },
      Orvel::Common::Util::gameFolderProblem);
}
