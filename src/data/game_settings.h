#pragma once
// The project settings record. The catalog needs the members below; the rest of the
// record's fields join this class with their reader.
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class GameSettings : public RomItem {
 public:
  bool allowExport = false;
  std::vector<Guid> notAllowExportResources;
  std::vector<Guid> dlcList;  // content packs the game uses, no duplicates
};

}  // namespace Orvel::Common::Rom
