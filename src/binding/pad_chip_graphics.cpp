/*
 * Keeps loaded images in one table keyed by integer id and draws cells of them as sprites.
 * LoadImageDiv yields the id that the other methods take; an id not in the table measures 0 and
 * draws nothing. Entries count their users, so each load needs its own UnloadImage, and the last
 * one releases the texture.
 */
#include "binding/pad_chip_graphics.h"

#include <algorithm>

#include "binding/pad_art.h"
#include "binding/sprite_batch.h"
#include "binding/texture.h"

namespace ResourceManager {

PadChipGraphics& PadChipGraphics::instance() {
  static PadChipGraphics graphics;
  return graphics;
}

int PadChipGraphics::LoadImageDiv(const std::string& fileName, int divX, int divY) {
  for (auto& [id, l] : images_)
    if (l.name == fileName) {
      // A name already in the table shares its entry and keeps the cell size of its first load;
      // divX and divY are not applied again.
      ++l.refs;
      return id;
    }
  Loaded l;
  l.name = fileName;
  l.texture = padStripTexture(fileName);
  if (!l.texture) l.texture = VantorGfx::Texture::load(fileName);
  l.width = l.texture->getWidth();
  l.height = l.texture->getHeight();
  if (l.width <= 0 || l.height <= 0) {
    // Blank placeholder, as the facade gives for an image it cannot load.
    l.texture->create(32, 32);
    l.width = l.height = 32;
  }
  // Integer division drops the remainder: a width of 100 in 3 columns gives cells of 33. A count
  // of 0 or less gives cell size 0.
  l.divW = divX > 0 ? l.width / divX : 0;
  l.divH = divY > 0 ? l.height / divY : 0;
  l.refs = 1;
  int id = nextId_++;
  images_[id] = std::move(l);
  return id;
}

void PadChipGraphics::UnloadImage(int imageId) {
  auto it = images_.find(imageId);
  if (it == images_.end()) return;
  if (--it->second.refs <= 0) {
    it->second.texture->Release();
    images_.erase(it);
  }
}

int PadChipGraphics::GetDivWidth(int imageId) const {
  auto it = images_.find(imageId);
  return it == images_.end() ? 0 : it->second.divW;
}

int PadChipGraphics::GetDivHeight(int imageId) const {
  auto it = images_.find(imageId);
  return it == images_.end() ? 0 : it->second.divH;
}

void PadChipGraphics::DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                                    uint8_t r, uint8_t g, uint8_t b, uint8_t a, int angle, int zOrder, int srcChipSizeW,
                                    int srcChipSizeH) {
  auto it = images_.find(imageId);
  if (it == images_.end()) return;
  const Loaded& l = it->second;
  if (l.width <= 0 || l.height <= 0) return;
  const float w = static_cast<float>(l.width), h = static_cast<float>(l.height);
  // Cell indices become fractions of the texture: width 128 in 4 columns has divW 32, so srcChipX
  // 1 with srcChipSizeW 2 spans u 0.25 to 0.75.
  const float u0 = static_cast<float>(srcChipX * l.divW) / w, v0 = static_cast<float>(srcChipY * l.divH) / h;
  const float u1 = static_cast<float>((srcChipX + srcChipSizeW) * l.divW) / w;
  const float v1 = static_cast<float>((srcChipY + srcChipSizeH) * l.divH) / h;
  VantorGfx::SpriteBatch batch;
  batch.drawSprite(l.texture.get(), x, y, 0, 0, destSizeX, destSizeY, static_cast<float>(angle), u0, v0, u1, v1,
                   r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f, zOrder);
}

}  // namespace ResourceManager
