/*
 * Draws shapes, gradients and small text into an RGBA pixel buffer in memory and encodes the
 * result as PNG bytes. Each shape works out which whole pixels it covers, without smoothing edges,
 * and hands them to put, which clips and blends. Call order matters: later shapes cover earlier
 * ones, and outline traces only what has been drawn before it.
 */
#include "canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace demo_game {

namespace {

// Adding 0.5 before the truncating cast rounds to nearest; clamping first keeps the largest value
// at 255.5, which still truncates to 255.
std::uint8_t clampByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// 3 x 5 glyphs, one row of three bits per entry, top row first.
struct Glyph {
  char c;
  std::uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'!', {2, 2, 2, 0, 2}}, {'.', {0, 0, 0, 0, 2}}, {'-', {0, 0, 7, 0, 0}}, {'+', {0, 2, 7, 2, 0}},
};

// Appends rather than assigns, so the output stays complete however many pieces the encoder
// delivers.
void writeToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// A factor above 1 brightens until channels saturate at 255; alpha is kept.
Rgba shade(Rgba c, float f) { return {clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a}; }

// Alpha is interpolated along with the colour; t of 0 gives a and 1 gives b.
Rgba mix(Rgba a, Rgba b, float t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) { return clampByte(x + (y - x) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

Rgba Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return rgb(0, 0, 0, 0);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Replaces the pixel outright, alpha included, where put would blend.
void Canvas::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Canvas::put(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Rgba& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
  // Taking the colour whole over an empty pixel also keeps the division by oa below from ever
  // seeing zero.
  if (c.a == 255 || d.a == 0) {
    d = c;
    return;
  }
  // Source-over blending with colours not premultiplied, hence the division by the combined alpha.
  // Alpha 128 over alpha 128 gives about 0.752, stored as 192.
  float sa = c.a / 255.0f, da = d.a / 255.0f;
  float oa = sa + da * (1 - sa);
  auto ch = [&](std::uint8_t s, std::uint8_t t) { return clampByte((s * sa + t * da * (1 - sa)) / oa); };
  d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clampByte(oa * 255)};
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) put(i, j, c);
}

void Canvas::strokeRect(int x, int y, int w, int h, Rgba c) {
  for (int i = x; i < x + w; ++i) {
    put(i, y, c);
    put(i, y + h - 1, c);
  }
  // The sides skip the first and last rows, so a translucent colour is not blended twice at the
  // corners.
  for (int j = y + 1; j < y + h - 1; ++j) {
    put(x, j, c);
    put(x + w - 1, j, c);
  }
}

// Bresenham's line in integers, both ends included: (0,0) to (3,1) paints (0,0), (1,0), (2,1),
// (3,1).
void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    put(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Both tests must use this one value, taken before err changes, so a step can move diagonally.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::fillCircle(float cx, float cy, float radius, Rgba c) { fillEllipse(cx, cy, radius, radius, c); }

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      // Tests the pixel's centre, so radius 1 around (1,1) fills exactly the 2 x 2 block from
      // (0,0).
      float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
      if (u * u + v * v <= 1.0f) put(x, y, c);
    }
}

// The thickness grows inward from radius, so the outer size stays fixed.
void Canvas::ring(float cx, float cy, float radius, float thickness, Rgba c) {
  for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
    for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d <= radius && d >= radius - thickness) put(x, y, c);
    }
}

void Canvas::verticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
  for (int j = 0; j < h; ++j) {
    // Dividing by h - 1 makes the last row exactly the bottom colour; a single row takes the top
    // colour instead of dividing by zero.
    Rgba c = mix(top, bottom, h > 1 ? static_cast<float>(j) / (h - 1) : 0.0f);
    for (int i = 0; i < w; ++i) put(x + i, y + j, c);
  }
}

// Even-odd scanline fill: each row's edge crossings are sorted and filled in pairs. The last point
// joins back to the first.
void Canvas::fillPolygon(const std::vector<std::pair<float, float>>& points, Rgba c) {
  if (points.size() < 3) return;
  float minY = points[0].second, maxY = points[0].second;
  for (const auto& p : points) {
    minY = std::min(minY, p.second);
    maxY = std::max(maxY, p.second);
  }
  for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
    float sy = y + 0.5f;
    std::vector<float> xs;
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto [ax, ay] = points[i];
      auto [bx, by] = points[(i + 1) % points.size()];
      // One end of the edge is inclusive and the other exclusive, so a vertex shared by two edges
      // is not counted twice as the outline passes through it, and horizontal edges, which would
      // divide by zero, are skipped.
      if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
    }
    std::sort(xs.begin(), xs.end());
    // A pixel is filled when its centre lies from the left crossing up to, but excluding, the
    // right one: 1.2 to 3.6 fills x = 1 to 3.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = static_cast<int>(std::ceil(xs[i] - 0.5f)); x < static_cast<int>(std::ceil(xs[i + 1] - 0.5f)); ++x)
        put(x, y, c);
  }
}

void Canvas::outline(Rgba c) {
  // Neighbours are judged on a snapshot; otherwise freshly written outline pixels would count as
  // solid and the line would spread.
  std::vector<Rgba> copy = pixels_;
  auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && copy[static_cast<std::size_t>(y) * width_ + x].a > 96;
  };
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (!solid(x, y) && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))) set(x, y, c);
}

void Canvas::blit(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i) {
      Rgba c = src.at(i, j);
      // Clear source pixels leave the destination untouched, so sprites can be layered.
      if (c.a > 0) put(x + i, y + j, c);
    }
}

// Lower case is drawn as capitals. A character without a glyph, such as a space, draws nothing but
// still advances the pen.
void Canvas::text(int x, int y, const std::string& s, Rgba c, int scale) {
  int pen = x;
  for (char ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    for (const Glyph& g : kGlyphs) {
      if (g.c != ch) continue;
      // Mask 4 picks the left column, 2 the middle and 1 the right, so a row value of 6 fills the
      // left two.
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (g.rows[row] & (4 >> col)) fillRect(pen + col * scale, y + row * scale, scale, scale, c);
    }
    // Three columns plus one of gap: at scale 2 letters start 8 pixels apart.
    pen += 4 * scale;
  }
}

std::vector<std::uint8_t> Canvas::png() const {
  std::vector<std::uint8_t> raw;
  raw.reserve(pixels_.size() * 4);
  // Copying channel by channel fixes the byte order as R, G, B, A, whatever the layout of Rgba.
  for (const Rgba& p : pixels_) raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(writeToVector, &out, width_, height_, 4, raw.data(), width_ * 4);
  return out;
}

}  // namespace demo_game
