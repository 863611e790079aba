#pragma once
// The event record as far as the catalog needs it. Its pages and the rest of its fields
// join this class with their reader.
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class Event : public RomItem {
 public:
  void load(BinaryReader& reader) override;

  struct Sheet {
    Guid script;  // the page's Script record
  };
  std::vector<Sheet> sheetList;
};

}  // namespace Orvel::Common::Rom
