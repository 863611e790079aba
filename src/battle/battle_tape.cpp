/*
 * Turns the text of a battle tape into decisions and raw inputs, then hands the decisions out one
 * menu opening at a time. load reads a file and passes its text to parse, which splits each line
 * into words, checks them from left to right and stops at the first error. After that the lines
 * themselves stay unchanged; next marks numbered ones as used and counts openings, so its answer
 * depends on the calls made before it.
 */
#include "battle/battle_tape.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Orvel::Battle {

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be the number: "3x", "+3", an empty word and a value too large for int are
// all refused.
bool number(const std::string& w, int& out) {
  const char* end = w.data() + w.size();
  auto res = std::from_chars(w.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}

// "m12" gives monster 12 and "h3" the hero at place 3, while "h4" and "m-1" fail. A failed call
// may already have written to out, so use it only after true.
bool target(const std::string& w, BattleTape::Target& out) {
  if (w.size() < 2 || (w[0] != 'm' && w[0] != 'h')) return false;
  out.monster = w[0] == 'm';
  return number(w.substr(1), out.index) && out.index >= 0 && (out.monster || out.index <= 3);
}

struct Named {
  const char* word;
  BattleTape::Action action;
};
// parse and actionName share this table, so a new Action needs a row here to be readable and to
// have a name.
constexpr Named kActions[] = {
    {"attack", BattleTape::Action::attack}, {"guard", BattleTape::Action::guard},
    {"charge", BattleTape::Action::charge}, {"escape", BattleTape::Action::escape},
    {"back", BattleTape::Action::back},     {"skill", BattleTape::Action::skill},
    {"item", BattleTape::Action::item},     {"command", BattleTape::Action::command},
    {"cancel", BattleTape::Action::cancel}, {"keys", BattleTape::Action::keys},
};

}  // namespace

const char* BattleTape::actionName(Action action) {
  for (const Named& n : kActions)
    if (n.action == action) return n.word;
  return "";
}

bool BattleTape::parse(const std::string& text, const std::string& file, BattleTape& out, std::string& error) {
  out = BattleTape();
  std::istringstream in(text);
  std::string raw;
  for (int lineNumber = 1; std::getline(in, raw); ++lineNumber) {
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::vector<std::string> w = words(raw);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) {
      error = file + ":" + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    if (w[0] == "frame") {
      RawInput input;
      input.lineNumber = lineNumber;
      if (w.size() < 5 || !number(w[1], input.frame) || input.frame < 0 || (w[2] != "key" && w[2] != "pad") ||
          (w[3] != "down" && w[3] != "up"))
        return fail("a raw entry is frame N key|pad down|up NAME");
      // Joins the words after the frame number with single spaces: "frame 10 key down Return"
      // keeps "key down Return".
      for (std::size_t i = 2; i < w.size(); ++i) input.words += (i > 2 ? " " : "") + w[i];
      out.rawInputs_.push_back(std::move(input));
      continue;
    }
    Line line;
    line.lineNumber = lineNumber;
    if (w[0] == "menu") {
      line.viaMenu = true;
      w.erase(w.begin());
    }
    if (w.size() < 3) return fail("a decision is [menu] TURN HERO ACTION [NAME] [TARGET]");
    if (w[0] != "*") {
      int turn = 0;
      if (!number(w[0], turn) || turn < 1) return fail("the turn must be 1, 2, ... or '*', not '" + w[0] + "'");
      line.turn = turn;
    }
    if (!number(w[1], line.hero) || line.hero < 0 || line.hero > 3)
      return fail("the hero must be 0 to 3, not '" + w[1] + "'");
    const Named* found = nullptr;
    for (const Named& n : kActions)
      if (w[2] == n.word) found = &n;
    if (!found) return fail("unknown action '" + w[2] + "'");
    line.action = found->action;
    // Index of the first word not yet consumed. For "2 0 skill Fire m1" it goes from 3 to 4 after
    // the name and to 5 after the target; a word left over at the end is an error.
    std::size_t next = 3;
    if (line.action == Action::skill || line.action == Action::item) {
      if (w.size() < 4) return fail(w[2] + " needs the name of the entry");
      line.name = w[3];
      next = 4;
    } else if (line.action == Action::command) {
      if (w.size() < 4 || !number(w[3], line.row) || line.row < 0) return fail("command needs a row number from 0");
      next = 4;
    }
    if (next < w.size()) {
      Target t;
      if (line.action == Action::cancel || line.action == Action::keys || !target(w[next], t))
        return fail("the target must be mK or hI (0 to 3), not '" + w[next] + "'");
      line.target = t;
      ++next;
    }
    if (next < w.size()) return fail("unexpected '" + w[next] + "'");
    if (line.viaMenu && line.action == Action::keys) return fail("keys are the menu's already; drop 'menu'");
    out.lines_.push_back(std::move(line));
  }
  // next looks up used_ by a line's position in lines_, so both must have the same length.
  out.used_.assign(out.lines_.size(), false);
  return true;
}

bool BattleTape::load(const std::string& path, BattleTape& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), path, out, error);
}

void BattleTape::refuse(const std::string& what) {
  if (!refusal_) refusal_ = what;
}

// With "1 0 attack" and "* 0 guard", hero 0 attacks at the first opening of turn 1 and guards at
// each later one.
std::optional<BattleTape::Line> BattleTape::next(int turn, int hero) {
  Count* count = nullptr;
  for (Count& c : counts_)
    if (c.turn == turn && c.hero == hero) count = &c;
  if (!count) count = &counts_.emplace_back(Count{turn, hero, 0});
  if (++count->openings > MAX_OPENINGS) {
    tooMany_ = true;
    return std::nullopt;
  }
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const Line& l = lines_[i];
      if (used_[i] || l.hero != hero) continue;
      // Pass 0 takes lines numbered for this turn, pass 1 the '*' lines. A '*' line is not marked
      // used, so a second one for the same hero is not reached.
      if (pass == 0 ? l.turn != turn : l.turn.has_value()) continue;
      // A '*' line serves every turn; a numbered one once.
      if (l.turn) used_[i] = true;
      return l;
    }
  return std::nullopt;
}

}  // namespace Orvel::Battle
