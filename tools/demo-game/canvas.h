#pragma once
// A small RGBA drawing surface for the demo game's pixel art, written out as PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace demo_game {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr Rgba rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) { return {r, g, b, a}; }
// a scaled by f (0..2), clamped; alpha kept.
Rgba shade(Rgba c, float f);
Rgba mix(Rgba a, Rgba b, float t);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = rgb(0, 0, 0, 0));

  int width() const { return width_; }
  int height() const { return height_; }
  Rgba at(int x, int y) const;
  // Pixels outside the canvas are ignored; a translucent colour is blended over what is there.
  void put(int x, int y, Rgba c);
  void set(int x, int y, Rgba c);  // no blending
  void fillRect(int x, int y, int w, int h, Rgba c);
  void strokeRect(int x, int y, int w, int h, Rgba c);
  void line(int x0, int y0, int x1, int y1, Rgba c);
  void fillCircle(float cx, float cy, float radius, Rgba c);
  void fillEllipse(float cx, float cy, float rx, float ry, Rgba c);
  void ring(float cx, float cy, float radius, float thickness, Rgba c);
  // Top to bottom from one colour to the other.
  void verticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
  void fillPolygon(const std::vector<std::pair<float, float>>& points, Rgba c);
  // A one-pixel dark edge around every opaque region, the pixel-art outline.
  void outline(Rgba c);
  // Another canvas drawn at (x, y), blended.
  void blit(const Canvas& src, int x, int y);
  // A 3 x 5 pixel-font text (digits, capitals and a few signs), scaled by scale.
  void text(int x, int y, const std::string& s, Rgba c, int scale = 1);

  // PNG bytes of the canvas.
  std::vector<std::uint8_t> png() const;

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

}  // namespace demo_game
