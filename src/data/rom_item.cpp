/*
 * Handles the GUID and name that open a record, copies records by way of their saved bytes, and
 * frames nested chunks with a length so that a reader can step over them.
 */
#include "data/rom_item.h"

#include "data/catalog.h"
#include "data/console_log.h"

namespace Orvel::Common {

// The base part is added only for records; another kind of chunk has no GUID or name to show.
void FieldSink::chunk(std::string_view name, const IChunk& sub) {
  beginObject(name);
  if (auto* rom = dynamic_cast<const Rom::RomItem*>(&sub)) rom->describeBase(*this);
  sub.describe(*this);
  endObject();
}

namespace Rom {

RomItem::RomItem() : guId(Guid::NewGuid()) {}

void RomItem::save(BinaryWriter& writer) {
  writer.WriteGuid(guId);
  writer.WriteString(name);
}

void RomItem::load(BinaryReader& reader) {
  // From version 6 on the GUID precedes the name; older data has them the other way round.
  if (Catalog::sRomVersion >= 6) {
    guId = Util::readGuid(reader);
    BinaryReaderWrapper::currentGuid = guId;
    name = reader.ReadString();
  } else {
    name = reader.ReadString();
    guId = Util::readGuid(reader);
  }
}

bool RomItem::isOptionMatched(const std::string&) const { return false; }

// Virtual save and load carry the derived fields too, so src should be of this record's class. The
// GUID is copied as well, leaving both records with the same one.
void RomItem::copyFrom(RomItem* src) {
  if (src == nullptr) return;
  BinaryWriter writer;
  src->save(writer);
  // Both sides in the current layout, also before the first file read (when the reading
  // version would still select the old field order).
  Catalog::RomVersionScope current(Catalog::ROM_VERSION);
  std::vector<std::uint8_t> bytes = writer.take();
  BinaryReader reader(bytes);
  load(reader);
}

void RomItem::writeChunk(BinaryWriter& writer, IChunk& rom) {
  // A separate buffer is needed because the length must be written before the payload.
  BinaryWriter inner;
  rom.save(inner);
  writer.WriteInt32(static_cast<std::int32_t>(inner.Length()));
  writer.WriteBytes(inner.data());
}

void RomItem::readChunk(BinaryReader& reader, IChunk& rom) {
  std::int32_t n = reader.ReadInt32();
  std::int64_t p = reader.Position();
  if (n < 0) {
    throw InvalidLengthError("Nested chunk at offset " + std::to_string(p - 4) + " has a negative length (" +
                             std::to_string(n) + ").");
  }
  if (n <= reader.Length() - p) {
    BinaryReaderWrapper inner(reader.view(n));
    try {
      rom.load(inner);
    } catch (const EndOfStreamError& e) {
      ConsoleLog::writeLine(e.what());
    }
  }
  // Seeks to the chunk's end however much was consumed: a length at offset 100 with value 20 puts
  // the payload at 104 and the next read at 124.
  reader.Seek(p + n);
}

void RomItem::describeBase(FieldSink& sink) const {
  sink.guid("guId", guId);
  sink.text("name", name);
}

}  // namespace Rom
}  // namespace Orvel::Common
