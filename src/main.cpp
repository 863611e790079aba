// orvel-player: parses the options and hands over to the host, which runs the game's entry.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_entry.h"
#include "app/title_scene.h"
#include "battle/battle_state_source.h"
#include "battle/battle_tape.h"
#include "battle/battle_test_scene.h"
#include "battleview/battle_makers.h"
#include "battleview/battle_window_list.h"
#include "binding/entry_component.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "field/field_scene_maker.h"
#include "host/player.h"
#include "script/script_runner_maker.h"
#include "script/sprite_manager.h"
#include "ui/field_window_makers.h"
#include "ui/title_windows.h"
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
  std::vector<std::string> args = host::splitOptionValues(std::vector<std::string>(argv + 1, argv + argc));
  // The battle's own options: battles are fought with the real driver, the player choosing
  // in the command menu; --battle-tape FILE has the heroes decide by the tape instead;
  // --battle-stand-in [RESULT[:EXP[:MONEY]]] puts the stand-in in the driver's place, whose
  // battles end at their first frame with that result (by default a win giving nothing).
  Orvel::BattleView::BattleOptions battle;
  bool forceStandIn = false;
  for (size_t i = 0; i < args.size();) {
    if (args[i] == "--battle-stand-in") {
      forceStandIn = true;
      // An optional RESULT[:EXP[:MONEY]]: the next word unless it is another option.
      size_t words = 1;
      if (i + 1 < args.size() && !args[i + 1].starts_with("--") && !args[i + 1].starts_with("/")) {
        Orvel::Field::BattleSequenceManagerStandIn probe;
        if (!probe.choose(args[i + 1])) {
          std::fprintf(stderr,
                       "orvel-player: --battle-stand-in takes RESULT[:EXP[:MONEY]] (a battle result such as Win, "
                       "Lose_GameOver or Escape, then whole numbers from 0), not '%s'\n",
                       args[i + 1].c_str());
          return host::kExitUsage;
        }
        battle.standInResult = args[i + 1];
        words = 2;
      }
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + words));
    } else if (args[i] == "--battle-tape") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "orvel-player: --battle-tape needs a FILE\n");
        return host::kExitUsage;
      }
      auto tape = std::make_shared<Orvel::Battle::BattleTape>();
      std::string error;
      if (!Orvel::Battle::BattleTape::load(args[i + 1], *tape, error)) {
        std::fprintf(stderr, "orvel-player: %s\n", error.c_str());
        return host::kExitUsage;
      }
      battle.tape = std::move(tape);
      battle.standIn = false;
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else {
      ++i;
    }
  }
  if (forceStandIn) battle.standIn = true;
  host::Options given;
  if (host::parseOptions(args, given).action == host::OptionsResult::Action::Run && given.gameDir.empty())
    args.insert(args.begin(), {"--game", bundledGame()});
  // The game's own diagnostics go to standard error beside the player's, named as its.
  Orvel::Common::ConsoleLog::setPrefix("orvel-player: ");
  // The state report's "windows": the shown scene's windows; "battle": the field's battle.
  const Orvel::BattleView::BattleWindowList battleWindows;
  Orvel::UI::WindowStateSource windows(&battleWindows);
  Orvel::Battle::BattleStateSource battleState;
  return host::runPlayer(
      args,
      [&windows, &battleState, &battle](const host::Options& options) {
        Orvel::Engine::GameMain::SceneMakers makers = Orvel::Title::frameSceneMakers(Orvel::UI::titleWindowMakers());
        Orvel::Field::MapScene::Makers field = Orvel::UI::fieldWindowMakers();
        field.battle = Orvel::BattleView::fieldBattleMaker(battle);
        field.runner = Orvel::Script::runnerMaker();
        field.sprites = Orvel::Script::spriteManagerMaker();
        // The field's numbers (encounter counts, runner keys) too, so a seeded run replays alike.
        field.seed = options.seed;
        makers.map = Orvel::Field::fieldSceneMaker(field);
        makers.battleTest = Orvel::Battle::battleTestSceneMaker();
        return std::make_unique<Vantor::EntryComponent>(
            options.gameDir, options.gameArgs,
            std::make_unique<Orvel::Engine::AppEntry>(
                std::move(makers), std::vector<const Orvel::Engine::StateSource*>{&windows, &battleState}));
      },
      Orvel::Common::Util::gameFolderProblem);
}
