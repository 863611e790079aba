/*
 * Keeps an image's pixels in memory and creates its GL texture only when glTexture() is first
 * called with a context, so textures can be built before a window exists. fromFile() and
 * fromEncoded() both end in fromRgba(), and a failure on the way gives null.
 */
#include "host/image_texture.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "host/decoded_image.h"
#include "host/gl.h"

namespace host {

ImageTexture::~ImageTexture() {
  if (name_ && SDL_GL_GetCurrentContext()) gl().DeleteTextures(1, &name_);
}

std::shared_ptr<ImageTexture> ImageTexture::fromRgba(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return nullptr;
  std::shared_ptr<ImageTexture> t(new ImageTexture());
  t->width_ = width;
  t->height_ = height;
  t->pixels_ = rgba;
  return t;
}

std::shared_ptr<ImageTexture> ImageTexture::fromEncoded(const uint8_t* data, size_t size) {
  DecodedImage image;
  if (!decodeImage(data, size, image)) return nullptr;
  return fromRgba(image.width, image.height, image.rgba);
}

std::shared_ptr<ImageTexture> ImageTexture::fromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return fromEncoded(bytes.data(), bytes.size());
}

void ImageTexture::setPointFilter(bool point) {
  // The filter is set together with the upload, so a real change marks the whole texture for
  // another one; this is why pixels_ is kept afterwards.
  if (point_ != point) dirty_ = true;
  point_ = point;
}

unsigned ImageTexture::glTexture() const {
  if (!SDL_GL_GetCurrentContext()) return 0;
  GlFunctions& g = gl();
  if (!name_) g.GenTextures(1, &name_);
  if (dirty_) {
    g.BindTexture(GL_TEXTURE_2D, name_);
    // GL's first row is the bottom one, and texture coordinate v = 0 is the bottom.
    std::vector<uint8_t> flipped(pixels_.size());
    // Rows are copied in reverse: with a height of 3, row 0 of the copy takes source row 2, and
    // row 2 takes row 0.
    size_t stride = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
      std::memcpy(&flipped[static_cast<size_t>(y) * stride], &pixels_[static_cast<size_t>(height_ - 1 - y) * stride],
                  stride);
    uploadRgba8(width_, height_, flipped.data());
    setTextureSampling(point_ ? GL_NEAREST : GL_LINEAR, GL_REPEAT);
    dirty_ = false;
  }
  return name_;
}

}  // namespace host
