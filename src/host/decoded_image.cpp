/*
 * Decodes or measures an encoded image held in memory through stb_image, writing to out only on
 * success.
 */
#include "host/decoded_image.h"

#include <stb/stb_image.h>

#include <climits>

namespace host {

bool decodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string* error) {
  // stb_image takes the length as an int, so a larger size must be refused before the cast.
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
    if (error) *error = size == 0 ? "no image data" : "image data too large";
    return false;
  }
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, so the copy below uses 4 and
  // not n.
  stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!decoded) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(decoded);
  return true;
}

bool readImageSize(const uint8_t* data, size_t size, DecodedImage& out, std::string* error) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
    if (error) *error = size == 0 ? "no image data" : "image data too large";
    return false;
  }
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || w < 1 || h < 1) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return false;
  }
  out.width = w;
  out.height = h;
  // Drops pixels left by an earlier decode into the same object, which would not match the new
  // size.
  out.rgba.clear();
  return true;
}

}  // namespace host
