/*
 * Collects textures, rectangles and texts as draw calls in virtual pixels and paints them all in
 * DrawAll. The queue, shared texture, font and offsets are static, so every SpriteBatch object
 * appends to the same list and a temporary one works as well as a kept one. DrawAll sets the
 * camera's viewport, appends the black bars, requests the glyphs, and then maps each call to
 * screen pixels through expandDestRect. That function also stores the offsets which the pivot of a
 * turned call needs.
 */
#include "binding/sprite_batch.h"

#include <cmath>

#include "binding/app_link.h"
#include "binding/font.h"
#include "binding/texture.h"
#include "host/gui_painter.h"
#include "host/screen.h"
#include "host/scene_manager.h"
#include "host/texture_store.h"

namespace VantorGfx {

namespace {

constexpr float kWide = 0.5625f;  // 9 / 16

bool gInitialized = false;

host::GuiColor toGui(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Runs once per process: reset does not clear gInitialized, so the rebuild listener is never added
// twice. After a reset it therefore does not fetch the font again; drawText does.
void SpriteBatch::initialize() {
  if (gInitialized) return;
  gInitialized = true;
  defaultFont = host::TextureStore::instance().gameFont();
  host::Font::addRebuiltListener([](host::Font&) { sIsFont_textureRebuilt = true; });
}

SpriteBatch::SpriteBatch() {
  initialize();
  host::TextureStore& store = host::TextureStore::instance();
  // The shared texture is made again after a reset or when the store no longer owns it. It is a
  // single white pixel, so a rectangle gets its colour from the draw call.
  if (!rectTex || !store.owns(rectTex)) {
    rectTex = store.create(1, 1);
    rectTex->setName("rectTex");
    rectTex->setPixel(0, 0, {255, 255, 255, 255});
    rectTex->apply();
  }
  if (!mtl) mtl = "Custom/Premultiplied";
}

int SpriteBatch::screenWidth() { return host::screenWidth(); }
int SpriteBatch::screenHeight() { return host::screenHeight(); }

// A screen flatter than 16:9 is limited by its height, any other by its width. 2000 x 900 has a
// ratio of 0.45, which gives a content area of 1600 x 900.
float SpriteBatch::calcContentWidth(int screenW, int screenH) {
  float ratio = static_cast<float>(screenH) / static_cast<float>(screenW);
  return ratio < kWide ? static_cast<float>(screenH) / kWide : static_cast<float>(screenW);
}

float SpriteBatch::calcContentHeight(int screenW, int screenH) {
  float ratio = static_cast<float>(screenH) / static_cast<float>(screenW);
  return ratio < kWide ? static_cast<float>(screenH) : static_cast<float>(screenW) * kWide;
}

float SpriteBatch::calcScale(int screenW, int screenH) {
  return calcContentWidth(screenW, screenH) / static_cast<float>(DEFAULT_SCREEN_X);
}

// At 2000 x 900 the scale is 1.667 and offsetX is 200. A rectangle at x = 0 with width 1 covers
// pixels 200 to 201, and one at x = 1 covers 201 to 203: widths differ by a pixel, but the two
// meet without a gap.
SpriteBatch::ScreenRect SpriteBatch::expandDestRect(const Rect& dest, int screenW, int screenH) {
  float s = calcScale(screenW, screenH);
  offsetX = std::trunc((static_cast<float>(screenW) - calcContentWidth(screenW, screenH)) * 0.5f);
  offsetY = std::trunc((static_cast<float>(screenH) - calcContentHeight(screenW, screenH)) * 0.5f);
  float x0 = offsetX + s * dest.x, y0 = offsetY + s * dest.y;
  // Each edge is truncated on its own, so the size is the difference of truncated edges.
  return {static_cast<int>(std::trunc(x0)), static_cast<int>(std::trunc(y0)),
          static_cast<int>(std::trunc(x0 + s * dest.width)), static_cast<int>(std::trunc(y0 + s * dest.height))};
}

// For 2000 x 900 the width is 0.45 / 0.5625 = 0.8 and x is 0.1, which matches the 200 pixel margin
// of the 2D content.
SpriteBatch::Rect SpriteBatch::cameraViewport(int screenW, int screenH) {
  float ratio = static_cast<float>(screenH) / static_cast<float>(screenW);
  if (ratio < kWide) {
    float w = ratio / kWide;
    return {0.5f - w * 0.5f, 0, w, 1};
  }
  float h = kWide / ratio;
  return {0, 0.5f - h * 0.5f, 1, h};
}

// The source flip turns v0 = 0.25, v1 = 0.5 into y = 0.5 with height 0.25. The call keeps only a
// plain pointer to the host texture, which is why DrawAll asks the store about it again.
void SpriteBatch::drawSprite(const Texture* tex, int x, int y, int ofsx, int ofsy, int w, int h, float rot, float u0,
                             float v0, float u1, float v1, float r, float g, float b, float a, int zOrder) {
  // A caller error without a texture; nothing to draw then.
  if (!tex || !tex->mObj) return;
  DrawCall c;
  c.type = DrawCall::CallType::TEXTURE;
  c.tex = tex->mObj;
  c.dest = {static_cast<float>(x + ofsx), static_cast<float>(y + ofsy), static_cast<float>(w), static_cast<float>(h)};
  // The game's v grows downward; the source rectangle is flipped into bottom-left form.
  c.src = {u0, 1 - v1, u1 - u0, v1 - v0};
  c.col = Color(r, g, b, a);
  c.rot = rot;
  c.zOrder = zOrder;
  drawCalls.push_back(std::move(c));
}

void SpriteBatch::drawRect(int x, int y, int w, int h, float rot, float r, float g, float b, float a, float scale,
                           int zOrder) {
  (void)scale;
  DrawCall c;
  c.type = DrawCall::CallType::TEXTURE;
  c.tex = rectTex;
  c.src = {0, 0, 1, 1};
  c.dest = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  c.col = Color(r, g, b, a);
  c.rot = rot;
  c.zOrder = zOrder;
  drawCalls.push_back(std::move(c));
}

// Only the size is taken from the font argument; the glyphs come from the shared defaultFont. The
// call's col stays unused for text, and style.textColor carries the colour.
void SpriteBatch::drawText(const Font& font, const std::string& bytes, int x, int y, float r, float g, float b, float a,
                           float scale, int zOrder, bool italic) {
  initialize();
  defaultFont = host::TextureStore::instance().gameFont();  // the game's, once its resources are known
  DrawCall c;
  c.type = DrawCall::CallType::TEXT;
  c.dest = {static_cast<float>(x), static_cast<float>(y), 1000, 1000};
  c.style.font = defaultFont;
  // The pixel size is fixed when the text is queued, while its position is scaled in DrawAll. On
  // 1920 x 1080 the scale is 2, so size 21 at scale 0.75 gives 31.5, cut to 31.
  c.style.fontSize = static_cast<int>(std::trunc(calcScale() * static_cast<float>(font.fontSize) * scale));
  c.style.textColor = Color(r, g, b, a);
  c.style.italic = italic;
  c.text = bytes;
  c.col = Color(0, 0, 0, 0);
  c.zOrder = zOrder;
  drawCalls.push_back(std::move(c));
}

// The bars go through the normal queue, so they have to be appended after the frame's other calls
// to cover what sticks out of the content area. They lie just outside 960 x 540 and reach 256
// virtual pixels outwards. At exactly 16:9 they fall off the screen.
void SpriteBatch::drawLetterBox() {
  float ratio = static_cast<float>(screenHeight()) / static_cast<float>(screenWidth());
  SpriteBatch batch;
  if (ratio < kWide) {
    batch.drawRect(-256, 0, 256, 540, 0, 0, 0, 0, 1, 1, 0);
    batch.drawRect(960, 0, 256, 540, 0, 0, 0, 0, 1, 1, 0);
  } else {
    batch.drawRect(0, -256, 960, 256, 0, 0, 0, 0, 1, 1, 0);
    batch.drawRect(0, 540, 960, 256, 0, 0, 0, 0, 1, 1, 0);
  }
}

// This paints at once instead of queueing, so it belongs between the painter's begin and end.
void SpriteBatch::drawScreenTexture(const Texture& tex, float x, float y, float w, float h) {
  if (!tex.mObj) return;
  host::GuiPainter::instance().drawTexture({x, y, w, h}, *tex.mObj, {0, 0, 1, 1}, {});
}

void SpriteBatch::DrawAll() {
  initialize();
  const int sw = screenWidth(), sh = screenHeight();
  host::GuiPainter& painter = host::GuiPainter::instance();
  painter.begin(sw, sh);

  // Painted before the queue, so the captured frame lies beneath all 2D calls.
  if (Vantor::AppLink* app = Vantor::AppLink::installed()) app->drawCapturedFrame();

  // The 3D picture fills the same 16:9 area as the 2D content, unless the camera draws UI.
  if (host::SceneObject* camObj = host::SceneManager::instance().findWithTag("MainCamera")) {
    auto* cam = camObj->getComponent<host::CameraComponent>();
    if (cam && camObj->layer() != host::kLayerUi) {
      Rect v = cameraViewport(sw, sh);
      cam->viewportX = v.x;
      cam->viewportY = v.y;
      cam->viewportWidth = v.width;
      cam->viewportHeight = v.height;
    }
  }

  drawLetterBox();

  // Every glyph of the frame is put into the atlas before the first call is drawn; a rebuild
  // may have dropped the glyphs of earlier texts, so they are asked for once more.
  auto prepass = [] {
    // Cleared first, so that afterwards the flag tells only of a rebuild during this pass.
    sIsFont_textureRebuilt = false;
    for (const DrawCall& c : drawCalls)
      if (c.type == DrawCall::CallType::TEXT && c.style.font)
        c.style.font->requestCharacters(c.text, c.style.fontSize,
                                        c.style.italic ? host::FontStyle::Italic : host::FontStyle::Normal);
  };
  prepass();
  if (sIsFont_textureRebuilt) {
    sIsFont_textureRebuilt = false;
    prepass();
  }

  host::TextureStore& store = host::TextureStore::instance();
  const float s = calcScale(sw, sh);
  for (const DrawCall& c : drawCalls) {
    ScreenRect r = expandDestRect(c.dest, sw, sh);
    host::GuiRect gr{static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1 - r.x0),
                     static_cast<float>(r.y1 - r.y0)};
    switch (c.type) {
      case DrawCall::CallType::TEXT:
        if (c.style.font)
          painter.drawLabel(gr, c.text, *c.style.font, c.style.fontSize,
                            c.style.italic ? host::FontStyle::Italic : host::FontStyle::Normal,
                            toGui(c.style.textColor));
        break;
      case DrawCall::CallType::TEXTURE: {
        // A texture released after it was queued is not drawn.
        if (!c.tex || !store.owns(c.tex)) break;
        host::GuiRect src{c.src.x, c.src.y, c.src.width, c.src.height};
        if (c.rot == 0) {
          painter.drawTexture(gr, *c.tex, src, toGui(c.col));
        } else {
          // The pivot is the centre of the rectangle in screen pixels, using the offsets just
          // stored by expandDestRect. The matrix is reset afterwards, or the following calls would
          // be turned as well.
          float cx = c.dest.x + c.dest.width * 0.5f, cy = c.dest.y + c.dest.height * 0.5f;
          painter.rotateAroundPivot(c.rot, offsetX + cx * s, offsetY + cy * s);
          painter.drawTexture(gr, *c.tex, src, toGui(c.col));
          painter.resetMatrix();
        }
        break;
      }
    }
  }
  painter.end();
  // The bars were queued too, so without this they would pile up along with the frame's own calls.
  drawCalls.clear();
}

}  // namespace VantorGfx
