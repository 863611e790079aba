#pragma once
// An encoded image (PNG, JPEG, BMP, TGA or GIF) decoded to 32-bit RGBA pixels, rows top first
// as image files store them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// False, with the reason in error, when the bytes are not an image it can read.
bool decodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string* error = nullptr);
// The size alone, read from the image's header (out.rgba stays empty).
bool readImageSize(const uint8_t* data, size_t size, DecodedImage& out, std::string* error = nullptr);

}  // namespace host
