#pragma once
// The binding's image handle: loaded by data path from the packaged resources (a folder
// named after the system language first), created blank, read pixel by pixel, written block
// by block, and shared through reference counts under the host texture's identity.
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace host {
class Texture;
}

namespace VantorGfx {

class Texture {
 public:
  // Reference counts by host-texture identity.
  static inline std::map<uint64_t, int> sTextureRefDic;
  // The engine services' added texture folders, walked by loadFromResourceServer.
  static inline std::function<std::vector<std::string>()> sAddedTexturePath;

  host::Texture* mObj = nullptr;
  std::string loadpath;
  bool mIsAsset = false;
  uint64_t mRefUniqId = 0;

  Texture() = default;
  ~Texture() = default;
  // A handle holds at most one reference, so it is not copied.
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Never null: a missing image gives a 1 x 1 placeholder and one host log line.
  static std::unique_ptr<Texture> load(const std::string& path);
  // Decodes the whole stream (at most 2^31 - 1 bytes) as an image file; an undecodable
  // stream leaves the 1 x 1 placeholder.
  static std::unique_ptr<Texture> load(std::istream& stream);
  // The first added texture folder that holds name as a file of the device; null if none.
  static std::unique_ptr<Texture> loadFromResourceServer(const std::string& name);

  void create(int width, int height);
  void Ref();
  bool Unref();
  void Release();
  int getWidth() const;
  int getHeight() const;
  template <typename Filter>
  void setMagFilter(Filter) {
    setPointFilter();
  }
  template <typename Wrap>
  void setWrap(Wrap) {}

  // The pixels of the image at path as words R << 24 | G << 16 | B << 8 | A, bottom row
  // first. Writes at most colors.size() words and never more than the image has.
  static void getColor(const std::string& path, std::span<uint32_t> colors);

  // Writes a w x h block of words taken from pix at (sx, sy) with row length swidth, with its
  // lower-left corner at (x, y); words with alpha 0 become transparent black. A block that
  // reaches outside pix writes nothing.
  template <typename Format>
  void storeSubPixel2D(int x, int y, int w, int h, std::span<const uint32_t> pix, Format, int sx, int sy, int swidth) {
    storeSubPixel(x, y, w, h, pix, sx, sy, swidth);
  }

  // Every count forgotten (tests).
  static void reset() { sTextureRefDic.clear(); }

 private:
  void setPointFilter();
  void storeSubPixel(int x, int y, int w, int h, std::span<const uint32_t> pix, int sx, int sy, int swidth);
};

}  // namespace VantorGfx
