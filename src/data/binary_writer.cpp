/*
 * Appends floats as their raw bit patterns and strings as a byte count in 7-bit groups followed by
 * the bytes.
 */
#include "data/binary_writer.h"

#include <bit>

namespace Orvel::Common {

void BinaryWriter::WriteSingle(float v) { writeLittle(std::bit_cast<std::uint32_t>(v), 4); }
void BinaryWriter::WriteDouble(double v) { writeLittle(std::bit_cast<std::uint64_t>(v), 8); }

void BinaryWriter::Write7BitEncodedInt(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  while (v >= 0x80) {
    // 300 is written as AC 02: its low seven bits plus the continuation bit, then 2.
    WriteByte(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  WriteByte(static_cast<std::uint8_t>(v));
}

void BinaryWriter::WriteString(std::string_view utf8) {
  Write7BitEncodedInt(static_cast<std::int32_t>(utf8.size()));
  bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
}

}  // namespace Orvel::Common
