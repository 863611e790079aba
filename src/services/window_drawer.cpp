/*
 * Draws a window by cutting its image into corners, edges and a centre. The shorter sized
 * overloads add white and an edge scale of 1 and end in the longest one, which draws the corners
 * first and then stretches or tiles the rest according to the fill type. The overload with a
 * position alone draws the image without needing a window. Layout stays in 64 bits until rect
 * narrows it for the draw call.
 */
#include "services/window_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/float_to_int.h"
#include "data/window.h"
#include "services/graphics.h"

namespace Orvel::Engine {

using Common::truncateToInt32;
using Common::Rom::Window;

namespace {

// Pieces are laid out in 64 bits and held at the int range, so a huge window or an unloaded
// image (whose size reads 2147483647) never overflows.
int clampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

xna::Rectangle rect(int64_t x, int64_t y, int64_t w, int64_t h) {
  return {clampInt(x), clampInt(y), clampInt(w), clampInt(h)};
}

}  // namespace

int WindowDrawer::paddingLeft() const { return window ? window->left : 0; }
int WindowDrawer::paddingRight() const { return window ? window->right : 0; }
int WindowDrawer::paddingTop() const { return window ? window->top : 0; }
int WindowDrawer::paddingBottom() const { return window ? window->bottom : 0; }

void WindowDrawer::Draw(xna::Vector2 position) {
  Graphics::DrawImage(windowImageId, truncateToInt32(position.X), truncateToInt32(position.Y), 1);
}

void WindowDrawer::Draw(xna::Vector2 position, xna::Vector2 windowSize) {
  Draw(position, windowSize, xna::Color::White);
}

void WindowDrawer::Draw(xna::Vector2 position, xna::Vector2 windowSize, xna::Color windowColor) {
  Draw(position, windowSize, xna::Vector2(1, 1), windowColor);
}

// Mirrors by starting at the far edge and running backwards: X 10 with width 4 becomes X 14 with
// width -4. The negation is done in 64 bits because the lowest int has no positive counterpart.
xna::Rectangle WindowDrawer::CalcSourceRect(xna::Rectangle rectangle, bool isReverseLR, bool isReverseTB) {
  if (isReverseLR) {
    rectangle.X = clampInt(int64_t{rectangle.X} + rectangle.Width);
    rectangle.Width = clampInt(-int64_t{rectangle.Width});
  }
  if (isReverseTB) {
    rectangle.Y = clampInt(int64_t{rectangle.Y} + rectangle.Height);
    rectangle.Height = clampInt(-int64_t{rectangle.Height});
  }
  return rectangle;
}

void WindowDrawer::Draw(xna::Vector2 position, xna::Vector2 windowSize, xna::Vector2 edgeScale,
                        xna::Color windowColor) {
  if (!window) return;
  const int64_t imgW = Graphics::GetImageWidth(windowImageId);
  const int64_t imgH = Graphics::GetImageHeight(windowImageId);
  // The sign of the size just selects mirroring; the window still extends right and down from its
  // position.
  const int64_t W = truncateToInt32(std::fabs(windowSize.X));
  const int64_t H = truncateToInt32(std::fabs(windowSize.Y));
  const bool mirrorX = windowSize.X < 0;
  const bool mirrorY = windowSize.Y < 0;

  int64_t L = window->left, R = window->right, T = window->top, B = window->bottom;
  // A window narrower than its two borders shares its width between them, so at scale 1 they meet
  // without overlapping: width 15 with borders of 10 and 10 gives 7 and 8.
  if (W < L + R) {
    L = W / 2;
    R = W - L;
  }
  if (H < T + B) {
    T = H / 2;
    B = H - T;
  }
  const int64_t X0 = truncateToInt32(position.X);
  const int64_t Y0 = truncateToInt32(position.Y);
  // The edge scale changes the drawn borders, not the source pixels: a border of 8 at scale 1.5 is
  // drawn 12 wide from 8 pixels of the image.
  const int64_t Lw = truncateToInt32(edgeScale.X * static_cast<float>(L));
  const int64_t Rw = truncateToInt32(edgeScale.X * static_cast<float>(R));
  const int64_t Th = truncateToInt32(edgeScale.Y * static_cast<float>(T));
  const int64_t Bh = truncateToInt32(edgeScale.Y * static_cast<float>(B));

  auto piece = [&](xna::Rectangle dest, xna::Rectangle src) {
    Graphics::DrawImage(windowImageId, dest, CalcSourceRect(src, mirrorX, mirrorY), windowColor, 1);
  };
  // Corners.
  piece(rect(X0, Y0, Lw, Th), rect(0, 0, L, T));
  // Right and bottom pieces are placed back from the far edge by their scaled size, so they end
  // exactly at the window's border at whatever scale.
  piece(rect(X0 + W - Rw, Y0, Rw, Th), rect(imgW - R, 0, R, T));
  piece(rect(X0, Y0 + H - Bh, Lw, Bh), rect(0, imgH - B, L, B));
  piece(rect(X0 + W - Rw, Y0 + H - Bh, Rw, Bh), rect(imgW - R, imgH - B, R, B));

  if (window->fillType == Window::FillType::FILL_REPEAT) {
    drawRepeat(*window, windowImageId, position, windowSize, windowColor);
    return;
  }
  // A fill type that neither repeats nor stretches leaves the four corners alone.
  if (window->fillType != Window::FillType::FILL_STREATCH) return;
  // Edges, then the centre.
  piece(rect(X0 + Lw, Y0, W - Lw - Rw, Th), rect(L, 0, imgW - L - R, T));
  piece(rect(X0, Y0 + Th, Lw, H - Th - Bh), rect(0, T, L, imgH - T - B));
  piece(rect(X0 + Lw, Y0 + H - Bh, W - Lw - Rw, Bh), rect(L, imgH - B, imgW - L - R, B));
  piece(rect(X0 + W - Rw, Y0 + Th, Rw, H - Th - Bh), rect(imgW - R, T, R, imgH - T - B));
  // With an image 30 wide, borders of 10 and a window 100 wide, the middle 10 pixels are stretched
  // over 80.
  piece(rect(X0 + Lw, Y0 + Th, W - Lw - Rw, H - Th - Bh), rect(L, T, imgW - L - R, imgH - T - B));
}

void WindowDrawer::drawRepeat(const Window& rom, int imgId, xna::Vector2 position, xna::Vector2 windowSize,
                              xna::Color windowColor) {
  const int64_t sx = truncateToInt32(windowSize.X);
  const int64_t sy = truncateToInt32(windowSize.Y);
  const int64_t X0 = truncateToInt32(position.X);
  const int64_t Y0 = truncateToInt32(position.Y);
  const int64_t imgW = Graphics::GetImageWidth(imgId);
  const int64_t imgH = Graphics::GetImageHeight(imgId);
  const int64_t left = rom.left, right = rom.right, top = rom.top, bottom = rom.bottom;

  const int64_t innerW = sx - right - left;
  // No room between the side borders, as with a negative width, means that no edges or centre are
  // tiled.
  if (innerW <= 0) return;
  const int64_t srcW = imgW - left - right;
  const int64_t srcH = imgH - top - bottom;
  const int64_t innerH = sy - bottom - top;
  auto tile = [&](xna::Rectangle dest, xna::Rectangle src) { Graphics::DrawImage(imgId, dest, src, windowColor, 1); };
  // One row of the side edges, drawn with the first column only.
  auto sides = [&](int64_t r, int64_t h) {
    tile(rect(X0, Y0 + top + r, left, h), rect(0, top, left, h));
    tile(rect(X0 + sx - right, Y0 + top + r, right, h), rect(imgW - right, top, right, h));
  };
  // A frame image without a middle gives no step to tile by: the edges that still have one
  // are drawn, the centre is not.
  if (srcW <= 0) {
    for (int64_t r = 0; srcH > 0 && r < innerH; r += srcH) sides(r, std::min(innerH - r, srcH));
    return;
  }
  for (int64_t c = 0; c < innerW; c += srcW) {
    // The last column is cropped in source and destination alike, so tiles are never squeezed: an
    // inner width of 50 with a step of 20 gives widths 20, 20 and 10. An image size of 2147483647
    // yields a single column.
    const int64_t w = std::min(innerW - c, srcW);
    tile(rect(X0 + left + c, Y0, w, top), rect(left, 0, w, top));
    tile(rect(X0 + left + c, Y0 + sy - bottom, w, bottom), rect(left, imgH - bottom, w, bottom));
    // The test of srcH keeps the loop from running forever on a step of 0; the top and bottom
    // edges above are drawn even then.
    for (int64_t r = 0; srcH > 0 && r < innerH; r += srcH) {
      const int64_t h = std::min(innerH - r, srcH);
      // The sides do not depend on the column; repeating them for each one would stack translucent
      // pixels on the same spot.
      if (c == 0) sides(r, h);
      tile(rect(X0 + left + c, Y0 + top + r, w, h), rect(left, top, w, h));
    }
  }
}

}  // namespace Orvel::Engine
