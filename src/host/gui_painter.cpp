/*
 * Collects textured quads in a CPU vertex list and sends them to GL in as few draw calls as their
 * order allows. Between begin() and end(), drawTexture() and drawLabel() turn their input into
 * quads, and a change of texture flushes what was gathered for the previous one. Rotation is
 * applied to the corners before they are stored, so quads turned differently can share a batch.
 * The batch keeps only a pointer to its texture, which must stay alive until the flush.
 */
#include "host/gui_painter.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>

#include "host/gl.h"
#include "host/log.h"
#include "host/null_graphics.h"
#include "host/shader_program.h"

namespace host {

namespace {

// Maps window pixels to clip space and flips y: on a 960 x 540 screen (0, 0) becomes (-1, 1), the
// top left, and (960, 540) becomes (1, -1).
const char* kVertexShader =
    "#version 330 core\n"
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "uniform vec2 uScreen;\n"
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "  vUv = aUv;\n"
    "  vColor = aColor;\n"
    "  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);\n"
    "}\n";

// A half-transparent red texel (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5) before the vertex colour
// scales it.
const char* kFragmentShader =
    "#version 330 core\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "uniform sampler2D uTex;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec4 t = texture(uTex, vUv);\n"
    "  fragColor = vec4(t.rgb * t.a, t.a) * vColor;\n"
    "}\n";

}  // namespace

GuiPainter& GuiPainter::instance() {
  static GuiPainter painter;
  return painter;
}

bool GuiPainter::ensureGl() {
  void* current = SDL_GL_GetCurrentContext();
  if (!current) return false;
  if (context_ != current) {
    // Objects of an earlier context are gone with it.
    program_ = vao_ = vbo_ = 0;
    context_ = current;
  }
  // A failed link leaves program_ at 0, so the next begin() tries again.
  if (program_) return true;
  std::string error;
  program_ = linkProgram(kVertexShader, kFragmentShader, error);
  if (!program_) {
    log("host: GUI shader does not build: " + error);
    return false;
  }
  GlFunctions& g = gl();
  screenLoc_ = g.GetUniformLocation(program_, "uScreen");
  texLoc_ = g.GetUniformLocation(program_, "uTex");
  g.GenVertexArrays(1, &vao_);
  g.GenBuffers(1, &vbo_);
  // The vertex array records the attribute layout and the buffer bound at each VertexAttribPointer
  // call, so both must be bound first. Later flushes can then replace the buffer's contents
  // without describing the layout again.
  g.BindVertexArray(vao_);
  g.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  g.EnableVertexAttribArray(0);
  g.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  g.EnableVertexAttribArray(1);
  g.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  g.EnableVertexAttribArray(2);
  g.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  g.BindVertexArray(0);
  return true;
}

void GuiPainter::releaseGl() {
  // The names mean something only in the context that made them; with another one current,
  // deleting them could hit unrelated objects.
  if (context_ && SDL_GL_GetCurrentContext() == context_) {
    GlFunctions& g = gl();
    if (program_) g.DeleteProgram(program_);
    if (vbo_) g.DeleteBuffers(1, &vbo_);
    if (vao_) g.DeleteVertexArrays(1, &vao_);
  }
  program_ = vao_ = vbo_ = 0;
  context_ = nullptr;
}

void GuiPainter::begin(int screenWidth, int screenHeight) {
  // The vertex shader divides by the screen size, so neither side may be 0.
  width_ = screenWidth > 0 ? screenWidth : 1;
  height_ = screenHeight > 0 ? screenHeight : 1;
  vertices_.clear();
  batchTexture_ = nullptr;
  drawCalls_ = 0;
  resetMatrix();
  // Without a usable context the draw calls still gather quads, but flush() discards them and
  // counts no draw call.
  inPass_ = ensureGl();
  if (!inPass_) return;
  GlFunctions& g = gl();
  g.Viewport(0, 0, width_, height_);
  g.Disable(GL_DEPTH_TEST);
  g.Disable(GL_CULL_FACE);
  g.Disable(GL_SCISSOR_TEST);
  g.Enable(GL_BLEND);
  g.BlendEquation(GL_FUNC_ADD);
  g.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  g.UseProgram(program_);
  g.Uniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
  g.Uniform1i(texLoc_, 0);
  g.ActiveTexture(GL_TEXTURE0);
  g.BindVertexArray(vao_);
  // The array buffer binding is not part of the vertex array's state, and flush() uploads to
  // whatever is bound there.
  g.BindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void GuiPainter::end() {
  flush();
  if (!inPass_) return;
  GlFunctions& g = gl();
  g.BindVertexArray(0);
  g.UseProgram(0);
  g.Disable(GL_BLEND);
  inPass_ = false;
}

void GuiPainter::flush() {
  if (vertices_.empty() || !batchTexture_) {
    vertices_.clear();
    return;
  }
  if (inPass_) {
    GlFunctions& g = gl();
    g.BindTexture(GL_TEXTURE_2D, batchTexture_->glName());
    g.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    g.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
  }
  vertices_.clear();
}

// Replaces any earlier rotation instead of adding to it.
void GuiPainter::rotateAroundPivot(float degrees, float pivotX, float pivotY) {
  double r = static_cast<double>(degrees) * M_PI / 180.0;
  cos_ = static_cast<float>(std::cos(r));
  sin_ = static_cast<float>(std::sin(r));
  pivotX_ = pivotX;
  pivotY_ = pivotY;
  rotated_ = degrees != 0.0f;
}

void GuiPainter::resetMatrix() {
  rotated_ = false;
  cos_ = 1;
  sin_ = 0;
}

void GuiPainter::quad(float x0, float y0, float x1, float y1, float u0, float vTop, float u1, float vBottom,
                      const GuiColor& c) {
  Vertex corners[4] = {{x0, y0, u0, vTop, c.r, c.g, c.b, c.a},
                       {x1, y0, u1, vTop, c.r, c.g, c.b, c.a},
                       {x1, y1, u1, vBottom, c.r, c.g, c.b, c.a},
                       {x0, y1, u0, vBottom, c.r, c.g, c.b, c.a}};
  if (rotated_) {
    // y points down, so this turns clockwise on the screen for positive angles.
    for (Vertex& v : corners) {
      // With 90 degrees about (100, 100), the corner (110, 100) has dx 10 and dy 0 and lands on
      // (100, 110): from right of the pivot to below it.
      float dx = v.x - pivotX_, dy = v.y - pivotY_;
      v.x = pivotX_ + dx * cos_ - dy * sin_;
      v.y = pivotY_ + dx * sin_ + dy * cos_;
    }
  }
  // Two triangles share the diagonal from top left to bottom right, six vertices in all, since no
  // index buffer is used.
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
}

void GuiPainter::drawTexture(const GuiRect& dest, Texture& texture, const GuiRect& src, const GuiColor& color) {
  if (NullGraphics::active()) {
    NullGraphics::recordSprite();
    return;
  }
  if (batchTexture_ != &texture) {
    flush();
    batchTexture_ = &texture;
  }
  // v grows upwards while y grows downwards, so the top edge takes src.y + src.height. A src of
  // (0, 0.5, 0.5, 0.5) shows the upper left quarter, with v from 1 down to 0.5.
  quad(dest.x, dest.y, dest.x + dest.width, dest.y + dest.height, src.x, src.y + src.height, src.x + src.width, src.y,
       color);
}

void GuiPainter::drawLabel(const GuiRect& dest, std::string_view utf8, Font& font, int pixelSize, FontStyle style,
                           const GuiColor& color) {
  if (NullGraphics::active()) {
    NullGraphics::recordLabel();
    return;
  }
  if (pixelSize < 1 || pixelSize > Font::kMaxPixelSize) return;
  Texture& atlas = font.atlas();
  if (batchTexture_ != &atlas) {
    flush();
    batchTexture_ = &atlas;
  }
  // One size divides both u and v, which relies on the atlas being square.
  const float size = static_cast<float>(atlas.width());
  const float line = font.lineHeight(pixelSize);
  float baseline = std::round(dest.y + font.ascender(pixelSize));
  float pen = dest.x;
  for (char32_t cp : decodeUtf8(utf8)) {
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      pen = dest.x;
      baseline += std::round(line);
      continue;
    }
    const Glyph* g = font.glyph(cp, pixelSize, style);
    if (!g) continue;
    if (g->width > 0) {
      // Glyphs are placed on whole pixels so that texels match screen pixels, but pen keeps its
      // fraction and rounding errors do not add up: a pen of 10.4 with bearing 1 gives x0 = 11.
      float x0 = std::round(pen) + static_cast<float>(g->bearingX);
      float y0 = baseline - static_cast<float>(g->bearingY);
      quad(x0, y0, x0 + static_cast<float>(g->width), y0 + static_cast<float>(g->height),
           static_cast<float>(g->atlasX) / size, static_cast<float>(g->atlasY + g->height) / size,
           static_cast<float>(g->atlasX + g->width) / size, static_cast<float>(g->atlasY) / size, color);
    }
    // Reached by glyphs without a bitmap too, such as a space.
    pen += g->advance;
  }
}

}  // namespace host
