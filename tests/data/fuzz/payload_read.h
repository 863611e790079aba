#pragma once
// Reads one record payload at a given record version, as the catalog would inside a file;
// false when the reader stopped on an error (the record keeps what it read).
#include <cstdint>
#include <exception>
#include <span>

#include "data/catalog.h"

namespace fuzzing {

template <class Record>
bool readPayload(Record& record, std::span<const std::uint8_t> bytes, std::int32_t version) {
  Orvel::Common::Catalog::RomVersionScope scope(version);
  Orvel::Common::BinaryReaderWrapper reader(bytes);
  try {
    record.load(reader);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace fuzzing
