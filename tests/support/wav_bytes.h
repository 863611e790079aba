#pragma once
// Canonical RIFF/WAVE files written byte by byte, for sound tests that must not depend on
// the decoder they test.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// 16-bit PCM. samples are interleaved by channel. dataBytes overrides the size the data
// chunk declares (to write a cut-short file); -1 declares the real size.
inline std::vector<uint8_t> wavBytes(int channels, uint32_t rate, const std::vector<int16_t>& samples,
                                     int64_t dataBytes = -1) {
  std::vector<uint8_t> out;
  uint32_t realData = static_cast<uint32_t>(samples.size() * 2);
  uint32_t declared = dataBytes < 0 ? realData : static_cast<uint32_t>(dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  putLe(out, 36 + declared, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLe(out, 16, 4);
  putLe(out, 1, 2);  // PCM
  putLe(out, static_cast<uint32_t>(channels), 2);
  putLe(out, rate, 4);
  putLe(out, rate * channels * 2, 4);  // byte rate
  putLe(out, static_cast<uint32_t>(channels * 2), 2);
  putLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  putLe(out, declared, 4);
  for (int16_t s : samples) putLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

}  // namespace testing_support
