/*
 * Keeps an image as CPU pixels and mirrors it into a GL texture lazily: a change of pixels or size
 * sets dirty_, a change of filter sets filterDirty_, and glName() sends whatever is flagged.
 * Loading runs from loadFile through decode to loadImage. On the null backend loadImage keeps only
 * the size, so the pixel accessors test hasPixels() before they index.
 */
#include "host/texture.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/decoded_image.h"
#include "host/gl.h"
#include "host/null_graphics.h"

namespace host {

namespace {
// Atomic, so textures constructed on different threads still get distinct ids.
std::atomic<uint64_t> gNextTextureId{1};
}

Texture::Texture(int width, int height)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height), id_(gNextTextureId++) {
  pixels_.assign(static_cast<size_t>(width_) * height_, Rgba8{});
}

Texture::~Texture() { release(); }

void Texture::release() {
  // A name of a context that is gone (or not current) is not ours to delete any more.
  if (gl_ && glContext_ && SDL_GL_GetCurrentContext() == glContext_) gl().DeleteTextures(1, &gl_);
  // Cleared even when nothing was deleted, so a second release() finds no name to free.
  gl_ = 0;
  glContext_ = nullptr;
}

bool Texture::loadImage(const uint8_t* data, size_t size, std::string* error) {
  DecodedImage image;
  if (NullGraphics::active()) {
    // Nothing is ever drawn: the size is all that is read of the image.
    if (!readImageSize(data, size, image, error)) return false;
    width_ = image.width;
    height_ = image.height;
    pixels_.clear();
    pixels_.shrink_to_fit();
    dirty_ = true;
    return true;
  }
  // Decoding fills a local image, so a failure returns before any member has changed.
  if (!decodeImage(data, size, image, error)) return false;
  const int w = image.width, h = image.height;
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<size_t>(w) * h);
  // Images are stored top row first; our row 0 is the bottom one.
  const size_t stride = static_cast<size_t>(w) * 4;
  // With h = 3, image row 0 goes to pixels_ row 2 and image row 2 to row 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels_[static_cast<size_t>(h - 1 - y) * w], &image.rgba[static_cast<size_t>(y) * stride], stride);
  dirty_ = true;
  return true;
}

std::unique_ptr<Texture> Texture::decode(const uint8_t* data, size_t size, std::string* error) {
  // The 1 x 1 size is a placeholder that loadImage replaces.
  auto t = std::make_unique<Texture>(1, 1);
  if (!t->loadImage(data, size, error)) return nullptr;
  return t;
}

std::unique_ptr<Texture> Texture::loadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto t = decode(bytes.data(), bytes.size(), error);
  if (t) t->setName(path);
  return t;
}

void Texture::reset(int width, int height, Rgba8 fill) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
  pixels_.assign(static_cast<size_t>(width_) * height_, fill);
  dirty_ = true;
}

void Texture::setFilter(TextureFilter f) {
  if (f == filter_) return;
  filter_ = f;
  filterDirty_ = true;
}

Rgba8 Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !hasPixels()) return {};
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::setPixel(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !hasPixels()) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
  dirty_ = true;
}

bool Texture::setPixels(int x, int y, int w, int h, const Rgba8* block, size_t blockSize) {
  // The signs are tested first, since a negative w or h cast to size_t would become huge. A block
  // with no area may be null.
  if (w < 0 || h < 0 || (w > 0 && h > 0 && !block) || blockSize < static_cast<size_t>(w) * static_cast<size_t>(h))
    return false;
  if (!hasPixels()) return true;
  for (int j = 0; j < h; ++j) {
    long ty = static_cast<long>(y) + j;
    if (ty < 0 || ty >= height_) continue;
    for (int i = 0; i < w; ++i) {
      // With x = -2 and w = 4, i = 0 and 1 are skipped, and block columns 2 and 3 land in texture
      // columns 0 and 1.
      long tx = static_cast<long>(x) + i;
      if (tx < 0 || tx >= width_) continue;
      pixels_[static_cast<size_t>(ty) * width_ + tx] = block[static_cast<size_t>(j) * w + i];
    }
  }
  dirty_ = true;
  return true;
}

void Texture::apply() {
  // Set without looking for a change, so apply() forces an upload; with no current context the
  // flag waits for glName().
  dirty_ = true;
  if (SDL_GL_GetCurrentContext()) glName();
}

unsigned Texture::glName() {
  GlFunctions& g = gl();
  void* current = SDL_GL_GetCurrentContext();
  if (!current) return 0;
  // A name means nothing in another context, so it is dropped without a delete, and the new
  // texture needs both pixels and sampling again.
  if (gl_ && glContext_ != current) {
    gl_ = 0;  // made in a context that has since been replaced
    dirty_ = filterDirty_ = true;
  }
  if (!gl_) {
    g.GenTextures(1, &gl_);
    glContext_ = current;
    dirty_ = filterDirty_ = true;
  }
  // The upload and sampling calls below take no texture name, so the binding has to come first.
  g.BindTexture(GL_TEXTURE_2D, gl_);
  if (dirty_) {
    uploadRgba8(width_, height_, pixels_.data());
    dirty_ = false;
  }
  // Flagged apart from the pixels, so switching the filter alone does not send them again.
  if (filterDirty_) {
    setTextureSampling(filter_ == TextureFilter::Point ? GL_NEAREST : GL_LINEAR, GL_CLAMP_TO_EDGE);
    filterDirty_ = false;
  }
  return gl_;
}

}  // namespace host
