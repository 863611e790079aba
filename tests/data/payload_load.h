#pragma once
// Loads one record or settings part straight from payload bytes written by the fixture.
#include "data/binary_reader.h"
#include "fixture_bytes.h"

namespace fixture {

template <class T>
void loadFrom(T& item, const Bytes& payload) {
  Orvel::Common::BinaryReaderWrapper r(payload.b);
  item.load(r);
}

}  // namespace fixture
