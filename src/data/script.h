#pragma once
// The event-script record as far as the catalog needs it; its commands join this class
// with their reader.
#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class Script : public RomItem {};

}  // namespace Orvel::Common::Rom
