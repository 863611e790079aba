#include "app/battle_test_arguments.h"

#include <charconv>

namespace Orvel::Engine {

namespace {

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
  std::vector<std::string> out;
  for (const std::string& word : split(item, ' '))
    for (std::string& f : split(word, ':')) out.push_back(std::move(f));
  return out;
}

// The "KEY:VALUE" tokens of each ";"-separated entry.
std::vector<std::vector<BattleTestArguments::Token>> entries(std::string_view part) {
  std::vector<std::vector<BattleTestArguments::Token>> out;
  for (const std::string& entry : split(part, ';')) {
    std::vector<BattleTestArguments::Token> tokens;
    for (const std::string& token : split(entry, ' ')) {
      size_t colon = token.find(':');
      if (colon == std::string::npos) continue;
      tokens.emplace_back(token.substr(0, colon), token.substr(colon + 1));
    }
    out.push_back(std::move(tokens));
  }
  return out;
}

}  // namespace

std::optional<int> BattleTestArguments::parseInt(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

std::optional<BattleTestArguments> BattleTestArguments::parse(std::string_view argument) {
  std::string s;
  for (char c : argument)
    if (c != '"') s.push_back(c);
  if (argument.size() <= 12) return std::nullopt;
  const std::string payload = s.size() > 12 ? s.substr(12) : std::string();

  BattleTestArguments out;
  std::vector<std::string> parts = split(payload, ',');
  out.map = Common::Guid::Parse(parts[0]);
  if (parts.size() > 1) out.party = entries(parts[1]);
  if (parts.size() > 2) {
    for (const auto& entry : entries(parts[2]))
      for (const auto& [key, value] : entry) {
        std::optional<Common::Guid> g = Common::Guid::Parse(value);
        if (!g) continue;
        if (key == "GUID")
          out.monsters.push_back(*g);
        else if (key == "AREA-GUID")
          out.areas.push_back(*g);
      }
  }
  std::optional<std::string> pos, bg;
  for (size_t i = 3; i < parts.size(); ++i) {
    if (parts[i].starts_with("POS:")) pos = parts[i];
    if (parts[i].starts_with("BG:")) bg = parts[i];
  }
  if (pos) {
    std::vector<xna::Point> layout;
    for (const std::string& item : split(*pos, ';')) {
      std::vector<std::string> f = fields(item);
      std::optional<int> x = f.size() > 1 ? parseInt(f[1]) : std::nullopt;
      std::optional<int> y = f.size() > 2 ? parseInt(f[2]) : std::nullopt;
      layout.push_back({x.value_or(0), y.value_or(0)});
    }
    out.layout = std::move(layout);
  }
  if (bg) {
    std::vector<std::string> f = fields(*bg);
    Background b;
    if (f.size() > 1) b.guid = Common::Guid::Parse(f[1]);
    if (f.size() > 2) b.centerX = parseInt(f[2]).value_or(0);
    if (f.size() > 3) b.centerY = parseInt(f[3]).value_or(0);
    out.background = b;
  }
  return out;
}

}  // namespace Orvel::Engine
