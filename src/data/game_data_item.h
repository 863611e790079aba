#pragma once
// The interface of every play-state chunk of a save slot, and the error of a damaged slot.
#include <stdexcept>

#include "data/binary_reader.h"
#include "data/binary_writer.h"
#include "data/field_sink.h"

namespace Orvel::Common {

class Catalog;

class IGameDataItem {
 public:
  virtual ~IGameDataItem() = default;
  virtual void save(BinaryWriter& writer) const = 0;
  // The catalog resolves stored GUIDs to records.
  virtual void load(Catalog& catalog, BinaryReader& reader) = 0;
  // Lists the fields by name, in stored order (the save tool's dump). Default: none.
  virtual void describe(FieldSink& sink) const { (void)sink; }
};

// Ends a stored list at the end of its data: GUID reads alone never fail (a cut GUID reads
// as the empty one), so a loop over them checks for data before each entry.
inline void requireData(BinaryReader& reader) {
  if (reader.Remaining() == 0) throw EndOfStreamError();
}

// A save slot whose data cannot be what this player wrote: not Base64, a wrong signature,
// a chunk cut short, a count beyond its array. The load fails and the play state stays
// as it was.
class DamagedSlotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Orvel::Common
