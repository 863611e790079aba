#pragma once
// Helpers for the play-state tests: chunk round trips through the real framing, and
// hand-written chunk bytes.
#include <cstring>
#include <vector>

#include "data/binary_reader.h"
#include "data/binary_writer.h"
#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "fixture_bytes.h"

namespace fixture {

inline Orvel::Common::Guid guidOf(const char* text) { return *Orvel::Common::Guid::Parse(text); }

// Writes item as a chunk and reads it back into a fresh T.
template <class T>
T roundTrip(Orvel::Common::Catalog& catalog, const T& item) {
  Orvel::Common::BinaryWriter w;
  Orvel::Common::GameDataManager::saveChunk(item, w);
  T back;
  Orvel::Common::BinaryReader r(w.data());
  Orvel::Common::GameDataManager::readChunk(catalog, back, r);
  EXPECT_EQ(r.Position(), w.Length());
  return back;
}

// Reads payload bytes as one chunk (the length prefix is added here).
template <class T>
void loadPayload(Orvel::Common::Catalog& catalog, T& item, const Bytes& payload) {
  Bytes framed;
  framed.i32(static_cast<std::int32_t>(payload.b.size())).append(payload);
  Orvel::Common::BinaryReader r(framed.b);
  Orvel::Common::GameDataManager::readChunk(catalog, item, r);
}

inline Bytes& f32(Bytes& b, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return b.i32(static_cast<std::int32_t>(bits));
}

}  // namespace fixture
