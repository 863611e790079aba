#pragma once
// Little-endian writing into a growing memory buffer: the mirror of BinaryReader.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/guid.h"

namespace Orvel::Common {

class BinaryWriter {
 public:
  void WriteByte(std::uint8_t v) { bytes_.push_back(v); }
  void WriteSByte(std::int8_t v) { WriteByte(static_cast<std::uint8_t>(v)); }
  void WriteBoolean(bool v) { WriteByte(v ? 1 : 0); }
  void WriteInt16(std::int16_t v) { writeLittle(static_cast<std::uint16_t>(v), 2); }
  void WriteUInt16(std::uint16_t v) { writeLittle(v, 2); }
  void WriteInt32(std::int32_t v) { writeLittle(static_cast<std::uint32_t>(v), 4); }
  void WriteUInt32(std::uint32_t v) { writeLittle(v, 4); }
  void WriteInt64(std::int64_t v) { writeLittle(static_cast<std::uint64_t>(v), 8); }
  void WriteUInt64(std::uint64_t v) { writeLittle(v, 8); }
  void WriteSingle(float v);
  void WriteDouble(double v);
  void WriteBytes(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void Write7BitEncodedInt(std::int32_t v);
  // Length prefix (UTF-8 byte count in 7-bit groups), then the bytes.
  void WriteString(std::string_view utf8);
  // The 16 stored bytes.
  void WriteGuid(const Guid& g) { WriteBytes(g.ToByteArray()); }

  const std::vector<std::uint8_t>& data() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }
  std::int64_t Length() const { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  void writeLittle(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

// An enumeration stored as its 32-bit value.
template <class E>
void writeEnum(BinaryWriter& w, E v) {
  w.WriteInt32(static_cast<std::int32_t>(v));
}

}  // namespace Orvel::Common
