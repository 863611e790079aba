#pragma once
// The image facade that the pad atlas loads its strips from and queues its parts through.
// The engine services' graphics facade provides it; until one is installed the binding's own
// (pad_chip_graphics.h) serves, over Texture and SpriteBatch.
#include <cstdint>
#include <string>

namespace ResourceManager {

class ChipGraphics {
 public:
  // The virtual screen, in pixels.
  static constexpr int ScreenWidth = 960;
  static constexpr int ScreenHeight = 540;

  virtual ~ChipGraphics() = default;
  // Never negative: an image that cannot be loaded becomes a blank placeholder.
  virtual int LoadImageDiv(const std::string& fileName, int divX, int divY) = 0;
  virtual void UnloadImage(int imageId) = 0;
  virtual int GetDivWidth(int imageId) const = 0;  // 0 for an id that is not loaded
  virtual int GetDivHeight(int imageId) const = 0;
  // One sprite of the cell block at (srcChipX, srcChipY) spanning srcChipSizeW x
  // srcChipSizeH cells, into (x, y, destSizeX, destSizeY), turned by angle degrees about the
  // rectangle's centre.
  virtual void DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                             uint8_t r, uint8_t g, uint8_t b, uint8_t a, int angle, int zOrder, int srcChipSizeW,
                             int srcChipSizeH) = 0;
};

}  // namespace ResourceManager
