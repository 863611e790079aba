#pragma once
// The payload of the test-play word "/BattleTest": after the word and a blank, a comma-
// separated map GUID, party, monsters and, among the parts after them, the last "POS:" layout
// and the last "BG:" background, for example
//
//   /BattleTest MAP,GUID:h1 Level:10 Weapon:i1;GUID:h2,GUID:m1 GUID:m2 AREA-GUID:a1,POS:120:40;1:200:40,BG:b1:480:270
//
// Double quotes anywhere are dropped first. A missing part reads as empty. What cannot be
// read is skipped with one log line and never ends the reading: a token without ":", a text
// that is not a GUID or not an integer, a layout item or background with too few fields.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/guid.h"
#include "xna/point.h"

namespace Orvel::Engine {

struct BattleTestArguments {
  // key and value of one "KEY:VALUE" token, in the order written.
  using Token = std::pair<std::string, std::string>;

  std::string mapText;                    // part 0 as written
  std::optional<Common::Guid> map;        // none when part 0 is not a GUID
  std::vector<std::vector<Token>> party;  // one token list per hero entry
  std::vector<Common::Guid> monsters;     // the "GUID" tokens of the monster part
  std::vector<Common::Guid> areas;        // the "AREA-GUID" tokens, in order
  // One point per "POS" item; an item that cannot be read stays (0, 0).
  std::optional<std::vector<xna::Point>> layout;
  struct Background {
    std::optional<Common::Guid> guid;  // none when the text is not a GUID
    int centerX = 0;
    int centerY = 0;
  };
  std::optional<Background> background;

  // None for a word without a payload (at most the 12 characters of "/BattleTest ").
  static std::optional<BattleTestArguments> parse(std::string_view argument);
  // Decimal with an optional sign; none for anything else (a value beyond int included).
  static std::optional<int> parseInt(std::string_view text);
  // The log line of what the reading skips: "BattleTest: " + what.
  static void log(const std::string& what);
};

}  // namespace Orvel::Engine
