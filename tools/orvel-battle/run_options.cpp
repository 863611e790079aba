/*
 * Turns command-line words into a RunOptions and offers the small readers this relies on.
 * parseRunOptions walks the words once, storing plain values directly and passing compound ones
 * through split, readRefOption, parseRolls or BattleTape::load. The readers return false on bad
 * input, and those with an error parameter put one line in it, which parseRunOptions hands on by
 * returning false itself. Options that depend on each other are checked after the walk.
 */
#include "run_options.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace orvel_battle {

namespace {

// getline yields no part after a trailing separator, so that one is added by hand: "a," gives "a"
// and "", while an empty string gives no parts at all. Callers can thus refuse a dangling
// separator.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  if (!s.empty() && s.back() == sep) out.push_back("");
  return out;
}

// An option value REF[,key=N]...; the keys allowed are those given.
bool readRefOption(const std::string& option, const std::string& text, const std::vector<std::string>& keys,
                   std::string& ref, std::vector<std::optional<int>*> values, std::string& error) {
  std::vector<std::string> parts = split(text, ',');
  if (parts.empty() || parts[0].empty()) {
    error = option + " '" + text + "': no GUID or name";
    return false;
  }
  ref = parts[0];
  // keys and values run in parallel: a match at keys[k] writes *values[k]. "Slime,hp=5" with the
  // key hp makes ref Slime and the hp optional 5. A key given twice keeps the later number, and a
  // key not given leaves its optional untouched.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t eq = parts[i].find('=');
    const std::string key = eq == std::string::npos ? parts[i] : parts[i].substr(0, eq);
    bool known = false;
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (keys[k] == key) {
        known = true;
        int v = 0;
        if (eq == std::string::npos || !readInt(parts[i].substr(eq + 1), v) || v < 0) {
          error = option + " '" + text + "': " + key + " needs a whole number from 0";
          return false;
        }
        *values[k] = v;
      }
    if (!known) {
      error = option + " '" + text + "': unknown key '" + key + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

// from_chars takes a leading minus but neither a plus sign nor leading blanks, and reports a
// number too large for int through ec. The ptr test refuses trailing text: "12x" returns false,
// though out has already become 12, so callers must not use out after a failure.
bool readInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

// An unsigned target makes from_chars refuse a minus sign, so "-1" fails instead of wrapping
// round, and the full 64-bit range is open, which readInt could not give.
bool readSeed(const std::string& v, std::uint64_t& out, std::string& error) {
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size()) {
    error = "--seed needs a whole number from 0, not '" + v + "'";
    return false;
  }
  return true;
}

bool readFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The stream need not set errno, so a zero falls back to the text for a missing file instead
    // of reporting success.
    error = path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Values are appended as they are read: after a failure out still holds those before the bad word.
// The line count n starts at 1 and includes blank and comment lines, so the error points at the
// right line of the file.
bool parseRolls(const std::string& text, const std::string& file, std::vector<double>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      double v = 0;
      const char* end = w.data() + w.size();
      auto r = std::from_chars(w.data(), end, v);
      if (r.ec != std::errc() || r.ptr != end) {
        error = file + ":" + std::to_string(n) + ": '" + w + "' is not a number";
        return false;
      }
      out.push_back(v);
    }
  }
  return true;
}

