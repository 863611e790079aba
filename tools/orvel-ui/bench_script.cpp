/*
 * Turns the text of a bench script into a checked list of commands ordered by frame. Each line is
 * cut into words, its kind is looked up in a table of the keys that kind needs and may take, and
 * its values are tested key by key. Once every line has passed, the commands are sorted and the
 * window names are followed in running order, so a name must be made before another command uses
 * it. The first mistake ends the parse with its line number, and the caller's list is filled only
 * when everything has passed. The small value readers at the end also serve code outside the
 * parser, such as the command line.
 */
#include "bench_script.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "battle/battle_types.h"
#include "battle_bench.h"

namespace orvel_ui {

namespace {

// Returns false in every case, so a check can report and leave the parser in one return statement.
bool fail(std::string& error, int line, const std::string& reason) {
  error = "line " + std::to_string(line) + ": " + reason;
  return false;
}

// The words of a line: bare words, key=value with a quoted value, and the comment cut off.
bool tokenize(const std::string& text, std::vector<std::string>& words, std::string& reason) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A '#' counts only where a word would start. Inside a word or a quoted text it is an ordinary
    // character, so a#1 stays whole.
    if (c == '#') break;
    std::string word;
    // Quotes may open and close anywhere in a word and the pieces join: text="a b"c becomes the
    // single word text=a bc. The quote marks are gone from the result, so later steps cannot tell
    // a quoted value from a bare one.
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
      if (text[i] != '"') {
        word += text[i++];
        continue;
      }
      ++i;  // the opening quote
      bool closed = false;
      while (i < text.size()) {
        const char q = text[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q != '\\') {
          word += q;
          continue;
        }
        // A backslash as the last character has nothing to escape. Leaving the loop with closed
        // still false reports it as an unclosed text.
        if (i == text.size()) break;
        const char e = text[i++];
        if (e == '"' || e == '\\')
          word += e;
        else if (e == 'n')
          word += '\n';
        else {
          reason = std::string("unknown escape \\") + e + " (\\\", \\\\ and \\n are known)";
          return false;
        }
      }
      if (!closed) {
        reason = "a quoted text is not closed";
        return false;
      }
    }
    // A lone pair of quotes still gives a word, an empty one, which the parser then rejects as a
    // frame number, kind or key=value.
    words.push_back(word);
  }
  return true;
}

// The keys of one command kind. With creates set, the command's name introduces a new window;
// without it, a name must refer to a window made earlier.
struct KindRule {
  std::set<std::string> required;
  std::set<std::string> optional;
  bool creates = false;
};

