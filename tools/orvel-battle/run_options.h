#pragma once
// orvel-battle run's command line: what to fight, how to decide and when to stop.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_tape.h"
#include "data/catalog.h"
#include "battle/battle_types.h"
#include "xna/point.h"

namespace orvel_battle {

struct HeroOption {
  std::string text;  // as given, for error lines
  std::string ref;   // GUID or name
  std::optional<int> level, hp, mp, ailments;
};

struct MonsterOption {
  std::string text;
  std::string ref;
  std::optional<int> hp;
};

struct ItemOption {
  std::string text;
  std::string ref;
  std::optional<int> num;
};

struct RunOptions {
  std::string gameDir;
  std::vector<HeroOption> heroes;
  std::vector<MonsterOption> monsters;
  std::vector<ItemOption> items;  // added to the party's inventory
  std::string map, area;
  std::optional<std::string> bg;  // GUID
  int bgX = 0, bgY = 0;
  std::vector<xna::Point> layout;
  bool noEscape = false;
  bool noGameover = false;
  // The result screen waits for --input's keys instead of the run's own decide presses.
  bool holdResult = false;
  bool nullEvents = false;                // the null event host: the game's battle events do not run
  std::optional<std::string> battleType;  // CLASSIC or MODERN
  std::uint64_t seed = 1;
  std::vector<double> rolls;
  std::optional<Orvel::Battle::BattleTape> tape;
  std::string tapePath;
  std::string input;
  std::optional<std::string> fixedDt;
  std::optional<int> maxTurns;
  std::optional<Orvel::Battle::BattleState> untilState;
  std::optional<int> untilTurn;
  int maxFrames = 100000;
  // The player's FRAME:PATH options, as given. Screenshots draw through the offscreen GL
  // host instead of the null backend, in a window of size (default 960x540).
  std::vector<std::string> screenshots, states;
  std::optional<std::pair<int, int>> size;
};

// Reads the words after "run"; false with one line (naming the file and line for a tape or
// rolls file) in error.
// A record of class T named by its GUID, else by its name; null when none.
template <class T>
T* findRecord(Orvel::Common::Catalog& catalog, const std::string& ref) {
  if (auto guid = Orvel::Common::Guid::Parse(ref))
    if (T* t = catalog.getItemFromGuid<T>(*guid)) return t;
  return catalog.getItemFromName<T>(ref);
}

bool parseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);
// A whole decimal number (a sign allowed) filling s.
bool readInt(const std::string& s, int& out);
// --seed's value; false with the error line.
bool readSeed(const std::string& v, std::uint64_t& out, std::string& error);
// The whole file; false with the path and the reason in error.
bool readFile(const std::string& path, std::string& text, std::string& error);
// The values of a rolls file: numbers separated by blanks or lines, '#' starting a comment.
bool parseRolls(const std::string& text, const std::string& file, std::vector<double>& out, std::string& error);

}  // namespace orvel_battle
