/*
 * Animates tiles by rewriting cells of a map texture in place. start() finds that texture through
 * the object's renderer and notes its id and height. update() gathers time, advances one column
 * index shared by the chip kinds, and copies a cell for each image row that has a destination. The
 * map texture is applied once, after all copies.
 */
#include "binding/animation_terrain.h"

#include "host/mesh_renderer.h"
#include "host/texture_source.h"
#include "host/texture_store.h"

void AnimationTerrain_ChipVariations::MakeTexture() {
  int w = static_cast<int>(TextureSize.x), h = static_cast<int>(TextureSize.y);
  if (w <= 0 || h <= 0) return;
  ColorTexture = std::make_unique<host::Texture>(w, h);
  std::vector<host::Rgba8> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < px.size() && i < ColorData.size(); ++i) {
    uint32_t c = ColorData[i];
    auto a = static_cast<uint8_t>(c & 0xFF);
    if (a != 0) px[i] = {static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), a};
  }
  ColorTexture->setPixels(0, 0, w, h, px.data(), px.size());
  ColorTexture->apply();
}

void AnimationTerrain::start() {
  auto* r = object() ? object()->getComponent<host::MeshRenderer>() : nullptr;
  const host::Material* m = r ? r->sharedMaterial() : nullptr;
  mTexture = m ? host::textureBehind(m->getTexture("_MainTex").get()) : nullptr;
  if (!mTexture) return;
  textureId_ = mTexture->id();
  MapTextureHeight = mTexture->height();
}

void AnimationTerrain::update(float dt) {
  mElapsedTime += dt;
  if (mElapsedTime <= kStepSeconds) return;
  mCurrentUvIndex += 1;
  // Keeping the remainder holds the average pace: 0.40 s leaves 0.07. An update takes one step at
  // most, so a long frame is caught up over the following ones.
  mElapsedTime -= kStepSeconds;
  // The id is compared as well as the pointer, because a new texture could occupy the old one's
  // address.
  if (!mTexture || !host::TextureStore::instance().owns(mTexture) || mTexture->id() != textureId_) return;
  bool changed = false;
  for (AnimationTerrain_ChipVariations& v : ChipVariations) {
    int w = static_cast<int>(v.TextureSize.x), h = static_cast<int>(v.TextureSize.y);
    // A single column (or none) has nothing to animate, and an image whose pixels are not
    // all stored is not used.
    if (w < 2 * kCell || h < kCell) continue;
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > v.ColorData.size()) continue;
    int columns = w / kCell, rows = h / kCell;
    // The modulo lets kinds of different widths share the index: 5 with three columns gives column
    // 2, x = 96.
    int srcX = (mCurrentUvIndex % columns) * kCell;
    std::vector<host::Rgba8> block(static_cast<size_t>(kCell) * kCell);
    for (int j = 0; j < rows; ++j) {
      if (static_cast<size_t>(j) >= v.UvList.size()) break;  // rows without a destination
      if (!v.ColorTexture) v.MakeTexture();
      if (!v.ColorTexture) break;
      // Pixel rows count from the bottom but j from the top: with three rows, j = 0 reads from y =
      // 96.
      int srcY = (rows - 1 - j) * kCell;
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
          block[static_cast<size_t>(y) * kCell + x] = v.ColorTexture->pixel(srcX + x, srcY + y);
      int dstX = static_cast<int>(v.UvList[j].x);
      // Turns a top-based y into a bottom-based one: height 480 and y 48 give 384.
      int dstY = MapTextureHeight - static_cast<int>(v.UvList[j].y) - kCell;
      mTexture->setPixels(dstX, dstY, kCell, kCell, block.data(), block.size());
      changed = true;
    }
  }
  if (changed) mTexture->apply();
}
