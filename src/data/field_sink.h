#pragma once
// Receiver of a record's stored fields, for tools that show records (orvel-rom dump).
//
// How a record kind lists its fields: override `describe(FieldSink&) const` and call the
// sink once per stored field, by the field's name, in stored order, after calling the
// parent class's describe first (the base part, GUID and name, is shown by the caller and
// is not listed). Lists: beginList(name), one call per element with an empty name,
// endList(). A nested record or sub-chunk: sink.chunk(name, subRecord), which lists the
// sub-record's own GUID and name (when it is a RomItem) and then its describe. GUIDs are
// passed as Guid (shown as text), enumerations as their integer value.
#include <cstdint>
#include <string_view>

#include "data/guid.h"

namespace Orvel::Common {

class IChunk;

class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void integer(std::string_view name, std::int64_t value) = 0;
  virtual void number(std::string_view name, double value) = 0;
  virtual void boolean(std::string_view name, bool value) = 0;
  virtual void text(std::string_view name, std::string_view value) = 0;
  virtual void guid(std::string_view name, const Guid& value) = 0;
  virtual void beginObject(std::string_view name) = 0;
  virtual void endObject() = 0;
  virtual void beginList(std::string_view name) = 0;
  virtual void endList() = 0;

  // A nested chunk as an object: its base part when it is a record, then its fields.
  void chunk(std::string_view name, const IChunk& sub);
};

}  // namespace Orvel::Common
