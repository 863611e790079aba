#include "data/map.h"

#include "data/resource_item.h"

namespace Orvel::Common::Rom {

void Map::load(BinaryReader& reader) {
  RomItem::load(reader);
  if (ResourceItem::sCurrentSourceMode == ResourceSource::RES_SYSTEM) category = READ_ONLY_CATEGORY;
}

}  // namespace Orvel::Common::Rom
