#pragma once
// Test fixtures: record-file bytes written by hand, the way the format lays them out,
// without the code under test.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

class Bytes {
 public:
  Bytes& raw(std::string_view text) {
    b.insert(b.end(), text.begin(), text.end());
    return *this;
  }
  Bytes& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& i16(std::int16_t v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // 7-bit-group length prefix, then the bytes.
  Bytes& str(std::string_view s) {
    std::uint32_t n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t byte = n & 0x7F;
      n >>= 7;
      if (n != 0) byte |= 0x80;
      b.push_back(byte);
    } while (n != 0);
    return raw(s);
  }
  // A GUID given as 32 hex digits in text order (hyphens allowed), stored in the
  // Microsoft layout: first group and the two 16-bit groups reversed.
  Bytes& guid(std::string_view text) {
    std::vector<std::uint8_t> t;
    for (std::size_t i = 0; i + 1 < text.size();) {
      if (text[i] == '-') {
        ++i;
        continue;
      }
      t.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
      i += 2;
    }
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) b.push_back(t[order[i]]);
    return *this;
  }
  Bytes& append(const Bytes& other) {
    b.insert(b.end(), other.b.begin(), other.b.end());
    return *this;
  }
  // Header "ORVEL", container length, tag 1, then the container bytes.
  static Bytes file(const Bytes& container) {
    Bytes f;
    f.raw("ORVEL").i32(static_cast<std::int32_t>(container.b.size())).i16(1).append(container);
    return f;
  }
  // The usual container: version and lastUsedSwitch, no missing-record list.
  static Bytes container(std::int16_t version = 9, std::int32_t lastUsedSwitch = 0) {
    Bytes c;
    c.i16(version).i32(lastUsedSwitch);
    return c;
  }
  // One record: payload length, signature, payload.
  Bytes& record(std::int16_t signature, const Bytes& payload) {
    i32(static_cast<std::int32_t>(payload.b.size())).i16(signature);
    return append(payload);
  }
  // Base part in the current order: GUID, then name.
  static Bytes base(std::string_view guidText, std::string_view name) {
    Bytes p;
    p.guid(guidText).str(name);
    return p;
  }

  std::vector<std::uint8_t> b;
};

}  // namespace fixture