// Built on the first call and unchanged afterwards, so the parser can hold iterators into it. Each
// entry reads required keys, optional keys, creates. A kind added here also belongs in the
// parser's "unknown command" message, which lists the kinds by hand, and a new key needs a test in
// checkValue unless any text will do.
const std::map<std::string, KindRule>& rules() {
  static const std::map<std::string, KindRule> r = {
      {"select", {{"name", "items"}, {"columns", "disabled", "center", "size"}, true}},
      {"ask", {{"name", "text"}, {"yes", "no", "center", "size"}, true}},
      {"detail", {{"name", "text"}, {"right", "center", "size"}, true}},
      {"paged",
       {{"name", "items"},
        {"columns", "rows", "returnBox", "margin", "numbers", "icons", "iconSheet", "disabled", "center", "size"},
        true}},
      {"show", {{"name"}, {}, false}},
      {"hide", {{"name"}, {}, false}},
      {"lock", {{"name"}, {}, false}},
      {"unlock", {{"name"}, {}, false}},
      {"resize", {{"name"}, {"center", "size"}, false}},
      {"message", {{"text"}, {"align", "type"}, false}},
      {"close-message", {{}, {}, false}},
      {"choices", {{"items"}, {"pos", "money-margin"}, false}},
      {"close-choices", {{}, {}, false}},
      {"money", {{"show"}, {}, false}},
      {"toast", {{"text"}, {}, false}},
      {"name-input", {{"layouts"}, {"length", "text", "height"}, false}},
      {"name-input-hide", {{}, {}, false}},
      {"set", {{}, {"messageSpeed", "cursorPosition", "bgmVolume", "seVolume", "saveAvailable"}, false}},
      // The main menu's windows and the field use of items and skills.
      {"item-list", {{}, {}, false}},
      {"skill-list", {{"hero"}, {}, false}},
      {"equip", {{"hero"}, {}, false}},
      {"equip-items", {{"hero", "slot"}, {}, false}},
      {"item-num", {{}, {"item", "skill", "num", "hero", "detail", "diff", "description", "restMp"}, false}},
      {"digest", {{}, {"selectable", "allSelect", "disableDead", "return", "states"}, false}},
      {"status", {{"hero"}, {}, false}},
      {"menu-hide", {{"window"}, {}, false}},
      {"use-item", {{"item", "target"}, {}, false}},
      {"use-skill", {{"user", "target", "skill"}, {"allSelect", "states"}, false}},
      // The save and option windows, as the menu and the title place them.
      {"save-list", {{"name"}, {"cursor", "center", "size"}, true}},
      {"save-detail", {{"name"}, {"save", "center", "size"}, true}},
      {"config", {{"name"}, {"cursor", "center", "size"}, true}},
      // The field's throw-away flow: plain, or making room for num of item.
      {"trash", {{}, {"item", "num"}, false}},
      // The field's shop as the shop command opens it: goods "ITEM=PRICE|...", the
      // question's anchor.
      {"shop", {{"goods"}, {"pos"}, false}},
      // The battle's list windows by their presets, and the battle viewer's windows.
      {"battle-list",
       {{"name", "preset", "items"},
        {"icons", "numbers", "disabled", "cursor", "digest", "state", "form", "center", "size", "footer", "info"},
        true}},
      {"battle-window", {{"type"}, {"text", "base", "reverse", "commands"}, false}},
      // The main menu opened as the field opens it, and its two screens for a script.
      {"menu", {{}, {}, false}},
      {"item-screen", {{}, {}, false}},
      {"save-screen", {{}, {}, false}},
      // The battle's status panels, faces and damage popups.
      {"battle-panel", {{"name", "at"}, {"hero", "values", "text", "status", "light", "icons", "color", "size"}, true}},
      {"battle-face", {{"name", "hero", "at"}, {"emotion", "alpha", "reverse", "offset", "status", "size"}, true}},
      {"battle-popup", {{"name"}, {"at", "type", "text", "target"}, true}},
  };
  return r;
}

