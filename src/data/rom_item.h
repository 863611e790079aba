#pragma once
// The record base: every record of the game database derives from RomItem.
#include <memory>
#include <string>

#include "data/binary_reader.h"
#include "data/binary_writer.h"
#include "data/field_sink.h"
#include "data/guid.h"

namespace Orvel::Common {

// A record or a sub-record that travels in a nested chunk.
class IChunk {
 public:
  virtual ~IChunk() = default;
  virtual void save(BinaryWriter& writer) = 0;
  virtual void load(BinaryReader& reader) = 0;
  // Lists the stored fields for tools (see field_sink.h). Default: none.
  virtual void describe(FieldSink& sink) const { (void)sink; }
};

namespace Rom {

class RomItem : public IChunk {
 public:
  RomItem();  // a fresh random identity until a load overwrites it
  ~RomItem() override = default;

  // Base part: GUID then name (files of version 6 and later), name then GUID before.
  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  virtual bool isOptionMatched(const std::string& option) const;

  // Makes this record a copy of src (GUID included) through src's save; null: no change.
  void copyFrom(RomItem* src);

  // One nested chunk: int32 length, then the bytes of rom's save.
  static void writeChunk(BinaryWriter& writer, IChunk& rom);
  // Reads one nested chunk into rom from its own view of exactly its bytes; the reader
  // always ends up just after the chunk. A chunk longer than the data is not parsed (rom
  // keeps its values); a payload that ends early is logged and rom keeps what was read.
  // A negative length throws InvalidLengthError.
  static void readChunk(BinaryReader& reader, IChunk& rom);

  template <class T>
  static std::unique_ptr<T> Clone(RomItem* inSrc) {
    auto copy = std::make_unique<T>();
    copy->copyFrom(inSrc);
    return copy;
  }

  // GUID and name as fields (used for nested records; top-level records show them apart).
  void describeBase(FieldSink& sink) const;

  Guid guId;
  std::string name;  // empty until set or loaded
};

// The tombstone: hides the record with the same GUID from later files.
class IgnoreItem : public RomItem {
 public:
  IgnoreItem() = default;
  explicit IgnoreItem(std::string itemName) { name = std::move(itemName); }
};

}  // namespace Rom

}  // namespace Orvel::Common
