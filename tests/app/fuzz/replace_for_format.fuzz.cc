// Any text through the variable-code expansion, checked against a plain reference matcher
// that tries every backslash in turn, over a small catalog and play data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/variable_code.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/system_data.h"

namespace {

using Orvel::Engine::VariableCode;

// What the expression "\\([vhs$#H]|Variable)\[(.*?)\]" finds at p, where "." is any
// character but a line break: the length of the code, or 0.
size_t referenceAt(std::string_view t, size_t p) {
  // p must lie inside the text. From here on b is the index where "[" has to stand: p + 2 after a
  // single letter, p + 9 after the eight letters of "Variable".
  if (t[p] != '\\') return 0;
  size_t b;
  if (p + 1 < t.size() && std::string_view("vhs$#H").find(t[p + 1]) != std::string_view::npos)
    b = p + 2;
  else if (t.substr(p + 1, 8) == "Variable")
    b = p + 9;
  else
    return 0;
  if (b >= t.size() || t[b] != '[') return 0;
  for (size_t i = b + 1; i < t.size(); ++i) {
    if (t[i] == '\n') return 0;
    // The first "]" ends the code, as the lazy match does. For "\v[1]" at p = 0 it is found at i =
    // 4, which gives a length of 5.
    if (t[i] == ']') return i + 1 - p;
  }
  return 0;
}

// The expansion with every code replaced by "<" + argument + ">", by the reference.
std::string reference(std::string_view text) {
  std::string tabbed;
  for (size_t i = 0; i < text.size(); ++i) {
    // Pairs are taken from left to right before any code is looked for, so an escaped backslash
    // cannot start one: three backslashes become a tab and one live backslash.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      tabbed.push_back('\t');
      ++i;
    } else {
      tabbed.push_back(text[i]);
    }
  }
  std::string out;
  auto put = [&out](std::string_view s) {
    // A tab comes out as two backslashes, whether it stood for a pair or was already a tab in the
    // input.
    for (char c : s) c == '\t' ? (void)out.append("\\\\") : out.push_back(c);
  };
  for (size_t p = 0; p < tabbed.size();) {
    if (size_t n = referenceAt(tabbed, p)) {
      std::string_view code = std::string_view(tabbed).substr(p, n);
      // The argument is what lies between the brackets: for "\v[12]" n is 6 and "[" is at 2, so 6
      // - 2 - 2 = 2 characters are taken from index 3.
      put("<" + std::string(code.substr(code.find('[') + 1, code.size() - code.find('[') - 2)) + ">");
      p += n;
    } else {
      put(std::string_view(tabbed).substr(p, 1));
      ++p;
    }
  }
  return out;
}

// data is declared after the catalog it is initialised from, so it is destroyed first.
struct World {
  Orvel::Common::Catalog catalog;
  std::unique_ptr<Orvel::Common::GameDataManager> data;
  World() {
    Orvel::Common::Rom::GameSettings* gs = catalog.getGameSettings();
    gs->variableNames[1] = "a";
    gs->strVariableNames[2] = "b";
    for (int i = 0; i < 3; ++i) {
      auto hero = std::make_unique<Orvel::Common::Rom::Hero>();
      hero->guId = Orvel::Common::Guid::NewGuid();
      hero->name = "H" + std::to_string(i);
      catalog.addItem(std::move(hero), Orvel::Common::Catalog::OVERWRITE_RULES::NEVER);
    }
    Orvel::Common::GameData::Party::createExpTable();
    data = std::make_unique<Orvel::Common::GameDataManager>();
    data->inititalize(catalog);
    data->system->SetVariable(1, 5, Orvel::Common::Guid());
    // The tab in the value lets the final check cover text that comes from a variable, not just
    // from the input.
    data->system->StrVariables[2] = "x\ty";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // Built once and shared by all inputs of the process.
  static World world;
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const std::string marked = VariableCode::expand(
      text, [](const VariableCode& c) { return "<" + std::string(c.argument) + ">"; });
  if (marked != reference(text)) std::abort();
  Orvel::Common::ConsoleLog::Capture quiet;
  const std::string shown = VariableCode::expand(
      text, [](const VariableCode& c) { return VariableCode::evaluate(c, &world.catalog, world.data.get()); });
  if (shown.find('\t') != std::string::npos) std::abort();
  return 0;
}
