#pragma once
// What the play state takes from the project settings: the starting party, money and
// position, and the inventory limit.
#include <cstdint>
#include <vector>

#include "data/guid.h"

namespace Orvel::Common {

class Catalog;

struct NewGameSettings {
  std::vector<Guid> party;  // hero records of the starting party, in order
  std::int32_t money = 0;
  Guid startMap;
  std::int32_t startX = 0;
  std::int32_t startY = 0;
  std::int32_t inventoryMax = 999;
};

// From the catalog's project settings (a default record when the game has none).
NewGameSettings newGameSettingsOf(Catalog& catalog);

}  // namespace Orvel::Common
