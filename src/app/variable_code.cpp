/*
 * Scans texts for variable codes and replaces them with play data. Finder does the scanning for
 * both find and expand; expand hands each code to a callback, and evaluate looks up the value for
 * a code's selector. Arguments that cannot be used lead to 0, an empty text or a fallback index,
 * never to an error. The views in a VariableCode point into the searched text, so that text must
 * stay alive and unchanged while the code is in use.
 */
#include "app/variable_code.h"

#include <algorithm>
#include <limits>

#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/system_data.h"

namespace Orvel::Engine {

namespace {

constexpr std::string_view kSingleSelectors = "vhs$#H";
constexpr std::string_view kWordSelector = "Variable";
constexpr size_t kNone = std::string_view::npos;

// Finds the codes of one text from left to right. The next "]" and the next line break
// are remembered, so that a text full of codes that never close is still read in one pass.
class Finder {
 public:
  explicit Finder(std::string_view text) : text_(text) {}

  // A backslash that starts no code is skipped by one character only, so a code right behind it is
  // still found: in "\v\v[1]" the first fails for want of a bracket and the second matches at
  // position 2.
  std::optional<VariableCode> next(size_t from) {
    for (size_t p = text_.find('\\', from); p != kNone; p = text_.find('\\', p + 1))
      if (std::optional<VariableCode> code = at(p)) return code;
    return std::nullopt;
  }

 private:
  std::optional<VariableCode> at(size_t p) {
    size_t selectorLength = 0;
    if (p + 1 < text_.size() && kSingleSelectors.find(text_[p + 1]) != kNone)
      selectorLength = 1;
    else if (text_.substr(p + 1, kWordSelector.size()) == kWordSelector)
      selectorLength = kWordSelector.size();
    else
      return std::nullopt;
    const size_t bracket = p + 1 + selectorLength;
    if (bracket >= text_.size() || text_[bracket] != '[') return std::nullopt;
    const size_t argument = bracket + 1;
    const size_t close = nextOf(']', argument, close_);
    // kNone is the largest size_t, so "no line break" compares as lying after the bracket and the
    // code is accepted.
    if (close == kNone || nextOf('\n', argument, break_) < close) return std::nullopt;
    VariableCode code;
    // In "a\v[12]" p is 1, the bracket 3, the argument starts at 4 and close is 6, giving a whole
    // of 6 characters and an argument of 2.
    code.whole = text_.substr(p, close + 1 - p);
    code.selector = text_.substr(p + 1, selectorLength);
    code.argument = text_.substr(argument, close - argument);
    code.position = p;
    return code;
  }

  // The first c at or after from. The last answer is reused while it still lies ahead
  // (searches only move forward, so a "not found" stays true too).
  struct Cached {
    // kNone here marks a cache not yet filled, while kNone in at records a search that found
    // nothing.
    size_t from = kNone;
    size_t at = kNone;
  };
  size_t nextOf(char c, size_t from, Cached& cached) const {
    if (cached.from != kNone && cached.from <= from && (cached.at == kNone || cached.at >= from)) return cached.at;
    cached.from = from;
    cached.at = text_.find(c, from);
    return cached.at;
  }

  std::string_view text_;
  Cached close_;
  Cached break_;
};

// Undoes the TAB marking of expand; the literal stands for two backslash characters.
void appendUntabbed(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\t')
      out.append("\\\\");
    else
      out.push_back(c);
  }
}

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const Common::GameData::SystemData* systemOf(const Common::GameDataManager* data) {
  return data ? data->system.get() : nullptr;
}

std::string variableText(const Common::GameDataManager* data, int index) {
  const Common::GameData::SystemData* system = systemOf(data);
  return std::to_string(system ? system->GetVariable(index, Common::Guid()) : 0);
}

// Checked against both the fixed limit and the actual size, since the stored list may be shorter.
// The negative test must come before the cast to size_t.
std::string stringVariable(const Common::GameDataManager* data, int index) {
  const Common::GameData::SystemData* system = systemOf(data);
  if (!system || index < 0 || index >= Common::GameData::SystemData::MAX_STRING_VARIABLE ||
      static_cast<size_t>(index) >= system->StrVariables.size())
    return "";
  return system->StrVariables[static_cast<size_t>(index)];
}

// The first index holding exactly name; unset names match nothing.
std::optional<int> indexOfName(const std::vector<std::optional<std::string>>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] && *names[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

// The party's name for the hero takes precedence over the one in the catalog record, which serves
// when there is no party.
std::string heroName(const Common::Rom::Hero& hero, const Common::GameDataManager* data) {
  return data && data->party ? data->party->getHeroName(hero.guId) : hero.name;
}

}  // namespace

std::optional<VariableCode> VariableCode::find(std::string_view text, size_t from) { return Finder(text).next(from); }

std::string VariableCode::expand(std::string_view text, const Evaluator& evaluate) {
  std::string tabbed;
  tabbed.reserve(text.size());
  // Pairs are taken from the left, so two backslashes before v[1] leave plain text, while three
  // leave a TAB followed by a real code.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      tabbed.push_back('\t');
      ++i;
    } else {
      tabbed.push_back(text[i]);
    }
  }
  std::string out;
  out.reserve(tabbed.size() + tabbed.size() / 4);
  // The finder and its codes view into tabbed, which must not be modified from here on.
  Finder finder(tabbed);
  size_t pos = 0;
  while (std::optional<VariableCode> code = finder.next(pos)) {
    appendUntabbed(out, std::string_view(tabbed).substr(pos, code->position - pos));
    // The replacement goes straight to the output and is not searched again, so a code inside a
    // variable's text is not expanded and cannot cause a loop.
    appendUntabbed(out, evaluate(*code));
    pos = code->position + code->whole.size();
  }
  appendUntabbed(out, std::string_view(tabbed).substr(pos));
  return out;
}

