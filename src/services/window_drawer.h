#pragma once
// A window frame drawn from one frame image and its window record: four corners, four
// edges and a centre, the edges and centre stretched or tiled by the record's fill type.
// Holds no per-frame state; every piece lands in the sprite queue in call order.
#include <string>

#include "xna/color.h"
#include "xna/rectangle.h"
#include "xna/vector2.h"

namespace Orvel::Common::Rom {
class Window;
}

namespace Orvel::Engine {

class WindowDrawer {
 public:
  // window: the frame's record, shared with the catalog (may be none); windowImageId: the
  // frame image, loaded and released by the owner.
  WindowDrawer(const Common::Rom::Window* window, int windowImageId) : window(window), windowImageId(windowImageId) {}
  void Update() {}

  const Common::Rom::Window* WindowResource() const { return window; }
  int WindowImageID() const { return windowImageId; }
  // The record's edge sizes, the inner margins of a window's contents; 0 without a record.
  int paddingLeft() const;
  int paddingRight() const;
  int paddingTop() const;
  int paddingBottom() const;

  // The whole frame image, unscaled, at the truncated position.
  void Draw(xna::Vector2 position);
  void Draw(xna::Vector2 position, xna::Vector2 windowSize);
  void Draw(xna::Vector2 position, xna::Vector2 windowSize, xna::Color windowColor);
  // The nine-slice. A negative size mirrors each piece in its own place; a window smaller
  // than its edges splits its size between them; edgeScale scales the edge thickness.
  void Draw(xna::Vector2 position, xna::Vector2 windowSize, xna::Vector2 edgeScale, xna::Color windowColor);
  void DrawString(const std::string&, xna::Vector2) {}
  void DrawString(int, const std::string&, xna::Vector2, xna::Color) {}

  const Common::Rom::Window* window = nullptr;
  int windowImageId = 0;

 private:
  static xna::Rectangle CalcSourceRect(xna::Rectangle rectangle, bool isReverseLR, bool isReverseTB);
  // The tiled edges and centre, with the record's own edge sizes and no mirroring.
  static void drawRepeat(const Common::Rom::Window& rom, int imgId, xna::Vector2 position, xna::Vector2 windowSize,
                         xna::Color windowColor);
};

}  // namespace Orvel::Engine
