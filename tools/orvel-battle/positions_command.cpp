/*
 * Prints the 3D stage positions of battle characters as one JSON object. positionsCommand reads
 * pairs of option and value, then either looks up one position with getPosition or has table walk
 * the group sizes of both sides. Enemy entries also carry a slot name, friend entries do not. A
 * bad argument ends the command through fail before anything reaches standard output.
 */
#include "positions_command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "battle/battle_character_position.h"
#include "data/json_writer.h"
#include "run_options.h"

namespace orvel_battle {

using Orvel::Battle::BattleCharacterPosition;
using PosType = BattleCharacterPosition::PosType;

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "orvel-battle: %s\n", message.c_str());
  return 2;
}

// The whole string has to be a finite number. strtof stops at the first character it cannot use,
// so "1.5x" leaves end short and is refused, while "inf" parses but fails isfinite. errno is
// cleared first because strtof sets it on a range error but never resets it.
bool readFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

// Adds x and y to the object the caller has open; the caller must begin and end it.
void cell(Orvel::Common::JsonWriter& json, const xna::Vector2& v) {
  json.key("x");
  json.number(v.X);
  json.key("y");
  json.number(v.Y);
}

void slot(Orvel::Common::JsonWriter& json, int num, int max) {
  json.key("slot");
  json.string(Orvel::Battle::monsterArrangementTypeName(BattleCharacterPosition::getPositionType(num, max)));
}

// Every group size's cells, one array a size.
void table(Orvel::Common::JsonWriter& json, const xna::Vector2& centre, PosType type, int sizes) {
  json.beginArray();
  // The array for group size max sits at index max - 1: with sizes 3 the arrays hold 1, 2 and 3
  // cells.
  for (int max = 1; max <= sizes; ++max) {
    json.beginArray();
    for (int num = 0; num < max; ++num) {
      json.beginObject();
      cell(json, BattleCharacterPosition::getPosition(centre, type, num, max));
      if (type == PosType::ENEMY) slot(json, num, max);
      json.endObject();
    }
    json.endArray();
  }
  json.endArray();
}

}  // namespace

int positionsCommand(const std::vector<std::string>& args) {
  xna::Vector2 centre = BattleCharacterPosition::DEFAULT_BATTLE_FIELD_CENTER;
  std::optional<PosType> type;
  std::optional<int> num, max;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) return fail("positions: " + a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--center") {
      const std::size_t colon = v.find(':');
      if (colon == std::string::npos || !readFloat(v.substr(0, colon), centre.X) ||
          !readFloat(v.substr(colon + 1), centre.Y))
        return fail("positions: --center '" + v + "' is not X:Y");
    } else if (a == "--type") {
      if (v == "FRIEND")
        type = PosType::FRIEND;
      else if (v == "ENEMY")
        type = PosType::ENEMY;
      else
        return fail("positions: --type '" + v + "' is neither FRIEND nor ENEMY");
    } else if (a == "--num" || a == "--max") {
      int n = 0;
      if (!readInt(v, n)) return fail("positions: " + a + " '" + v + "' is not a whole number");
      (a == "--num" ? num : max) = n;
    } else {
      return fail("positions: unknown option '" + a + "'");
    }
  }
  // One of the three asks for a lookup, and then all three must be there: --type ENEMY alone is an
  // error, not the enemy table.
  const bool lookup = type || num || max;
  if (lookup && !(type && num && max)) return fail("positions: a lookup needs --type, --num and --max");

  Orvel::Common::JsonWriter json;
  json.beginObject();
  json.key("center");
  json.beginObject();
  cell(json, centre);
  json.endObject();
  if (lookup) {
    json.key("type");
    json.string(Orvel::Battle::posTypeName(*type));
    json.key("num");
    json.integer(*num);
    json.key("max");
    json.integer(*max);
    cell(json, BattleCharacterPosition::getPosition(centre, *type, *num, *max));
    if (*type == PosType::ENEMY) slot(json, *num, *max);
  } else {
    json.key("friend");
    table(json, centre, PosType::FRIEND, BattleCharacterPosition::MAX_FRIENDS);
    json.key("enemy");
    table(json, centre, PosType::ENEMY, BattleCharacterPosition::MAX_ENEMIES);
  }
  json.endObject();
  std::cout << json.text() << "\n";
  return 0;
}

}  // namespace orvel_battle
