/*
 * Passes the pad's image calls on to the static graphics facade, so an id returned by loading here
 * is the facade's own and is valid in the other calls. Only loading differs: a strip made in code
 * is tried first, and a name without one is loaded by the facade itself.
 */
#include "services/pad_graphics.h"

#include "binding/pad_art.h"
#include "binding/texture.h"
#include "services/graphics.h"

namespace Orvel::Engine {

int PadGraphics::LoadImageDiv(const std::string& fileName, int divX, int divY) {
  // The strip is added through the instance, so this check has to come before it.
  if (!Graphics::sInstance) return 0;
  if (std::unique_ptr<VantorGfx::Texture> strip = ResourceManager::padStripTexture(fileName))
    return Graphics::sInstance->addImage(std::move(strip), divX, divY, true);
  return Graphics::LoadImageDiv(fileName, divX, divY);
}

void PadGraphics::UnloadImage(int imageId) { Graphics::UnloadImage(imageId); }

int PadGraphics::GetDivWidth(int imageId) const { return Graphics::GetDivWidth(imageId); }

int PadGraphics::GetDivHeight(int imageId) const { return Graphics::GetDivHeight(imageId); }

void PadGraphics::DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                                uint8_t r, uint8_t g, uint8_t b, uint8_t a, int angle, int zOrder, int srcChipSizeW,
                                int srcChipSizeH) {
  Graphics::DrawChipImage(imageId, x, y, destSizeX, destSizeY, srcChipX, srcChipY, r, g, b, a,
                          static_cast<float>(angle), zOrder, srcChipSizeW, srcChipSizeH);
}

}  // namespace Orvel::Engine
