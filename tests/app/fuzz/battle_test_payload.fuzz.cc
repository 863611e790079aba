// Any bytes after "/BattleTest ": reading must finish without a fault, and what it gives must
// hold together (a layout only with its points, a payload always with its map text).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/battle_test_arguments.h"
#include "data/console_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string argument = "/BattleTest " + std::string(reinterpret_cast<const char*>(data), size);
  Orvel::Common::ConsoleLog::Capture quiet;
  std::optional<Orvel::Engine::BattleTestArguments> a = Orvel::Engine::BattleTestArguments::parse(argument);
  if (size > 0 && !a) std::abort();
  if (!a) return 0;
  if (a->mapText.size() > size) std::abort();
  if (a->layout && a->layout->empty()) std::abort();  // a "POS:" part has at least one item
  for (const auto& entry : a->party)
    for (const auto& [key, value] : entry)
      if (key.find(':') != std::string::npos || key.find(' ') != std::string::npos) std::abort();
  return 0;
}
