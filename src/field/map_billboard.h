#pragma once
// A character's 2D sheet drawn as a camera-facing quad standing on the character's feet: one
// frame of the sheet (a column of the animation, a row of the facing), tinted and blended,
// pulled toward a camera that comes close so the top edge does not sweep over the screen.
#include <array>
#include <memory>
#include <string>

#include "binding/color.h"
#include "binding/draw_info.h"
#include "binding/render.h"
#include "binding/shader.h"
#include "binding/texture.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "binding/vertex_buffer.h"

namespace Orvel::Field {

class MapBillboard : public VantorGfx::Drawable {
 public:
  static constexpr float BIL_ADJUST_LIMIT = 3.0f;

  // scale: world units per 48 sheet pixels.
  MapBillboard(const std::string& path, int divX, int divY, float scale);
  ~MapBillboard() override;
  MapBillboard(const MapBillboard&) = delete;
  MapBillboard& operator=(const MapBillboard&) = delete;

  // A new sheet of divX columns and divY rows; a sheet that does not load leaves the
  // billboard without texture (it then draws nothing). The row shown stays.
  void changeGraphic(const std::string& path, int divX, int divY);
  void setIndex(int x, int y) {
    iX = x;
    iY = y;
  }
  void finalize();
  void draw(VantorGfx::Render* render) override;
  // Whether a screen point (main camera, y up from the bottom) lies strictly inside the quad
  // as last drawn; inMaxSize cuts each world extent at least that large to it about its
  // middle (a component below 0 cuts nothing).
  bool isHit(VantorMath::Vector3 inPos) const { return isHit(inPos, {-1, -1, -1}); }
  bool isHit(VantorMath::Vector3 inPos, VantorMath::Vector3 inMaxSize) const;

  std::array<VantorGfx::VertexPositionTextureColor, 6> vertices{};
  std::unique_ptr<VantorGfx::Shader> legacytex;
  int divX = 1, divY = 1;
  int iX = 0, iY = 0;
  VantorMath::Vector2 sz;
  VantorMath::Vector3 mOrigin;
  std::unique_ptr<VantorGfx::Texture> mTex;
  int layer = -1;
  std::unique_ptr<VantorGfx::DrawInfo> di;
  VantorGfx::Color color = VantorGfx::Color::White;
  VantorGfx::BLENDTYPE blend = VantorGfx::BLENDTYPE::kOPAQUE;
  float pixelunit = 48;
  int loopCount = 0;
};

}  // namespace Orvel::Field