// The value of key, checked by its kind of value; empty when it is good.
std::string checkValue(const std::string& key, const std::string& value) {
  // The text returned for a bad value completes the sentence "KEY must be ...". The test depends
  // on the key alone, so kinds that share a key share its rule, unless the parser gets an answer
  // for that kind elsewhere first.
  if (key == "columns" || key == "rows" || key == "margin") return readInt(value) ? "" : "a whole number";
  if (key == "align") {
    auto n = readInt(value);
    return n && *n >= 0 && *n <= 2 ? "" : "0 (top), 1 (middle) or 2 (bottom)";
  }
  if (key == "type")
    return value == "NONE" || value == "MESSAGE" || value == "DIALOGUE" ? "" : "NONE, MESSAGE or DIALOGUE";
  if (key == "returnBox" || key == "saveAvailable" || key == "money-margin" || key == "show")
    return readBool(value) ? "" : "true or false";
  if (key == "pos" || key == "height" || key == "num") return readInt(value) ? "" : "a whole number";
  if (key == "hero" || key == "target" || key == "user") {
    auto n = readInt(value);
    return n && *n >= 0 && *n <= 3 ? "" : "a party index from 0 to 3";
  }
  if (key == "cursor") return readInt(value) ? "" : "a whole number";
  if (key == "save") {
    auto n = readInt(value);
    return n && *n >= 0 && *n < 40 ? "" : "a save slot from 0 to 39";
  }
  if (key == "slot") {
    auto n = readInt(value);
    return n && *n >= 0 && *n <= 5 ? "" : "an equipment slot from 0 to 5";
  }
  if (key == "selectable" || key == "allSelect" || key == "disableDead" || key == "return" || key == "detail" ||
      key == "description" || key == "restMp")
    return readBool(value) ? "" : "true or false";
  // The count is tested as well as the entries: "true|false|1|0" passes, while an empty value
  // splits into no entries and is refused.
  if (key == "states") {
    const std::vector<std::string> states = splitList(value);
    if (states.size() != 4) return "four of true or false joined by '|'";
    for (const std::string& e : states)
      if (!readBool(e)) return "four of true or false joined by '|'";
    return "";
  }
  if (key == "goods") {
    for (const std::string& e : splitList(value)) {
      // The last '=' parts the price from the item, so an item name may itself contain one:
      // "A=B=30" is item "A=B" at 30.
      const size_t eq = e.rfind('=');
      if (eq == std::string::npos || eq == 0 || !readInt(e.substr(eq + 1)))
        return "entries of an item name or GUID, '=' and a price, joined by '|'";
    }
    return "";
  }
  if (key == "window")
    return value == "itemList" || value == "skillList" || value == "equip" || value == "equipItem" ||
                   value == "itemNum" || value == "digest" || value == "status" || value == "detail"
               ? ""
               : "itemList, skillList, equip, equipItem, itemNum, digest, status or detail";
  if (key == "length") {
    auto n = readInt(value);
    return n && *n >= 0 ? "" : "a whole number from 0";
  }
  if (key == "center") return readPair(value) ? "" : "X,Y";
  if (key == "size") {
    auto p = readPair(value);
    return p && p->first > 0 && p->second > 0 ? "" : "W,H above 0";
  }
  if (key == "disabled") {
    for (const std::string& e : splitList(value))
      if (auto n = readInt(e); !n || *n < 0) return "item indices from 0 joined by '|'";
    return "";
  }
  if (key == "numbers") {
    // Empty entries are let through so that later numbers keep their place: "3||-|7" has four
    // entries, of which the second and third carry no number.
    for (const std::string& e : splitList(value))
      if (!e.empty() && e != "-" && !readInt(e)) return "numbers (or '-' for none) joined by '|'";
    return "";
  }
  if (key == "icons") {
    for (const std::string& e : splitList(value)) {
      // An empty entry stands for no icon and keeps the following entries in position.
      if (e.empty()) continue;
      const size_t colon = e.find(':');
      // A missing colon and an unreadable number both become -1, so the one range test below
      // catches them too. "12:300" fails on its second half, "12" on both.
      const int x = colon == std::string::npos ? -1 : readInt(e.substr(0, colon)).value_or(-1);
      const int y = colon == std::string::npos ? -1 : readInt(e.substr(colon + 1)).value_or(-1);
      if (x < 0 || x > 255 || y < 0 || y > 255) return "icon cells X:Y (0 to 255) joined by '|'";
    }
    return "";
  }
  if (key == "messageSpeed") {
    auto n = readInt(value);
    return n && *n >= 0 && *n <= 3 ? "" : "0 to 3";
  }
  if (key == "bgmVolume" || key == "seVolume") {
    auto n = readInt(value);
    return n && *n >= 0 && *n <= 100 ? "" : "0 to 100";
  }
  if (key == "preset") return value == "command" || value == "skill" || value == "item" ? "" : "command, skill or item";
  if (key == "form") return value == "2d" || value == "3d" ? "" : "2d or 3d";
  if (key == "footer") return value == "none" || value == "info" || value == "page" ? "" : "none, info or page";
  if (key == "base") return readPair(value) ? "" : "X,Y";
  if (key == "reverse") return readBool(value) ? "" : "true or false";
  if (key == "state") {
    // Only whether the name is found matters here; the state it is read into is thrown away.
    Orvel::Battle::BattleState state{};
    return Orvel::Battle::battleStateFromName(value.c_str(), state) ? "" : "a battle state name";
  }
  if (key == "cursorPosition")
    return value == "KEEP" || value == "NOT_KEEP" || value == "0" || value == "1" ? "" : "KEEP or NOT_KEEP";
  // A key without a test above, such as name, text or items, accepts any value.
  return "";
}

