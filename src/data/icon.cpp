/*
 * load and save must keep the same field order, because the GUID and two bytes carry no names to
 * tell them apart.
 */
#include "data/icon.h"

namespace Orvel::Common::Rom {

void Icon::Ref::load(BinaryReader& reader) {
  guId = Util::readGuid(reader);
  x = reader.ReadByte();
  y = reader.ReadByte();
}

void Icon::Ref::save(BinaryWriter& writer) const {
  writer.WriteGuid(guId);
  writer.WriteByte(x);
  writer.WriteByte(y);
}

void Icon::Ref::describe(FieldSink& sink) const {
  sink.guid("guId", guId);
  sink.integer("x", x);
  sink.integer("y", y);
}

}  // namespace Orvel::Common::Rom
