#pragma once
// Reading what SDL's disk audio driver wrote: interleaved stereo floats.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<float> readFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

// The disk driver writes blocks of silence while the device is still paused, before the
// mixer's first frame. The first frame that sounds shows where the mixer's frame `base`
// (the first that sounds) landed in the file; -1 when nothing sounds.
inline int64_t fileFrameOf(const std::vector<float>& file, int64_t base) {
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] != 0.0f) return static_cast<int64_t>(i / 2) - base;
  }
  return -1;
}

}  // namespace testing_support
