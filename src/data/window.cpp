/*
 * Loads, saves and lists a window's four edges and fill type, each time after the base class's own
 * part. The stream holds bare 32-bit integers without names, so load and save must keep the same
 * order: top, bottom, left, right, fillType.
 */
#include "data/window.h"

namespace Orvel::Common::Rom {

void Window::load(BinaryReader& reader) {
  ResourceItem::load(reader);
  top = reader.ReadInt32();
  bottom = reader.ReadInt32();
  left = reader.ReadInt32();
  right = reader.ReadInt32();
  fillType = static_cast<FillType>(reader.ReadInt32());
}

void Window::save(BinaryWriter& writer) {
  ResourceItem::save(writer);
  writer.WriteInt32(top);
  writer.WriteInt32(bottom);
  writer.WriteInt32(left);
  writer.WriteInt32(right);
  writer.WriteInt32(static_cast<std::int32_t>(fillType));
}

void Window::describe(FieldSink& sink) const {
  ResourceItem::describe(sink);
  sink.integer("top", top);
  sink.integer("bottom", bottom);
  sink.integer("left", left);
  sink.integer("right", right);
  sink.integer("fillType", static_cast<int>(fillType));
}

}  // namespace Orvel::Common::Rom
