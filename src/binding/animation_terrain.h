#pragma once
// Animated terrain chips of a pre-built map: every 0.33 s the next column of each animated
// chip kind's variation image is copied into the map texture at the chip's cells.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/behaviour.h"
#include "host/math3d.h"
#include "host/texture.h"

// One animated chip kind: its variation image and where its rows go in the map texture.
class AnimationTerrain_ChipVariations {
 public:
  host::Vec2 TextureSize;  // width and height in pixels
  // width x height pixels 0xRRGGBBAA, row-major from row 0 at the bottom.
  std::vector<uint32_t> ColorData;
  std::unique_ptr<host::Texture> ColorTexture;  // built from ColorData on first use
  // Per 48-pixel row of the image, from the top down: the top-left pixel of its cell in the
  // map texture, y from the top.
  std::vector<host::Vec2> UvList;

  // Builds ColorTexture: a pixel with alpha 0 becomes transparent black.
  void MakeTexture();
};

class AnimationTerrain : public host::Behaviour {
 public:
  static constexpr float kStepSeconds = 0.33f;
  static constexpr int kCell = 48;

  int MapTextureHeight = 0;
  std::vector<AnimationTerrain_ChipVariations> ChipVariations;
  float mElapsedTime = 0;
  int mCurrentUvIndex = 0;
  host::Texture* mTexture = nullptr;  // the map texture; used only while the store holds it

  void start() override;
  void update(float dt) override;

 private:
  uint64_t textureId_ = 0;
};
