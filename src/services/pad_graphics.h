#pragma once
// The virtual pad's part atlas as the 2D facade serves it: the two strips get image ids of
// the facade (the player's own art, made in code) and every part is drawn with
// Graphics::DrawChipImage, so the pad follows Graphics::SetViewport and the facade's chip
// rules (the one-texel inset of a turned chip among them). The game-wide owner installs it
// with ResourceManager::Image::setGraphics before the atlas loads.
#include "binding/chip_graphics.h"

namespace Orvel::Engine {

class PadGraphics : public ResourceManager::ChipGraphics {
 public:
  // 0 (no image) while the facade has no core.
  int LoadImageDiv(const std::string& fileName, int divX, int divY) override;
  void UnloadImage(int imageId) override;
  int GetDivWidth(int imageId) const override;
  int GetDivHeight(int imageId) const override;
  void DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY, uint8_t r,
                     uint8_t g, uint8_t b, uint8_t a, int angle, int zOrder, int srcChipSizeW,
                     int srcChipSizeH) override;
};

}  // namespace Orvel::Engine
