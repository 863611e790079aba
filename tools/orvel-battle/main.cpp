// orvel-battle run [options] | formula TEXT [options] | damage --attacker STATS --target STATS [options]
//            | skill SKILL --user STATS [targets] [options] | item ITEM --target STATS [options]
//            | positions [--center X:Y] [--type FRIEND|ENEMY --num N --max M]
//
// Runs one battle headless, as the player starts (catalog, play data of a new game, frame
// loop, scripted input) but on the null graphics backend, and prints it as one JSON object:
// the battlers, the turns with their random draws, the outcome, the rewards, the party after
// the battle, the images still held and the battle's log. formula, damage, skill and item
// print one formula's, weapon hit's, skill's or item's working (formula_command.h).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_entry.h"
#include "app/title_scene.h"
#include "battle/battle_state_source.h"
#include "battleview/battle_makers.h"
#include "battleview/battle_window_list.h"
#include "binding/entry_component.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_settings.h"
#include "data/json_writer.h"
#include "data/util_files.h"
#include "field/field_scene_maker.h"
#include "host/input_script.h"
#include "host/player.h"
#include "script/script_runner_maker.h"
#include "script/sprite_manager.h"
#include "ui/field_window_makers.h"
#include "ui/window_state_source.h"
#include "formula_command.h"
#include "positions_command.h"
#include "run_options.h"
#include "run_scene.h"

