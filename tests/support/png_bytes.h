#pragma once
// PNG files of given pixels, for tests of code that reads images.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

namespace testing_support {

// A PNG of w x h RGBA pixels given top row first, as image files store them.
inline std::vector<uint8_t> pngBytes(int w, int h, const std::vector<uint8_t>& rgbaTopDown) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, rgbaTopDown.data(), w * 4);
  return out;
}

}  // namespace testing_support
