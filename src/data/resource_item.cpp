#include "data/resource_item.h"

namespace Orvel::Common::Rom {

void ResourceItem::load(BinaryReader& reader) {
  source = sCurrentSourceMode;
  RomItem::load(reader);
  setPath(reader.ReadString());
}

void ResourceItem::save(BinaryWriter& writer) {
  RomItem::save(writer);
  writer.WriteString(path);
}

void ResourceItem::setPath(const std::string& newPath) { path = newPath; }

void ResourceItem::describe(FieldSink& sink) const { sink.text("path", path); }

}  // namespace Orvel::Common::Rom