int VariableCode::number(std::string_view argument) {
  size_t i = 0, end = argument.size();
  while (i < end && isBlank(argument[i])) ++i;
  while (end > i && isBlank(argument[end - 1])) --end;
  bool negative = false;
  if (i < end && (argument[i] == '+' || argument[i] == '-')) negative = argument[i++] == '-';
  // Covers an empty or blank argument as well as a lone sign.
  if (i == end) return 0;
  // Gathered as a negative number, whose range reaches one further than the positive one.
  long long value = 0;
  constexpr long long kMin = std::numeric_limits<int>::min();
  for (; i < end; ++i) {
    const char c = argument[i];
    if (c < '0' || c > '9') return 0;
    // "-42" runs through -4 to -42. The range test after each digit stops long before a long long
    // could overflow.
    value = value * 10 - (c - '0');
    if (value < kMin) return 0;
  }
  if (!negative) {
    // 2147483648 passes the test in the loop, being valid with a minus sign, and is rejected here
    // without one.
    if (-value > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(-value);
  }
  return static_cast<int>(value);
}

// For "x[a][b]" this gives "b". A last "]" that stands before the last "[" gives an empty view.
std::string_view VariableCode::lastBracketed(std::string_view whole) {
  const size_t open = whole.rfind('[');
  const size_t close = whole.rfind(']');
  if (open == kNone || close == kNone || close <= open) return {};
  return whole.substr(open + 1, close - open - 1);
}

std::string VariableCode::evaluate(const VariableCode& code, Common::Catalog* catalog,
                                   const Common::GameDataManager* data) {
  if (!code.hasGroups) return "";
  const std::string_view s = code.selector;
  const Common::Rom::GameSettings* settings = catalog ? catalog->getGameSettings() : nullptr;
  if (s == "v" || s == kWordSelector) return variableText(data, number(code.argument));
  if (s == "#") {
    std::optional<int> index = settings ? indexOfName(settings->variableNames, code.argument) : std::nullopt;
    // An unknown name is read at index MAX_VARIABLE instead of 0, so it is not mistaken for the
    // first variable.
    return variableText(data, index.value_or(Common::GameData::SystemData::MAX_VARIABLE));
  }
  if (s == "s") return stringVariable(data, number(code.argument));
  if (s == "$") {
    std::optional<int> index = settings ? indexOfName(settings->strVariableNames, code.argument) : std::nullopt;
    return index ? stringVariable(data, *index) : "";
  }
  if (s == "h") {
    if (!catalog) return "";
    const std::vector<Common::Rom::Hero*> heroes = catalog->getFilteredItemList<Common::Rom::Hero>(false);
    const int index = number(code.argument);
    if (heroes.empty() || index < 0) return "";
    // An index past the end means the last hero: with three heroes, 7 gives index 2. An argument
    // that is no number reads as 0 and gives the first.
    const size_t at = std::min(static_cast<size_t>(index), heroes.size() - 1);
    return heroName(*heroes[at], data);
  }
  if (s == "H") {
    const Common::Rom::Hero* hero = catalog ? catalog->getItemFromName<Common::Rom::Hero>(code.argument) : nullptr;
    return hero ? heroName(*hero, data) : "";
  }
  return "";
}

}  // namespace Orvel::Engine
