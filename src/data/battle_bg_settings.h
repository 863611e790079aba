#pragma once
// A battle background choice: the background record (a map or a battle background
// resource, owned by the catalog) and its centre cell. Made by the test-play battle option.
#include <cstdint>

#include "data/rom_item.h"

namespace Orvel::Common::Rom {

struct BattleBgSettings {
  RomItem* bgRom = nullptr;
  std::int32_t centerX = 0;
  std::int32_t centerY = 0;
};

}  // namespace Orvel::Common::Rom
