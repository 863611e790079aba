#pragma once
// Text through the graphics facade: outlined or plain, aligned inside a width, a height or
// an area or around a point, and fitted to a width with an ellipsis or by splitting it into
// lines. Holds no per-frame state; everything lands in the sprite queue in call order.
//
// Text is cut and measured by whole code points of its UTF-8 bytes, so a character (and a
// surrogate pair of the games' UTF-16 text) is never split.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "binding/font.h"
#include "xna/color.h"
#include "xna/vector2.h"

namespace Orvel::Engine {

// The fitting rules over any measure: measure(text) is the width of text at scale 1.
// Every candidate is measured anew, as the drawers do (the benchmark counts the calls).
namespace TextFitting {

using Measure = std::function<float(const std::string&)>;

// The text when it fits (or is empty); else its longest leading part that leaves room for
// the ellipsis, followed by it. The ellipsis alone when even it is wider than the width.
std::string contentText(const std::string& text, int width, float scale, const std::string& ellipsis,
                        const Measure& measure);

// Lines that each stay strictly narrower than width, cut between characters. A line takes
// at least one character, so a character wider than the width stands alone and a width of
// 0 or less gives one character per line. Empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text, int width, float scale, const Measure& measure);

}  // namespace TextFitting

class TextDrawer {
 public:
  enum class HorizontalAlignment { Left = 0, Right = 1, Center = 2 };
  enum class VerticalAlignment { Top = 0, Bottom = 1, Center = 2 };

  static constexpr const char* ELLIPSIS_TEXT = "...";

  explicit TextDrawer(int fontId) : fontId(fontId) {}
  void Update() {}

  // ---- outlined ----
  void DrawString(const std::string& text, xna::Vector2 position, xna::Color color, int zOrder);
  void DrawString(const std::string& text, xna::Vector2 position, xna::Color color, float scale, int zOrder);
  void DrawString(const std::string& text, xna::Vector2 position, xna::Color color, float scale, bool bold,
                  bool italic);
  void DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                  int zOrder);
  void DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                  float scale, int zOrder);
  void DrawString(const std::string& text, xna::Vector2 position, int width, HorizontalAlignment alignment,
                  xna::Color color, float scale);
  void DrawString(const std::string& text, xna::Vector2 position, int height, VerticalAlignment alignment,
                  xna::Color color, float scale);
  void DrawString(const std::string& text, xna::Vector2 position, xna::Vector2 drawAreaSize,
                  HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment, xna::Color color,
                  float scale);
  void DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                  xna::Vector2 drawAreaSize, HorizontalAlignment horizontalAlignment,
                  VerticalAlignment verticalAlignment, xna::Color color, float scale);
  // Around the position: Right ends the text there, Center centres it on it.
  void DrawString(const std::string& text, xna::Vector2 position, HorizontalAlignment alignment, xna::Color color);
  void DrawString(const std::string& text, xna::Vector2 position, VerticalAlignment alignment, xna::Color color);
  void DrawString(const std::string& text, xna::Vector2 position, HorizontalAlignment horizontalAlignment,
                  VerticalAlignment verticalAlignment, xna::Color color, float scale);

  // ---- plain, without the outline ----
  void DrawStringSoloColor(const std::string& text, xna::Vector2 position, xna::Color color, int zOrder);
  void DrawStringSoloColor(const std::string& text, xna::Vector2 position, xna::Color color, float scale, int zOrder);
  // Float offsets: nothing is truncated before the facade truncates the position.
  void DrawStringSoloColor(const std::string& text, xna::Vector2 position, xna::Vector2 drawAreaSize,
                           HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
                           xna::Color color, float scale);
  // The area form around the position; zOrder is accepted and not passed on (z order 0).
  void DrawStringSoloColor(const std::string& text, xna::Vector2 position, HorizontalAlignment horizontalAlignment,
                           VerticalAlignment verticalAlignment, xna::Color color, float scale, int zOrder);

  // ---- measuring and fitting ----
  // The game font's size at scale 1; (0, 0) for empty text.
  xna::Vector2 MeasureString(const std::string& text) const;
  // The font's own measure, without the empty-text rule.
  xna::Vector2 MeasureString(const VantorGfx::Font& font, const std::string& text) const;
  std::string GetContentText(const std::string& text, int width, float scale) const;
  std::vector<std::string> SplitString(const std::string& text, int width, float scale) const;
  bool CanTextFitInto(const std::string& text, float scale, float posX, float innerWidth) const;

  int fontId = 0;

 private:
  static xna::Vector2 CalcTextDrawOffset(xna::Vector2 measured, float scale, int width, HorizontalAlignment a);
  static xna::Vector2 CalcTextDrawOffset(xna::Vector2 measured, float scale, int height, VerticalAlignment a);
  xna::Vector2 CalcTextDrawOffset(const std::string& text, float scale, int width, HorizontalAlignment a) const;
  xna::Vector2 CalcTextDrawOffset(const std::string& text, float scale, int height, VerticalAlignment a) const;
  xna::Vector2 CalcTextDrawOffset(const std::string& text, float scale, xna::Vector2 area, HorizontalAlignment h,
                                  VerticalAlignment v) const;
  xna::Vector2 CalcTextDrawOffset(const VantorGfx::Font& font, const std::string& text, float scale, int width,
                                  HorizontalAlignment a) const;
  xna::Vector2 CalcTextDrawOffset(const VantorGfx::Font& font, const std::string& text, float scale, int height,
                                  VerticalAlignment a) const;
  xna::Vector2 CalcTextDrawOffset(const VantorGfx::Font& font, const std::string& text, float scale, xna::Vector2 area,
                                  HorizontalAlignment h, VerticalAlignment v) const;
};

}  // namespace Orvel::Engine
