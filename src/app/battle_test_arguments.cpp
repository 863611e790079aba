/*
 * Turns one command-line word into a BattleTestArguments by splitting it in layers: commas part
 * the payload, semicolons the entries and layout items, blanks the tokens and colons their fields.
 * The first three parts are read by position and the later ones by prefix. GUIDs are checked for
 * their form alone; whether they name a record is settled by GameMain::applyBattleTest.
 */
#include "app/battle_test_arguments.h"

#include <charconv>

#include "data/console_log.h"

namespace Orvel::Engine {

namespace {

// The length of "/BattleTest ": an argument no longer than this has no payload.
constexpr size_t kWordLength = 12;

// Empty pieces are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result therefore has at least one element, which parse relies on when it reads parts[0].
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    out.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// Fields of an item split at " " and at ":".
std::vector<std::string> fields(std::string_view item) {
  // Blanks in a row are not dropped here as they are in entries: a doubled one adds an empty field
  // and shifts the fields after it.
  std::vector<std::string> out;
  for (const std::string& word : split(item, ' '))
    for (std::string& f : split(word, ':')) out.push_back(std::move(f));
  return out;
}

// The "KEY:VALUE" tokens of each ";"-separated entry; the value is the text up to a
// further ":". Blanks in a row leave empty tokens, which are no tokens at all.
std::vector<std::vector<BattleTestArguments::Token>> entries(std::string_view part, const char* what) {
  std::vector<std::vector<BattleTestArguments::Token>> out;
  for (const std::string& entry : split(part, ';')) {
    std::vector<BattleTestArguments::Token> tokens;
    for (const std::string& token : split(entry, ' ')) {
      if (token.empty()) continue;
      std::vector<std::string> f = split(token, ':');
      if (f.size() < 2) {
        BattleTestArguments::log(std::string("the ") + what + " token \"" + token + "\" has no \":\"; skipped");
        continue;
      }
      tokens.emplace_back(std::move(f[0]), std::move(f[1]));
    }
    // Pushed even without tokens, so an empty part yields one empty list.
    out.push_back(std::move(tokens));
  }
  return out;
}

std::optional<int> readInt(const std::string& text, const std::string& where) {
  std::optional<int> v = BattleTestArguments::parseInt(text);
  if (!v) BattleTestArguments::log("\"" + text + "\" in " + where + " is not an integer; skipped");
  return v;
}

}  // namespace

void BattleTestArguments::log(const std::string& what) { Common::ConsoleLog::writeLine("BattleTest: " + what); }

std::optional<int> BattleTestArguments::parseInt(std::string_view text) {
  // from_chars accepts a leading minus but no plus, so a single plus is removed first; "+7" reads
  // as 7, while "+-7" keeps its plus and is refused.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up, so "12a" gives none instead of 12.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<BattleTestArguments> BattleTestArguments::parse(std::string_view argument) {
  if (argument.size() <= kWordLength) return std::nullopt;
  std::string s;
  for (char c : argument)
    if (c != '"') s.push_back(c);
  // Dropping the quotes may leave the text shorter than the word, where substr would throw; the
  // length is tested again and the payload then reads as empty.
  const std::string payload = s.size() > kWordLength ? s.substr(kWordLength) : std::string();

  BattleTestArguments out;
  std::vector<std::string> parts = split(payload, ',');
  out.mapText = parts[0];
  out.map = Common::Guid::Parse(parts[0]);
  if (parts.size() > 1) out.party = entries(parts[1], "party");
  if (parts.size() > 2) {
    for (const auto& entry : entries(parts[2], "monster"))
      for (const auto& [key, value] : entry) {
        if (key != "GUID" && key != "AREA-GUID") continue;
        std::optional<Common::Guid> g = Common::Guid::Parse(value);
        if (!g)
          log("the monster token " + key + ":" + value + " is not a GUID; skipped");
        else
          (key == "GUID" ? out.monsters : out.areas).push_back(*g);
      }
  }
  std::optional<std::string> pos, bg;
  // From the fourth part on the prefix decides and not the place, so the background may stand
  // before the layout.
  for (size_t i = 3; i < parts.size(); ++i) {
    if (parts[i].starts_with("POS:")) pos = parts[i];
    if (parts[i].starts_with("BG:")) bg = parts[i];
  }
  if (pos) {
    std::vector<xna::Point> layout;
    for (const std::string& item : split(*pos, ';')) {
      // The first item opens with POS and later ones with another leading field, so the
      // coordinates are fields 1 and 2 in both: "POS:120:40" gives (120, 40) and "1:200:40" gives
      // (200, 40).
      std::vector<std::string> f = fields(item);
      xna::Point p(0, 0);
      if (f.size() < 3) {
        log("the layout item \"" + item + "\" has too few fields; ignored");
      } else {
        std::optional<int> x = readInt(f[1], "the layout item \"" + item + "\"");
        // y is read only after x proved good, so a bad item costs one log line.
        std::optional<int> y = x ? readInt(f[2], "the layout item \"" + item + "\"") : std::nullopt;
        if (x && y) p = xna::Point(*x, *y);
      }
      // An unreadable item still takes its place, because points are matched to monsters by index.
      layout.push_back(p);
    }
    out.layout = std::move(layout);
  }
  if (bg) {
    std::vector<std::string> f = fields(*bg);
    if (f.size() < 4) {
      log("the background \"" + *bg + "\" has too few fields; ignored");
    } else {
      std::optional<int> x = readInt(f[2], "the background \"" + *bg + "\"");
      std::optional<int> y = x ? readInt(f[3], "the background \"" + *bg + "\"") : std::nullopt;
      if (x && y) {
        Background b;
        // A bad GUID still leaves a background with its centre, while a bad coordinate drops the
        // background whole.
        b.guid = Common::Guid::Parse(f[1]);
        if (!b.guid) log("the background GUID \"" + f[1] + "\" is not a GUID; no background record");
        b.centerX = *x;
        b.centerY = *y;
        out.background = b;
      }
    }
  }
  return out;
}

}  // namespace Orvel::Engine
