#pragma once
// The payload of the test-play word "/BattleTest": after the word and a blank, a comma-
// separated map GUID, party, monsters and, among the parts after them, the last "POS:" layout
// and the last "BG:" background, for example
//
//   /BattleTest MAP,GUID:h1 Level:10 Weapon:i1;GUID:h2,GUID:m1 GUID:m2 AREA-GUID:a1,POS:120:40;1:200:40,BG:b1:480:270
//
// Double quotes anywhere are dropped first. A token without ":", a GUID that does not
// parse or a number that does not parse is left out.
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

  std::optional<Common::Guid> map;
  std::vector<std::vector<Token>> party;          // one token list per hero entry
  std::vector<Common::Guid> monsters;             // the "GUID" tokens of the monster part
  std::vector<Common::Guid> areas;                // the "AREA-GUID" tokens, in order
  std::optional<std::vector<xna::Point>> layout;  // one point per "POS" item
  struct Background {
    std::optional<Common::Guid> guid;
    int centerX = 0;
    int centerY = 0;
  };
  std::optional<Background> background;

  // None for a word without a payload (at most the 12 characters of "/BattleTest ").
  static std::optional<BattleTestArguments> parse(std::string_view argument);
  // Decimal with an optional sign; none for anything else.
  static std::optional<int> parseInt(std::string_view text);
};

}  // namespace Orvel::Engine