// A battle window type by its name; empty when it is one.
std::string checkWindowType(const std::string& value) {
  // Walks the enum by number from 0 to the last type named here, so a type added after
  // CommandTargetMonsterListWindow is not recognised until this bound moves.
  for (int t = 0; t <= static_cast<int>(Orvel::Battle::WindowType::CommandTargetMonsterListWindow); ++t)
    if (value == Orvel::Battle::windowTypeName(static_cast<Orvel::Battle::WindowType>(t))) return "";
  return "a battle window type (None, MessageWindow, PlayerCommandWindow, ...)";
}

}  // namespace

// Splits at every '|' and keeps empty entries, since positions matter to the lists: "a||b" gives
// three entries and "a|" gives two, the last one empty. There is no escape for '|', so an entry
// cannot contain one.
std::vector<std::string> splitList(const std::string& value) {
  std::vector<std::string> out;
  if (value.empty()) return out;  // an empty list, not one empty entry
  size_t start = 0;
  while (true) {
    const size_t bar = value.find('|', start);
    out.push_back(value.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

// Accepts a value only if the whole of it is a decimal int. "-5" is read; "12x" stops before the
// end, "+5" and " 5" do not start as a number, and a value too large for int sets an error, so all
// of these give none.
std::optional<int> readInt(const std::string& value) {
  int v = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, v);
  if (value.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

// Case matters, so "True" gives none. None differs from a false that was read: a test such as
// readBool(value) ? asks only whether the value is readable, and "false" passes it.
std::optional<bool> readBool(const std::string& value) {
  if (value == "true" || value == "1") return true;
  if (value == "false" || value == "0") return false;
  return std::nullopt;
}

// Splits at the first comma and needs an int on each side. "10,-5" gives 10 and -5; "1,2,3" fails
// because "2,3" is not a number, and "1, 2" fails on the space.
std::optional<std::pair<int, int>> readPair(const std::string& value) {
  const size_t comma = value.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto a = readInt(value.substr(0, comma));
  auto b = readInt(value.substr(comma + 1));
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

bool BenchScript::parse(const std::string& text, BenchScript& out, std::string& error) {
  // Emptied at once, while the work goes into a local list, so a failed parse leaves no commands
  // behind.
  out.commands.clear();
  std::vector<BenchCommand> commands;
  int line = 0;
  size_t start = 0;
  // The <= lets the last line be read without a newline after it. For "a\nb" start goes 0, 2, then
  // 4, one past the size of 3, which ends the loop.
  while (start <= text.size()) {
    // Lines are cut before quotes are looked at, so a quoted text cannot run over a line end and
    // must use \n instead.
    const size_t end = text.find('\n', start);
    const std::string raw = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    // Counted before blank and comment lines are skipped, so error messages match the line numbers
    // of the script as written.
    ++line;
    std::vector<std::string> words;
    std::string reason;
    if (!tokenize(raw, words, reason)) return fail(error, line, reason);
    if (words.empty()) continue;
    BenchCommand cmd;
    cmd.line = line;
    auto frame = readInt(words[0]);
    if (!frame || *frame < 0) return fail(error, line, "'" + words[0] + "' is not a frame number (0 or more)");
    cmd.frame = *frame;
    if (words.size() < 2) return fail(error, line, "a command kind must follow the frame");
    cmd.kind = words[1];
    auto rule = rules().find(cmd.kind);
    if (rule == rules().end())
      return fail(error, line,
                  "unknown command '" + cmd.kind +
                      "' (select, ask, detail, paged, show, hide, lock, unlock, resize, message, close-message, "
                      "choices, close-choices, money, toast, name-input, "
                      "name-input-hide, set, item-list, skill-list, equip, equip-items, item-num, digest, status, "
                      "menu-hide, use-item, use-skill, save-list, save-detail, config, trash, shop, battle-list, "
                      "battle-window, battle-panel, battle-face, battle-popup, menu, item-screen, save-screen are "
                      "known)");
    for (size_t i = 2; i < words.size(); ++i) {
      // The first '=' ends the key, so a value may contain more of them, as the goods of a shop
      // do.
      const size_t eq = words[i].find('=');
      if (eq == std::string::npos || eq == 0) return fail(error, line, "'" + words[i] + "' is not key=value");
      const std::string key = words[i].substr(0, eq);
      if (!rule->second.required.count(key) && !rule->second.optional.count(key))
        return fail(error, line, cmd.kind + " takes no '" + key + "'");
      // Must come before the assignment below, which would silently replace the earlier value.
      if (cmd.args.count(key)) return fail(error, line, "'" + key + "' is given twice");
      cmd.args[key] = words[i].substr(eq + 1);
      // A battle-window's type has its own list of names. Everything else is offered to
      // BattleBench first, and checkValue's answer counts only when that gives none, though
      // checkValue runs either way.
      const std::string wrong =
          cmd.kind == "battle-window" && key == "type"
              ? checkWindowType(cmd.args[key])
              : BattleBench::checkValue(cmd.kind, key, cmd.args[key]).value_or(checkValue(key, cmd.args[key]));
      if (!wrong.empty()) return fail(error, line, key + " must be " + wrong);
    }
    for (const std::string& key : rule->second.required)
      if (!cmd.args.count(key)) return fail(error, line, cmd.kind + " needs " + key + "=");
    if (cmd.kind == "set" && cmd.args.empty()) return fail(error, line, "set needs at least one option");
    // The required keys have been checked by now, so a single argument can only be the name, which
    // leaves nothing to resize.
    if (cmd.kind == "resize" && cmd.args.size() == 1) return fail(error, line, "resize needs center= or size=");
    if (cmd.kind == "item-num" && !cmd.has("item") && !cmd.has("skill") && !cmd.has("hero"))
      return fail(error, line, "item-num needs item=, skill= or hero=");
    commands.push_back(std::move(cmd));
  }
  // The sort must be stable: commands of one frame keep their line order, which the header
  // promises and the name check below relies on. A select followed by a show of the same window in
  // frame 5 has to stay in that order.
  std::stable_sort(commands.begin(), commands.end(),
                   [](const BenchCommand& a, const BenchCommand& b) { return a.frame < b.frame; });
  // The windows named must be made first, once.
  std::set<std::string> made;
  // Runs over the sorted list, so what counts is the frame and not the place in the script: "10
  // show name=a" may stand above the "0 select" line that makes a.
  for (const BenchCommand& cmd : commands) {
    if (!cmd.has("name")) continue;
    const std::string& name = cmd.at("name");
    if (rules().at(cmd.kind).creates) {
      // Names are never taken out of the set, so a hidden window keeps its name and a second
      // window cannot reuse it. Field and battle windows share this one set of names.
      if (!made.insert(name).second) return fail(error, cmd.line, "a window named '" + name + "' is made twice");
    } else if (!made.count(name)) {
      return fail(error, cmd.line, "no window named '" + name + "' is made by then");
    }
  }
  out.commands = std::move(commands);
  return true;
}

}  // namespace orvel_ui
