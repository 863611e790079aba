#pragma once
// The binding's own image facade for the pad atlas: the two pad strips come from the
// player's artwork (pad_art.h), any other name from the game's textures; parts are queued
// on the 2D draw queue.
#include <map>
#include <memory>
#include <string>

#include "binding/chip_graphics.h"

namespace VantorGfx {
class Texture;
}

namespace ResourceManager {

class PadChipGraphics : public ChipGraphics {
 public:
  static PadChipGraphics& instance();

  int LoadImageDiv(const std::string& fileName, int divX, int divY) override;
  void UnloadImage(int imageId) override;
  int GetDivWidth(int imageId) const override;
  int GetDivHeight(int imageId) const override;
  void DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY, uint8_t r,
                     uint8_t g, uint8_t b, uint8_t a, int angle, int zOrder, int srcChipSizeW,
                     int srcChipSizeH) override;

 private:
  struct Loaded {
    std::string name;
    std::unique_ptr<VantorGfx::Texture> texture;
    int width = 0, height = 0, divW = 0, divH = 0;
    int refs = 0;
  };
  std::map<int, Loaded> images_;
  int nextId_ = 0;
};

}  // namespace ResourceManager
