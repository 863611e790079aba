#pragma once
// The one queue of 2D draw calls, laid out on the 960 x 540 virtual screen. Drawing code
// appends; nothing is drawn until DrawAll, once per displayed frame in the host's GUI
// repaint pass, draws the whole queue in insertion order into the largest centred 16:9 area
// of the screen, covers the margins with black bars, and empties it.
#include <functional>
#include <string>
#include <vector>

#include "binding/color.h"

namespace host {
class Texture;
class Font;
}  // namespace host

namespace VantorGfx {

class Font;
class Render;
class Texture;

class SpriteBatch {
 public:
  static constexpr int DEFAULT_SCREEN_X = 960;
  static constexpr int DEFAULT_SCREEN_Y = 540;

  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
  };
  // Screen pixels: the truncated edges of an expanded rectangle.
  struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const ScreenRect&) const = default;
  };
  struct TextStyle {
    host::Font* font = nullptr;
    int fontSize = 0;
    Color textColor;
    bool italic = false;
  };
  struct DrawCall {
    enum class CallType { TEXTURE = 0, TEXT = 1 };
    CallType type = CallType::TEXTURE;
    host::Texture* tex = nullptr;
    Rect src;   // normalised, origin bottom left
    Rect dest;  // virtual pixels
    Color col;
    float rot = 0;   // degrees, clockwise on the screen
    int zOrder = 0;  // kept, never used for ordering
    std::string text;
    TextStyle style;
  };

  static inline float offsetX = 0;
  static inline float offsetY = 0;
  static inline std::vector<DrawCall> drawCalls;
  static inline host::Texture* rectTex = nullptr;
  static inline host::Font* defaultFont = nullptr;
  static inline const char* mtl = nullptr;  // the material of every textured call
  static inline bool sIsFont_textureRebuilt = false;
  // Empties the queue and forgets the shared texture, font and offsets (the texture store
  // keeps what it made).
  static void reset() {
    offsetX = offsetY = 0;
    drawCalls.clear();
    rectTex = nullptr;
    defaultFont = nullptr;
    mtl = nullptr;
    sIsFont_textureRebuilt = false;
  }

  SpriteBatch();

  void drawSprite(const Texture* tex, int x, int y, int ofsx, int ofsy, int w, int h, float rot, float u0, float v0,
                  float u1, float v1, float r, float g, float b, float a, int zOrder);
  void drawRect(int x, int y, int w, int h, float rot, float r, float g, float b, float a, float scale, int zOrder);
  void drawText(const Font& font, const std::string& bytes, int x, int y, float r, float g, float b, float a,
                float scale, int zOrder, bool italic = false);

  // Accepted and ignored: only DrawAll draws the queue.
  void draw(Render*) {}
  void Release() {}
  void setLayer(int) {}
  template <typename... Args>
  void drawLineRect(Args&&...) {}
  template <typename... Args>
  void drawSpriteVr(Args&&...) {}

  // The screen in pixels (the window's drawable size or the render resolution).
  static int screenWidth();
  static int screenHeight();
  // The 16:9 content area and its scale, of the current screen or of a given one.
  static float calcContentWidth() { return calcContentWidth(screenWidth(), screenHeight()); }
  static float calcContentHeight() { return calcContentHeight(screenWidth(), screenHeight()); }
  static float calcScale() { return calcScale(screenWidth(), screenHeight()); }
  static float calcContentWidth(int screenW, int screenH);
  static float calcContentHeight(int screenW, int screenH);
  static float calcScale(int screenW, int screenH);
  // Virtual rectangle to screen pixels; stores offsetX and offsetY.
  static ScreenRect expandDestRect(const Rect& dest) { return expandDestRect(dest, screenWidth(), screenHeight()); }
  static ScreenRect expandDestRect(const Rect& dest, int screenW, int screenH);
  // The 3D camera's viewport in fractions of the screen: the same centred 16:9 area.
  static Rect cameraViewport(int screenW, int screenH);

  static void DrawAll();
  static void drawLetterBox();
  // The GUI's plain texture draw in screen pixels, for the captured frame during DrawAll.
  static void drawScreenTexture(const Texture& tex, float x, float y, float w, float h);

  static Color createHostColor(float r, float g, float b, float a) { return Color(r, g, b, a); }

 private:
  static void initialize();
};

}  // namespace VantorGfx
