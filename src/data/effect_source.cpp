/*
 * Reads, writes and lists an effect image: the base resource fields first, then the two cell
 * counts as single bytes, across before down.
 */
#include "data/effect_source.h"

namespace Orvel::Common::Rom {

void EffectSource::load(BinaryReader& reader) {
  ResourceItem::load(reader);
  xDiv = reader.ReadByte();
  yDiv = reader.ReadByte();
}

void EffectSource::save(BinaryWriter& writer) {
  ResourceItem::save(writer);
  writer.WriteByte(xDiv);
  writer.WriteByte(yDiv);
}

void EffectSource::describe(FieldSink& sink) const {
  ResourceItem::describe(sink);
  sink.integer("xDiv", xDiv);
  sink.integer("yDiv", yDiv);
}

}  // namespace Orvel::Common::Rom
