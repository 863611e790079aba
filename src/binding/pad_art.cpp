/*
 * Draws two strips of button artwork from geometric formulas and turns them into textures. Small
 * functions return shapes, which are tests of whether a point is covered, and any() joins several
 * into one picture. paint() samples a shape over a block of cells and writes the coverage as alpha
 * into the strip's pixels. padStripArt picks the strip by file name, and padStripTexture flips its
 * rows and stores them in a new texture.
 */
#include "binding/pad_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

#include "binding/texture.h"

namespace ResourceManager {

namespace {

// Coverage of a shape at a point; shapes are unions of simple strokes and fills.
using Shape = std::function<bool(float x, float y)>;

float dist(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// Distance from p to the segment a-b.
float segDist(float px, float py, float ax, float ay, float bx, float by) {
  float vx = bx - ax, vy = by - ay;
  float len2 = vx * vx + vy * vy;
  // Clamping keeps the nearest point on the segment: from (0, 0) to (10, 0), the point (15, 0)
  // gives t = 1.5, cut to 1, and a distance of 5. A segment of no length is treated as the point
  // a.
  float t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0f, 1.0f) : 0.0f;
  return dist(px, py, ax + t * vx, ay + t * vy);
}

Shape ring(float cx, float cy, float r, float thick) {
  // The stroke is centred on the radius: r = 58 with thick = 6 covers distances 55 to 61.
  return [=](float x, float y) { return std::fabs(dist(x, y, cx, cy) - r) <= thick / 2; };
}
Shape disc(float cx, float cy, float r) {
  return [=](float x, float y) { return dist(x, y, cx, cy) <= r; };
}
Shape line(float ax, float ay, float bx, float by, float thick) {
  // Measuring to the segment gives the stroke round ends that reach thick / 2 past both end
  // points.
  return [=](float x, float y) { return segDist(x, y, ax, ay, bx, by) <= thick / 2; };
}
// A capsule from (x0, cy) to (x1, cy) of radius r: its outline or its fill.
Shape capsule(float x0, float x1, float cy, float r, float thick, bool fill) {
  return [=](float x, float y) {
    float d = segDist(x, y, x0, cy, x1, cy);
    return fill ? d <= r : std::fabs(d - r) <= thick / 2;
  };
}
Shape rectOutline(float x0, float y0, float x1, float y1, float thick) {
  return [=](float x, float y) {
    bool outer = x >= x0 && x <= x1 && y >= y0 && y <= y1;
    // The border lies wholly inside the given corners, unlike ring, whose stroke spreads to both
    // sides of its radius.
    bool inner = x > x0 + thick && x < x1 - thick && y > y0 + thick && y < y1 - thick;
    return outer && !inner;
  };
}
Shape arc(float cx, float cy, float r, float thick, float fromDeg, float toDeg) {
  return [=](float x, float y) {
    if (std::fabs(dist(x, y, cx, cy) - r) > thick / 2) return false;
    // y grows downwards, so cy - y makes angles run counterclockwise on screen from the right.
    // They end up in 0 to 360, so a range across 0, such as 350 to 10, would cover nothing; 40 to
    // 340 leaves a gap on the right.
    float a = std::atan2(cy - y, x - cx) * 180.0f / 3.14159265f;
    if (a < 0) a += 360;
    return a >= fromDeg && a <= toDeg;
  };
}
Shape any(std::vector<Shape> parts) {
  return [parts = std::move(parts)](float x, float y) {
    return std::any_of(parts.begin(), parts.end(), [&](const Shape& s) { return s(x, y); });
  };
}

// Paints a shape into the cell block at (left, 0) with 4 x 4 samples per pixel.
void paint(PadStrip& strip, int left, int w, int h, const Shape& shape, float alpha) {
  // Shape coordinates start at 0 within the block, and left is added only when the pixel is
  // addressed. Nothing is clipped here, so left + w and h have to fit the strip.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (shape(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                    static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4))
            ++hits;
      if (hits == 0) continue;
      // Alpha is the share of the 16 samples that hit: 8 hits at alpha 1 give 127.5, rounded to
      // 128, and full coverage at 0.25 gives 64.
      uint32_t a = static_cast<uint32_t>(std::lround(alpha * 255.0f * static_cast<float>(hits) / 16.0f));
      uint32_t& px =
          strip.pixels[static_cast<size_t>(y) * static_cast<size_t>(strip.width) + static_cast<size_t>(left + x)];
      // The larger alpha wins instead of adding up, so an outline over a faint fill keeps its full
      // strength and the order of painting does not matter.
      if (a <= (px & 0xff)) continue;
      px = 0xffffff00u | a;  // white, straight alpha
    }
}

PadStrip stripA() {
  const int c = kPadCellA;
  const float m = static_cast<float>(c) / 2;
  PadStrip s{c * 6, c, 6, std::vector<uint32_t>(static_cast<size_t>(c) * 6 * c, 0)};
  Shape frame = ring(m, m, 58, 6);
  // 0: stick ring with a faint inside
  paint(s, 0, c, c, disc(m, m, 56), 0.25f);
  // The ring begins at radius 55 and the faint disc ends at 56, so they overlap and leave no gap
  // between them.
  paint(s, 0, c, c, frame, 1);
  // 1: decide, a check mark
  paint(s, c, c, c, any({frame, line(38, 66, 56, 84, 10), line(56, 84, 92, 44, 10)}), 1);
  // 2: menu, three bars
  paint(s, 2 * c, c, c, any({frame, line(38, 44, 90, 44, 9), line(38, 64, 90, 64, 9), line(38, 84, 90, 84, 9)}), 1);
  // 3: camera body and lens
  paint(s, 3 * c, c, c, any({frame, rectOutline(32, 44, 96, 90, 6), ring(m, 67, 13, 6), line(50, 40, 66, 40, 8)}), 1);
  // 4: stick knob
  paint(s, 4 * c, c, c, disc(m, m, 34), 1);
  // 5: dash, a double chevron
  paint(
      s, 5 * c, c, c,
      any({frame, line(40, 44, 60, 64, 9), line(60, 64, 40, 84, 9), line(66, 44, 86, 64, 9), line(86, 64, 66, 84, 9)}),
      1);
  return s;
}

PadStrip stripB() {
  const int c = kPadCellB;
  const float m = static_cast<float>(c) / 2;
  PadStrip s{c * 12, c, 12, std::vector<uint32_t>(static_cast<size_t>(c) * 12 * c, 0)};
  // 0-3: slider track
  paint(s, 0, 4 * c, c, capsule(40, 4 * c - 40, m, 24, 6, true), 0.25f);
  // The block is four cells wide, 384 pixels, so the capsule's axis runs from 40 to 344 in block
  // coordinates.
  paint(s, 0, 4 * c, c, capsule(40, 4 * c - 40, m, 24, 6, false), 1);
  // 4-5: slider knob
  paint(s, 4 * c, 2 * c, c, capsule(48, 2 * c - 48, m, 30, 0, true), 1);
  // 6-7: camera control mode, an eye in a frame
  Shape wide = capsule(40, 2 * c - 40, m, 36, 6, false);
  // In a block two cells wide the centre is at x = c, whereas m is half a cell and gives the
  // vertical centre.
  paint(s, 6 * c, 2 * c, c, any({wide, ring(c, m, 20, 6), disc(c, m, 8)}), 1);
  // 8-9: camera reset, a turning arrow
  paint(s, 8 * c, 2 * c, c,
        any({wide, arc(c, m, 20, 6, 40, 340), line(c + 16, m - 12, c + 26, m - 26, 6),
             line(c + 16, m - 12, c + 30, m - 8, 6)}),
        1);
  Shape small = ring(m, m, 42, 6);
  // 10: zoom out, 11: zoom in
  paint(s, 10 * c, c, c, any({small, line(26, m, 70, m, 9)}), 1);
  paint(s, 11 * c, c, c, any({small, line(26, m, 70, m, 9), line(m, 26, m, 70, 9)}), 1);
  return s;
}

}  // namespace

PadStrip padStripArt(std::string_view fileName) {
  if (fileName == "VRCtrlParts.png") return stripA();
  if (fileName == "VRCtrlPartsB.png") return stripB();
  return {};
}

std::unique_ptr<VantorGfx::Texture> padStripTexture(std::string_view fileName) {
  PadStrip art = padStripArt(fileName);
  // The empty strip returned for an unknown name has width 0, which becomes null here.
  if (art.width <= 0) return nullptr;
  auto texture = std::make_unique<VantorGfx::Texture>();
  texture->create(art.width, art.height);
  // The texture's rows go bottom up.
  std::vector<uint32_t> rows(art.pixels.size());
  const size_t stride = static_cast<size_t>(art.width);
  // Row y goes to row height - 1 - y, so in a strip 128 high the top row 0 becomes row 127.
  for (int y = 0; y < art.height; ++y)
    std::copy_n(art.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride), stride,
                rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(art.height - 1 - y) * stride));
  texture->storeSubPixel2D(0, 0, art.width, art.height, std::span<const uint32_t>(rows), 0, 0, 0, art.width);
  return texture;
}

}  // namespace ResourceManager
