#pragma once
// A GL texture made from 32-bit pixels or an encoded image (PNG, JPEG); the material
// texture of imported models and of code-built scenes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/material.h"

namespace host {

class ImageTexture : public TextureSource {
 public:
  ~ImageTexture() override;
  ImageTexture(const ImageTexture&) = delete;
  ImageTexture& operator=(const ImageTexture&) = delete;

  // Rows top first, 4 bytes per pixel. Null when the pixel count does not match the size.
  static std::shared_ptr<ImageTexture> fromRgba(int width, int height, const std::vector<uint8_t>& rgba);
  // Null when the bytes are not an image stb_image reads.
  static std::shared_ptr<ImageTexture> fromEncoded(const uint8_t* data, size_t size);
  static std::shared_ptr<ImageTexture> fromFile(const std::string& path);

  unsigned glTexture() const override;
  int width() const { return width_; }
  int height() const { return height_; }
  void setPointFilter(bool point);

 private:
  ImageTexture() = default;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  bool point_ = false;
  mutable bool dirty_ = true;
  mutable unsigned name_ = 0;
};

}  // namespace host