bool parseRunOptions(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own ++i goes to the next option. a refers to the
    // option's word, not to position i, and still names the option in error lines afterwards.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto intValue = [&](int& out, int min) {
      std::string v;
      if (!value(v)) return false;
      if (!readInt(v, out) || out < min) {
        error = a + " needs a whole number from " + std::to_string(min) + ", not '" + v + "'";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--game") {
      if (!value(o.gameDir)) return false;
    } else if (a == "--hero") {
      if (!value(v)) return false;
      HeroOption h;
      h.text = v;
      if (!readRefOption(a, v, {"level", "hp", "mp", "ailments"}, h.ref, {&h.level, &h.hp, &h.mp, &h.ailments}, error))
        return false;
      o.heroes.push_back(h);
    } else if (a == "--monster") {
      if (!value(v)) return false;
      MonsterOption m;
      m.text = v;
      if (!readRefOption(a, v, {"hp"}, m.ref, {&m.hp}, error)) return false;
      o.monsters.push_back(m);
    } else if (a == "--item") {
      if (!value(v)) return false;
      ItemOption item;
      item.text = v;
      if (!readRefOption(a, v, {"num"}, item.ref, {&item.num}, error)) return false;
      o.items.push_back(item);
    } else if (a == "--map") {
      if (!value(o.map)) return false;
    } else if (a == "--area") {
      if (!value(o.area)) return false;
    } else if (a == "--bg") {
      if (!value(v)) return false;
      std::vector<std::string> parts = split(v, ':');
      // One part is a GUID alone, three are GUID:X:Y, so GUID:4:5 sets bgX to 4 and bgY to 5. Any
      // other count is refused before a number is read.
      if (parts.size() != 1 && (parts.size() != 3 || !readInt(parts[1], o.bgX) || !readInt(parts[2], o.bgY))) {
        error = "--bg needs GUID or GUID:X:Y, not '" + v + "'";
        return false;
      }
      o.bg = parts[0];
    } else if (a == "--layout") {
      if (!value(v)) return false;
      for (const std::string& p : split(v, ',')) {
        std::vector<std::string> xy = split(p, ':');
        int x = 0, y = 0;
        if (xy.size() != 2 || !readInt(xy[0], x) || !readInt(xy[1], y)) {
          error = "--layout needs X:Y,..., not '" + v + "'";
          return false;
        }
        o.layout.emplace_back(x, y);
      }
    } else if (a == "--no-escape") {
      o.noEscape = true;
    } else if (a == "--no-gameover") {
      o.noGameover = true;
    } else if (a == "--hold-result") {
      o.holdResult = true;
    } else if (a == "--null-events") {
      o.nullEvents = true;
    } else if (a == "--battle-type") {
      if (!value(v)) return false;
      if (v != "CLASSIC" && v != "MODERN") {
        error = "--battle-type is CLASSIC or MODERN, not '" + v + "'";
        return false;
      }
      o.battleType = v;
    } else if (a == "--seed") {
      if (!value(v) || !readSeed(v, o.seed, error)) return false;
    } else if (a == "--rolls") {
      std::string text;
      if (!value(v) || !readFile(v, text, error) || !parseRolls(text, v, o.rolls, error)) {
        if (error.empty()) error = a + " needs a value";
        return false;
      }
    } else if (a == "--tape") {
      if (!value(v)) return false;
      Orvel::Battle::BattleTape tape;
      if (!Orvel::Battle::BattleTape::load(v, tape, error)) return false;
      o.tape = std::move(tape);
      o.tapePath = v;
    } else if (a == "--input") {
      if (!value(o.input)) return false;
    } else if (a == "--fixed-dt") {
      if (!value(v)) return false;
      o.fixedDt = v;
    } else if (a == "--max-turns") {
      int n = 0;
      if (!intValue(n, 1)) return false;
      o.maxTurns = n;
    } else if (a == "--until-state") {
      if (!value(v)) return false;
      // Without an @, at is npos and substr(0, npos) takes the whole text as the name. NAME@3 sets
      // untilTurn to 3; a bare NAME leaves it as it was, and an unset one matches the state in any
      // turn.
      const std::size_t at = v.find('@');
      const std::string name = v.substr(0, at);
      Orvel::Battle::BattleState state{};
      int turn = 0;
      if (!Orvel::Battle::battleStateFromName(name.c_str(), state) ||
          (at != std::string::npos && (!readInt(v.substr(at + 1), turn) || turn < 1))) {
        error = "--until-state needs a state name, optionally @TURN, not '" + v + "'";
        return false;
      }
      o.untilState = state;
      if (at != std::string::npos) o.untilTurn = turn;
    } else if (a == "--max-frames") {
      if (!intValue(o.maxFrames, 1)) return false;
    } else if (a == "--screenshot" || a == "--state") {
      if (!value(v)) return false;
      // Only the shape is checked: a frame from 0 before the first colon and a path that is not
      // empty after it. The path may hold further colons, and the text is kept whole.
      const std::size_t colon = v.find(':');
      int frame = 0;
      if (colon == std::string::npos || !readInt(v.substr(0, colon), frame) || frame < 0 || colon + 1 == v.size()) {
        error = a + " needs FRAME:PATH, not '" + v + "'";
        return false;
      }
      (a == "--screenshot" ? o.screenshots : o.states).push_back(v);
    } else if (a == "--size") {
      if (!value(v)) return false;
      const std::size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !readInt(v.substr(0, x), w) || !readInt(v.substr(x + 1), h) || w < 1 || h < 1 ||
          w > 8192 || h > 8192) {
        error = "--size must be WxH with W and H from 1 to 8192, not '" + v + "'";
        return false;
      }
      o.size = std::pair{w, h};
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Checked after the loop so that the order of the options does not matter.
  if (!o.map.empty() && !o.monsters.empty()) {
    error = "--monster and --map exclude each other";
    return false;
  }
  if (!o.area.empty() && o.map.empty()) {
    error = "--area needs --map";
    return false;
  }
  return true;
}

}  // namespace orvel_battle