namespace {

// Printed whole by usageError on standard error and by --help on standard output. The exit
// statuses in its last paragraph are what runCommand and main return, so a change to either has to
// be made in both places.
constexpr const char* kUsage =
    "usage: orvel-battle run [--game DIR] [--hero HERO]... [--monster MONSTER]... [--item ITEM]...\n"
    "                        [--map GUID [--area GUID]]\n"
    "                        [--bg GUID[:X:Y]] [--layout X:Y,...] [--no-escape] [--no-gameover]\n"
    "                        [--null-events]\n"
    "                        [--battle-type CLASSIC|MODERN] [--seed N] [--rolls FILE] [--tape FILE]\n"
    "                        [--input FILE] [--fixed-dt S] [--max-turns N] [--until-state NAME[@TURN]]\n"
    "                        [--max-frames N] [--screenshot FRAME:PATH]... [--state FRAME:PATH]...\n"
    "                        [--size WxH] [--hold-result]\n"
    "       orvel-battle formula TEXT [--game DIR] [--attacker STATS] [--target STATS] [--attribute N]\n"
    "                        [--seed N] [--rolls FILE] [--roll V]...\n"
    "       orvel-battle damage --attacker STATS --target STATS [--game DIR] [--attribute N] [--critical]\n"
    "                        [--formula TEXT] [--seed N] [--rolls FILE] [--roll V]...\n"
    "       orvel-battle skill SKILL --user STATS [--friend STATS]... [--enemy STATS]... [--pay]\n"
    "                        [--game DIR] [--seed N] [--rolls FILE] [--roll V]...\n"
    "       orvel-battle item ITEM --target STATS [--game DIR]\n"
    "       orvel-battle positions [--center X:Y] [--type FRIEND|ENEMY --num N --max M]\n"
    "\n"
    "run fights one battle on the null graphics backend (a MODERN game's, on the 3D stage, through\n"
    "the offscreen GL host: the stage is a live map) and prints it as JSON. A HERO is a\n"
    "GUID or name, then ,level=N ,hp=N ,mp=N ,ailments=N; a MONSTER a GUID or name, then\n"
    ",hp=N; an ITEM a GUID or name, then ,num=N (default 1), added to the party's items.\n"
    "Without --hero, a new game's party. --seed defaults to 1. A tape holds lines\n"
    "'[menu] TURN HERO ACTION [NAME] [TARGET]' ('menu': through the real menu by pressed keys;\n"
    "ACTION keys: the menu reads the keys) and raw entries 'frame N key|pad down|up NAME' at\n"
    "host frame N; rolls are the random values used before the seed's.\n"
    "Stops at the outcome, when turn --max-turns ends, at --until-state, or after --max-frames\n"
    "(default 100000). The game's battle events run in the battle event host (--null-events: not\n"
    "at all); \"events\" reports its triggers, runners, busy answers, script services and lock words.\n"
    "--screenshot draws through the offscreen GL host, letterboxed into\n"
    "--size (default 960x540); --state writes the player's state report after frame FRAME.\n"
    "The result screen turns its pages and closes on a decide pressed every other frame;\n"
    "--hold-result leaves that to --input's keys.\n"
    "\n"
    "STATS is key=N,... (atk def mgc spd hp mp mhp mmp eatk lv dex eva crit attr res0..res6\n"
    "ail0..ail5 status charge guard: bases, charge and guard as buffs), optionally after\n"
    "hero=NAME[:LEVEL] or monster=NAME of the game; without them a hero of no record at level 1.\n"
    "skill applies a SKILL of the game (GUID or name) from the user to its friend and enemy\n"
    "targets (--pay: its costs first); item uses a consumable ITEM on the target. Both print\n"
    "each target's parts, popups, recoveries, buffs and what is left.\n"
    "positions prints the 3D stage's cell (and a monster's slot) of member N of a group of M\n"
    "around the field centre (default 14:14), or without --type every group's cells.\n"
    "\n"
    "Exit status: 0 with the JSON; 2 (one line on standard error, no JSON) for a bad option, game,\n"
    "tape or rolls value, or a refused decision; 3 when --screenshot or a MODERN battle finds no GL\n"
    "context.\n";

// Ends the program's run when main can't pick a sub-command: the message comes first, then the
// full usage text. It returns the status so that main can write return usageError(...).
int usageError(const std::string& message) {
  std::fprintf(stderr, "orvel-battle: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

// The short form of usageError, for when the sub-command is known but can't go on: one line
// without the usage text, and the same status 2.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvel-battle: %s\n", message.c_str());
  return 2;
}

// Finds the game used when no --game is given. The link /proc/self/exe leads to the running
// executable, so a binary at /opt/x/orvel-battle looks for /opt/x/demo-game, whatever the working
// directory is.
std::string bundledGame() {
  std::error_code ec;
  std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "demo-game";
  // Here ec still holds the outcome of read_symlink. Had that failed, beside would be just the
  // relative "demo-game", and testing ec first keeps a folder of that name in the working
  // directory from being taken. The folder counts as a game when it holds a regular file named
  // assets.
  if (!ec && std::filesystem::is_regular_file(beside / "assets", ec)) return beside.string();
#ifdef ORVEL_BUNDLED_GAME_DIR
  // The build's own game folder is the fallback when nothing usable lies beside the executable. It
  // is returned without a check that it exists.
  return ORVEL_BUNDLED_GAME_DIR;
#else
  // With no folder from the build, the path that just failed the check is returned all the same,
  // so the caller gets a path to work with rather than an empty string.
  return beside.string();
#endif
}

// Whether the game fights on the 3D stage: --battle-type, else the battle type of the game's
// project settings record.
bool modernBattle(const orvel_battle::RunOptions& options, const std::string& gameDir) {
  // The option decides without reading the game. A value other than MODERN means the classic
  // battle here, just as in the title maker of runCommand.
  if (options.battleType) return *options.battleType == "MODERN";
  std::ifstream in(std::filesystem::path(gameDir) / "GameSettings.qrm", std::ios::binary);
  // A settings file that can't be opened counts as a classic game, as does one that fails to load
  // or holds no settings record. This function reports no error; its answer only helps runCommand
  // choose the graphics backend.
  if (!in) return false;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Orvel::Common::Catalog catalog;
  // load answers 0 on success. This catalog is a throwaway one for a look ahead: the backend has
  // to be chosen before the player starts and hands its own catalog to the title maker.
  if (catalog.load(bytes, Orvel::Common::Catalog::OVERWRITE_RULES::ALWAYS, "GameSettings.qrm") != 0) return false;
  const Orvel::Common::Rom::GameSettings* gs = catalog.getGameSettings();
  return gs && gs->battleType == Orvel::Common::Rom::GameSettings::BattleType::MODERN;
}

// Runs the battle by turning the options into the player's own argument list and starting the
// player with RunScene in the title's place. RunScene gets result by reference, and once the
// player has ended, result is turned into output and an exit status.
int runCommand(const std::vector<std::string>& args) {
  orvel_battle::RunOptions options;
  std::string error;
  if (!orvel_battle::parseRunOptions(args, options, error)) return fail(error);
  // The tape's raw key and pad entries are played as scripted input, besides --input's.
  std::vector<host::ScriptEvent> extraInput;
  // Done before anything is started, so a bad raw entry ends the command with a message and no
  // battle is run.
  if (options.tape)
    for (const Orvel::Battle::BattleTape::RawInput& raw : options.tape->rawInputs()) {
      host::InputScript one;
      std::string why;
      if (!host::InputScript::parse(std::to_string(raw.frame) + " " + raw.words + "\n", one, why))
        return fail(options.tapePath + ":" + std::to_string(raw.lineNumber) + ": " +
                    why.substr(why.find(':') == std::string::npos ? 0 : why.find(':') + 2));
      for (host::ScriptEvent& e : one.events) {
        // Each entry was parsed as a script of its own, so the event's line is set to the entry's
        // place in the tape.
        e.line = raw.lineNumber;
        extraInput.push_back(e);
      }
    }
  const std::string gameDir = options.gameDir.empty() ? bundledGame() : options.gameDir;
  // The seed goes to the player as text here and to the battle as a number in battle.seed below;
  // both come from options.seed.
  std::vector<std::string> player = {"--game", gameDir, "--seed", std::to_string(options.seed)};
  if (!options.input.empty()) player.insert(player.end(), {"--input", options.input});
  if (options.fixedDt) player.insert(player.end(), {"--fixed-dt", *options.fixedDt});
  for (const std::string& s : options.screenshots) player.insert(player.end(), {"--screenshot", s});
  for (const std::string& s : options.states) player.insert(player.end(), {"--state", s});
  // The run stands where the title would: the logo is skipped.
  player.push_back("/SkipLogo");

  // result and captured are held by reference in the scene made below, so they have to live until
  // runPlayer has returned.
  orvel_battle::RunResult result;
  std::stringstream captured;
  // While the player runs, whatever is written to std::cout lands in captured, which RunScene is
  // also given. This keeps standard output free for the JSON. The old buffer is kept in out to be
  // put back afterwards.
  std::streambuf* out = std::cout.rdbuf(captured.rdbuf());
  Orvel::Common::ConsoleLog::setPrefix("orvel-battle: ");
  host::PlayerSettings settings;
  settings.program = "orvel-battle";
  // Pictures and the 3D stage need the offscreen GL host; without them the null backend
  // (which keeps the real image sizes) does.
  settings.window.nullGraphics = options.screenshots.empty() && !modernBattle(options, gameDir);
  settings.extraInput = std::move(extraInput);
  if (options.size) {
    settings.window.width = options.size->first;
    settings.window.height = options.size->second;
  }
  Orvel::BattleView::BattleOptions battle;
  battle.seed = options.seed;
  // The battle gets its own shared copy of the tape, because options stays in use: RunScene reads
  // it too.
  if (options.tape) battle.tape = std::make_shared<Orvel::Battle::BattleTape>(*options.tape);
  battle.nullEvents = options.nullEvents;
  // The state report's "windows" (the battle's) and "battle", as the player writes them.
  const Orvel::BattleView::BattleWindowList battleWindows;
  // Holds a pointer to battleWindows, which is therefore declared first and destroyed last.
  Orvel::UI::WindowStateSource windows(&battleWindows);
  Orvel::Battle::BattleStateSource battleState;
  const int status = host::runPlayer(
      player,
      [&](const host::Options& hostOptions) -> std::unique_ptr<host::Component> {
        Orvel::Engine::GameMain::SceneMakers makers;
        makers.title = [&](Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog) {
          // Writes the --battle-type choice into the player's catalog before RunScene is made, so
          // that the settings record agrees with the backend modernBattle chose. Without the
          // option the game's own value stands.
          if (options.battleType)
            if (Orvel::Common::Rom::GameSettings* gs = catalog.getGameSettings())
              gs->battleType = *options.battleType == "MODERN" ? Orvel::Common::Rom::GameSettings::BattleType::MODERN
                                                               : Orvel::Common::Rom::GameSettings::BattleType::CLASSIC;
          return std::make_unique<orvel_battle::RunScene>(game, catalog, options, result, captured);
        };
        // The player's field makers: its windows, its battle driver, its script runners and
        // screen sprites (the common events and the battle events run as in the player) and
        // its seeded numbers.
        Orvel::Field::MapScene::Makers field = Orvel::UI::fieldWindowMakers();
        field.battle = Orvel::BattleView::fieldBattleMaker(battle);
        field.runner = Orvel::Script::runnerMaker();
        field.sprites = Orvel::Script::spriteManagerMaker();
        field.seed = hostOptions.seed;
        makers.map = Orvel::Field::fieldSceneMaker(field);
        // The component owns the AppEntry, but the two state sources are passed as plain pointers
        // to locals of runCommand, which outlive the runPlayer call.
        return std::make_unique<Vantor::EntryComponent>(
            hostOptions.gameDir, hostOptions.gameArgs,
            std::make_unique<Orvel::Engine::AppEntry>(
                std::move(makers), std::vector<const Orvel::Engine::StateSource*>{&windows, &battleState}));
      },
      Orvel::Common::Util::gameFolderProblem, settings);
  // Has to come before the JSON is printed, or it would end up in captured, and before captured is
  // destroyed, or std::cout would be left with a dead buffer.
  std::cout.rdbuf(out);
  // The player's own failures are looked at first, then the error the scene left in result, then
  // whether it finished at all. Other player statuses don't decide the outcome by themselves.
  if (status == host::kExitUsage) return 2;
  if (status == host::kExitNoGraphics) return 3;
  if (!result.error.empty()) return fail(result.error);
  if (!result.done) return fail("the game ended before its battle could be reported");
  std::cout << result.json << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program's name and prepares the words once for all sub-commands, before one is
  // chosen.
  std::vector<std::string> args = host::splitOptionValues(std::vector<std::string>(argv + 1, argv + argc));
  if (args.empty()) return usageError("no sub-command (run, formula, damage, skill, item or positions)");
  // Help is recognised only as the first word; after a sub-command these words go to that
  // command's own parser.
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "run") return runCommand(rest);
  // bundledGame() is evaluated for these four sub-commands even if --game is among the words; the
  // command gets it as the default. runCommand asks for it only when its options name no game.
  if (command == "formula") return orvel_battle::formulaCommand(rest, bundledGame());
  if (command == "damage") return orvel_battle::damageCommand(rest, bundledGame());
  if (command == "skill") return orvel_battle::skillCommand(rest, bundledGame());
  if (command == "item") return orvel_battle::itemCommand(rest, bundledGame());
  if (command == "positions") return orvel_battle::positionsCommand(rest);
  return usageError("unknown sub-command '" + command + "'");
}
