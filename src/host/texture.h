#pragma once
// A 2D texture of the host: 32-bit RGBA pixels kept on the CPU and uploaded to GL when
// drawn after a change. Pixel (0, 0) is the bottom-left pixel, rows go up, as the binding
// expects of the host. Filtering is bilinear until switched to point sampling.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

enum class TextureFilter { Bilinear, Point };

class Texture {
 public:
  // A blank texture (every pixel transparent black). Sizes below 1 become 1.
  Texture(int width, int height);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Decodes a PNG, JPEG, BMP, TGA or GIF image. Returns null and sets error when the bytes
  // are not an image it can read.
  static std::unique_ptr<Texture> decode(const uint8_t* data, size_t size, std::string* error = nullptr);
  static std::unique_ptr<Texture> loadFile(const std::string& path, std::string* error = nullptr);
  // Replaces the size and pixels with the decoded image; on failure keeps the texture as it is.
  bool loadImage(const uint8_t* data, size_t size, std::string* error = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  // Identity of this texture for the whole run (never reused, never 0).
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  TextureFilter filter() const { return filter_; }
  void setFilter(TextureFilter f);

  // Gives the texture a new size with every pixel set to fill.
  void reset(int width, int height, Rgba8 fill = {});

  // Pixels outside the texture read as transparent black; writes outside are ignored.
  Rgba8 pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba8 c);
  // Writes a w x h block with its lower-left corner at (x, y); block holds w * h pixels, rows
  // bottom up. The part of the block outside the texture is cut away. Returns false (and writes
  // nothing) when block is shorter than w * h or w or h is negative.
  bool setPixels(int x, int y, int w, int h, const Rgba8* block, size_t blockSize);
  // Empty for an image decoded on the null backend, which keeps only its size.
  const std::vector<Rgba8>& pixels() const { return pixels_; }
  bool hasPixels() const { return pixels_.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_); }

  // Sends the CPU pixels to GL at the next draw (or now, when a context is current).
  void apply();
  // The GL texture name, uploading first when the pixels changed. Needs a current context.
  unsigned glName();

 private:
  void release();

  int width_ = 1, height_ = 1;
  uint64_t id_ = 0;
  std::string name_;
  TextureFilter filter_ = TextureFilter::Bilinear;
  std::vector<Rgba8> pixels_;
  bool dirty_ = true;
  bool filterDirty_ = true;
  unsigned gl_ = 0;
  void* glContext_ = nullptr;  // the context that owns gl_
};

}  // namespace host
