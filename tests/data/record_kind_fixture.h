#pragma once
// Shared by the tests of the record kinds: bytes the formats hold that the basic fixture
// lacks (floats, bools), and reading one record payload through a real record file.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "fixture_bytes.h"
#include "fixture_guid.h"
#include "statics_guard.h"

namespace fixture {

inline Bytes& f32(Bytes& b, float v) { return b.i32(std::bit_cast<std::int32_t>(v)); }
inline Bytes& boolean(Bytes& b, bool v) { return b.u8(v ? 1 : 0); }

// A nested chunk: int32 length, then the bytes.
inline Bytes& chunk(Bytes& b, const Bytes& inner) {
  b.i32(static_cast<std::int32_t>(inner.b.size()));
  return b.append(inner);
}

class RecordKind : public CatalogStatics {
 protected:
  // Reads a file of the given version holding one record; the record read, or null.
  template <class T>
  T* readOne(std::int16_t signature, const Bytes& payload, std::int16_t version = 9) {
    Bytes f = Bytes::file(Bytes::container(version));
    f.record(signature, payload);
    return readFile<T>(f);
  }
  template <class T>
  T* readFile(const Bytes& f) {
    catalog = std::make_unique<Orvel::Common::Catalog>();
    Orvel::Common::ConsoleLog::Capture capture;
    result = catalog->load(f.b, Orvel::Common::Catalog::OVERWRITE_RULES::NEVER);
    log = capture.lines();
    // The container without a missing-record list always logs one end-of-data line.
    if (!log.empty() && log.front() == kEnd) log.erase(log.begin());
    if (catalog->getFullList().empty()) return nullptr;
    return dynamic_cast<T*>(catalog->getFullList().front().get());
  }
  // The payload a record writes.
  static std::vector<std::uint8_t> payloadOf(Orvel::Common::Rom::RomItem& item) {
    Orvel::Common::BinaryWriter w;
    item.save(w);
    return w.take();
  }
  // Writes the record into a file and reads it back.
  template <class T>
  T* roundTrip(T& item) {
    Orvel::Common::BinaryWriter w;
    Orvel::Common::Catalog writer;
    writer.save({&item}, w, false);
    Bytes f;
    f.b = w.take();
    return readFile<T>(f);
  }

  static inline const std::string kEnd = "Unable to read beyond the end of the stream.";
  std::unique_ptr<Orvel::Common::Catalog> catalog;
  std::vector<std::string> log;  // lines after the container's own end-of-data line
  int result = 0;
};

}  // namespace fixture
