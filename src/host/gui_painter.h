#pragma once
// Immediate 2D drawing into the window in the GUI repaint pass: textured rectangles with a
// source rectangle, colour and rotation about a pivot, and text labels from a font's glyph
// atlas. Coordinates are window pixels, origin top left, y down. Calls are batched and drawn
// in call order; end() (or any state change) sends the batch to GL.
//
// Blending is premultiplied alpha (the host's "Custom/Premultiplied" material): the shader
// premultiplies the texel (images are stored with straight alpha) and multiplies it by the
// call colour, which callers pass premultiplied already (the pad atlas and the game's
// colours do), so it is not premultiplied a second time.
#include <string_view>
#include <vector>

#include "host/font.h"
#include "host/texture.h"

namespace host {

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct GuiColor {
  float r = 1, g = 1, b = 1, a = 1;
};

class GuiPainter {
 public:
  static GuiPainter& instance();

  // Starts a pass over the current framebuffer of the given pixel size.
  void begin(int screenWidth, int screenHeight);
  // Sends what is batched and restores the GL state the pass changed.
  void end();

  // Every later call is turned by degrees (clockwise on the screen) about the pivot.
  void rotateAroundPivot(float degrees, float pivotX, float pivotY);
  void resetMatrix();

  // src is in normalised texture coordinates with the origin at the bottom left.
  void drawTexture(const GuiRect& dest, Texture& texture, const GuiRect& src, const GuiColor& color);
  // Lays the text out from the top left of dest, one line per '\n', with glyphs that the
  // font's atlas holds (others are skipped, but still advance by nothing).
  void drawLabel(const GuiRect& dest, std::string_view utf8, Font& font, int pixelSize, FontStyle style,
                 const GuiColor& color);

  // Drops the GL objects (before the context goes away).
  void releaseGl();

  // Number of GL draw calls since begin(), for tests and benchmarks.
  int drawCallsThisPass() const { return drawCalls_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  void flush();
  bool ensureGl();
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const GuiColor& c);

  std::vector<Vertex> vertices_;
  Texture* batchTexture_ = nullptr;
  unsigned batchGl_ = 0;
  bool rotated_ = false;
  float cos_ = 1, sin_ = 0, pivotX_ = 0, pivotY_ = 0;
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0;
  void* context_ = nullptr;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  int screenLoc_ = -1, texLoc_ = -1;
  bool inPass_ = false;
};

}  // namespace host
