#pragma once
// A tape of the heroes' decisions, for headless battles (orvel-battle --tape, the player's
// --battle-tape). One decision a line, "TURN HERO ACTION [NAME] [TARGET]", '#' starting a
// comment:
//   TURN    1, 2, ... or '*' (any turn);  HERO  0 to 3 (the start place)
//   ACTION  attack, guard, charge, escape, back (the first command row of that type);
//           skill NAME, item NAME (the menu row, then the named entry); command N (row N,
//           from 0); cancel (the cancel key)
//   TARGET  mK (the monster with UniqueID K) or hI (the hero at start place I)
//           keys (the menu reads the keys: the raw entries below, or the player's input)
//   "menu" before a line: the choice goes through the real menu, the tape pressing the
//           direction keys, one a frame, until the row, then the entry, then the target is
//           under the cursor, and then decide (cancel: the cancel key)
//   "frame N key|pad down|up NAME": a raw key or pad button event at host frame N, in the
//           player's scripted-input words (orvel-battle plays them besides --input)
// Each opening of a hero's menu takes the next unused line for that turn and hero, then that
// hero's '*' line; when both run out the hero attacks the first standing monster with its
// first ATTACK row. More than 16 openings for one hero in one turn stop the battle.
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Battle {

class BattleTape {
 public:
  static constexpr int MAX_OPENINGS = 16;

  enum class Action { attack, guard, charge, escape, back, skill, item, command, cancel, keys };
  struct Target {
    bool monster = true;  // mK, else hI
    int index = 0;
  };
  struct Line {
    int lineNumber = 0;
    std::optional<int> turn;  // none: '*'
    int hero = 0;
    Action action = Action::attack;
    std::string name;  // skill and item entries
    int row = 0;       // command N
    std::optional<Target> target;
    bool viaMenu = false;  // "menu": through the real menu by pressed keys
  };
  // A raw key or pad event: its host frame and its words after the frame ("key down Return").
  struct RawInput {
    int lineNumber = 0;
    int frame = 0;
    std::string words;
  };

  // Reads the tape; false with "FILE:LINE: what is wrong" in error.
  static bool parse(const std::string& text, const std::string& file, BattleTape& out, std::string& error);
  static bool load(const std::string& path, BattleTape& out, std::string& error);

  // The decision for the next opening of hero's menu in turn; none: the default attack.
  // Counts the openings; tooManyOpenings() then tells the battle to stop.
  std::optional<Line> next(int turn, int hero);
  bool tooManyOpenings() const { return tooMany_; }
  // A decision the menu would refuse: the first one, described ("line N: ..."); the battle
  // then takes the default decision (orvel-battle stops).
  void refuse(const std::string& what);
  const std::optional<std::string>& refusal() const { return refusal_; }
  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<RawInput>& rawInputs() const { return rawInputs_; }
  static const char* actionName(Action action);

 private:
  std::vector<Line> lines_;
  std::vector<RawInput> rawInputs_;
  std::vector<bool> used_;
  struct Count {
    int turn, hero, openings;
  };
  std::vector<Count> counts_;
  bool tooMany_ = false;
  std::optional<std::string> refusal_;
};

}  // namespace Orvel::Battle
