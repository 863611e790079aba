/*
 * Measures, fits, aligns and draws strings through the graphics facade. The fitting functions know
 * nothing of fonts: they take a measuring callback, which the drawer supplies from its own font
 * id. Aligned drawing measures the text, turns the size into an offset from the given position and
 * hands the sum to the facade. The forms that align around a point reuse the area forms with a
 * size of zero. Outlined text is offset in whole units, plain text in fractions.
 */
#include "services/text_drawer.h"

#include "data/float_to_int.h"
#include "data/utf8.h"
#include "services/graphics.h"

namespace Orvel::Engine {

using Common::truncateToInt32;

namespace {

// The byte length of the code point that starts at text[i]; a broken sequence counts as
// one character of one byte.
std::size_t charLength(const std::string& text, std::size_t i) { return Common::decodeUtf8At(text, i).length; }

}  // namespace

// ---------------------------------------------------------------- fitting

std::string TextFitting::contentText(const std::string& text, int width, float scale, const std::string& ellipsis,
                                     const Measure& measure) {
  // The callback measures at scale 1, so its results are multiplied by scale before they are
  // compared with width. The fit test is strict: text exactly as wide as width is shortened. With
  // width 100, scale 1, an ellipsis 12 wide and ten characters of 10 each, the text measures 100,
  // the room is 88, and eight characters remain.
  const float e = measure(ellipsis);
  if (text.empty() || measure(text) * scale < static_cast<float>(width)) return text;
  // Code point boundaries, so the text loses whole characters from its end.
  std::vector<std::size_t> ends;
  // Each entry is the byte index where a character starts, so cutting at the last entry removes
  // exactly the last character. For a one-byte character followed by a two-byte one the entries
  // are 0 and 1, and the first cut leaves one byte.
  for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) ends.push_back(i);
  std::string part = text;
  const float room = static_cast<float>(width) - e * scale;
  // The first entry is 0, so the text becomes empty no later than the list does, and the list is
  // never read when empty.
  while (!part.empty() && room < measure(part) * scale) {
    part.resize(ends.back());
    ends.pop_back();
  }
  return part + ellipsis;
}

// Fills each line greedily and does not look for spaces, so a word may be cut anywhere between
// characters. With width 25, scale 1 and characters 10 wide, five characters become lines of two,
// two and one, since a third would make 30.
std::vector<std::string> TextFitting::splitLines(const std::string& text, int width, float scale,
                                                 const Measure& measure) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string line;
    while (i < text.size()) {
      const std::size_t n = charLength(text, i);
      std::string candidate = line + text.substr(i, n);
      // The whole candidate is measured rather than adding up character widths, so the result
      // follows whatever the measure gives for the joined text. The negated comparison also stops
      // on a width that is not a number.
      if (!(measure(candidate) * scale < static_cast<float>(width))) break;
      line = std::move(candidate);
      i += n;
    }
    if (line.empty()) {  // a character wider than the line stands alone, so the split ends
      const std::size_t n = charLength(text, i);
      line = text.substr(i, n);
      i += n;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// ---------------------------------------------------------------- offsets

xna::Vector2 TextDrawer::CalcTextDrawOffset(xna::Vector2 measured, float scale, int width, HorizontalAlignment a) {
  // The scaled width is cut to a whole number first, and both halves are integer divisions. A
  // width of 101 and text measuring 40.7 give 50 - 20 = 30 for Center and 61 for Right. Text wider
  // than the width gives a negative offset and so starts left of the position.
  const int tw = truncateToInt32(measured.X * scale);
  switch (a) {
    case HorizontalAlignment::Right:
      return {static_cast<float>(width - tw), 0};
    case HorizontalAlignment::Center:
      return {static_cast<float>(width / 2 - tw / 2), 0};
    default:
      return {0, 0};
  }
}

// The same rule on the vertical axis; the alignment type alone selects this overload, as the other
// parameters match. With height 0 and text 15 high, Bottom gives -15 and Center gives -7, because
// the half is rounded toward zero.
xna::Vector2 TextDrawer::CalcTextDrawOffset(xna::Vector2 measured, float scale, int height, VerticalAlignment a) {
  const int th = truncateToInt32(measured.Y * scale);
  switch (a) {
    case VerticalAlignment::Bottom:
      return {0, static_cast<float>(height - th)};
    case VerticalAlignment::Center:
      return {0, static_cast<float>(height / 2 - th / 2)};
    default:
      return {0, 0};
  }
}

xna::Vector2 TextDrawer::CalcTextDrawOffset(const std::string& text, float scale, int width,
                                            HorizontalAlignment a) const {
  return CalcTextDrawOffset(MeasureString(text), scale, width, a);
}

xna::Vector2 TextDrawer::CalcTextDrawOffset(const std::string& text, float scale, int height,
                                            VerticalAlignment a) const {
  return CalcTextDrawOffset(MeasureString(text), scale, height, a);
}

// Measures once and takes X from the horizontal rule and Y from the vertical one. The area is cut
// to whole numbers before either rule sees it.
xna::Vector2 TextDrawer::CalcTextDrawOffset(const std::string& text, float scale, xna::Vector2 area,
                                            HorizontalAlignment h, VerticalAlignment v) const {
  const xna::Vector2 m = MeasureString(text);
  return {CalcTextDrawOffset(m, scale, truncateToInt32(area.X), h).X,
          CalcTextDrawOffset(m, scale, truncateToInt32(area.Y), v).Y};
}

xna::Vector2 TextDrawer::CalcTextDrawOffset(const VantorGfx::Font& font, const std::string& text, float scale,
                                            int width, HorizontalAlignment a) const {
  return CalcTextDrawOffset(MeasureString(font, text), scale, width, a);
}

xna::Vector2 TextDrawer::CalcTextDrawOffset(const VantorGfx::Font& font, const std::string& text, float scale,
                                            int height, VerticalAlignment a) const {
  return CalcTextDrawOffset(MeasureString(font, text), scale, height, a);
}

// Differs from the form above only in measuring with the given font, which must be the font the
// text is drawn with for the alignment to hold.
xna::Vector2 TextDrawer::CalcTextDrawOffset(const VantorGfx::Font& font, const std::string& text, float scale,
                                            xna::Vector2 area, HorizontalAlignment h, VerticalAlignment v) const {
  const xna::Vector2 m = MeasureString(font, text);
  return {CalcTextDrawOffset(m, scale, truncateToInt32(area.X), h).X,
          CalcTextDrawOffset(m, scale, truncateToInt32(area.Y), v).Y};
}

// ---------------------------------------------------------------- outlined

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, xna::Color color, int zOrder) {
  Graphics::DrawString(fontId, text, position, color, 1.0f, zOrder);
}

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, xna::Color color, float scale, int zOrder) {
  Graphics::DrawString(fontId, text, position, color, scale, zOrder);
}

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, xna::Color color, float scale, bool bold,
                            bool italic) {
  // This form takes no z order and draws at 0, as do the aligned forms below.
  Graphics::DrawString(fontId, text, position, color, scale, 0, bold, italic);
}

void TextDrawer::DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                            xna::Color color, int zOrder) {
  Graphics::DrawString(font, text, position, color, 1.0f, zOrder);
}

void TextDrawer::DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                            xna::Color color, float scale, int zOrder) {
  Graphics::DrawString(font, text, position, color, scale, zOrder);
}

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, int width, HorizontalAlignment alignment,
                            xna::Color color, float scale) {
  // The same scale goes into the offset and the drawing; if they differed, the text would no
  // longer meet the edge or centre it is aligned to.
  Graphics::DrawString(fontId, text, position + CalcTextDrawOffset(text, scale, width, alignment), color, scale, 0);
}

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, int height, VerticalAlignment alignment,
                            xna::Color color, float scale) {
  Graphics::DrawString(fontId, text, position + CalcTextDrawOffset(text, scale, height, alignment), color, scale, 0);
}

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, xna::Vector2 drawAreaSize,
                            HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
                            xna::Color color, float scale) {
  const xna::Vector2 offset = CalcTextDrawOffset(text, scale, drawAreaSize, horizontalAlignment, verticalAlignment);
  Graphics::DrawString(fontId, text, position + offset, color, scale, 0);
}

void TextDrawer::DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                            xna::Vector2 drawAreaSize, HorizontalAlignment horizontalAlignment,
                            VerticalAlignment verticalAlignment, xna::Color color, float scale) {
  const xna::Vector2 offset = CalcTextDrawOffset(font, text, scale, drawAreaSize, horizontalAlignment,
                                                 verticalAlignment);
  Graphics::DrawString(font, text, position + offset, color, scale, 0);
}

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, HorizontalAlignment alignment,
                            xna::Color color) {
  // A width of 0 makes the offset depend on the text alone: text 40 wide moves by -40 for Right,
  // by -20 for Center and not at all for Left.
  DrawString(text, position, 0, alignment, color, 1.0f);
}

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, VerticalAlignment alignment,
                            xna::Color color) {
  // The 0 is a height here, chosen by the vertical alignment type, so only Y moves.
  DrawString(text, position, 0, alignment, color, 1.0f);
}

void TextDrawer::DrawString(const std::string& text, xna::Vector2 position, HorizontalAlignment horizontalAlignment,
                            VerticalAlignment verticalAlignment, xna::Color color, float scale) {
  DrawString(text, position, xna::Vector2(0, 0), horizontalAlignment, verticalAlignment, color, scale);
}

// ---------------------------------------------------------------- plain

void TextDrawer::DrawStringSoloColor(const std::string& text, xna::Vector2 position, xna::Color color, int zOrder) {
  Graphics::DrawStringSoloColor(fontId, text, position, color, 1.0f, zOrder);
}

void TextDrawer::DrawStringSoloColor(const std::string& text, xna::Vector2 position, xna::Color color, float scale,
                                     int zOrder) {
  Graphics::DrawStringSoloColor(fontId, text, position, color, scale, zOrder);
}

void TextDrawer::DrawStringSoloColor(const std::string& text, xna::Vector2 position, xna::Vector2 drawAreaSize,
                                     HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
                                     xna::Color color, float scale) {
  // Works out the offset itself instead of calling the shared rule, to keep fractions. An area 101
  // wide and text 40.5 wide centre at 50.5 - 20.25 = 30.25, where the outlined form gives 30.
  const xna::Vector2 m = MeasureString(text);
  xna::Vector2 offset(0, 0);
  if (horizontalAlignment == HorizontalAlignment::Right)
    offset.X = drawAreaSize.X - m.X * scale;
  else if (horizontalAlignment == HorizontalAlignment::Center)
    offset.X = drawAreaSize.X * 0.5f - m.X * 0.5f * scale;
  if (verticalAlignment == VerticalAlignment::Bottom)
    offset.Y = drawAreaSize.Y - m.Y * scale;
  else if (verticalAlignment == VerticalAlignment::Center)
    offset.Y = drawAreaSize.Y * 0.5f - m.Y * 0.5f * scale;
  Graphics::DrawStringSoloColor(fontId, text, position + offset, color, scale, 0);
}

void TextDrawer::DrawStringSoloColor(const std::string& text, xna::Vector2 position,
                                     HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
                                     xna::Color color, float scale, int /*zOrder: not passed on*/) {
  // With a zero area, the text ends at the position or is centred on it, as in the outlined form.
  DrawStringSoloColor(text, position, xna::Vector2(0, 0), horizontalAlignment, verticalAlignment, color, scale);
}

// ---------------------------------------------------------------- measuring and fitting

xna::Vector2 TextDrawer::MeasureString(const std::string& text) const { return Graphics::MeasureString(fontId, text); }

xna::Vector2 TextDrawer::MeasureString(const VantorGfx::Font& font, const std::string& text) const {
  VantorMath::Vector2 v = font.measureString(text);
  return {v.x, v.y};
}

std::string TextDrawer::GetContentText(const std::string& text, int width, float scale) const {
  // The callback captures this drawer, which is sound because it is used only during the call. It
  // measures at scale 1; the fitting code applies scale.
  return TextFitting::contentText(text, width, scale, ELLIPSIS_TEXT,
                                  [this](const std::string& s) { return MeasureString(s).X; });
}

std::vector<std::string> TextDrawer::SplitString(const std::string& text, int width, float scale) const {
  return TextFitting::splitLines(text, width, scale, [this](const std::string& s) { return MeasureString(s).X; });
}

bool TextDrawer::CanTextFitInto(const std::string& text, float scale, float posX, float innerWidth) const {
  // Allows the text to run up to 4 units past the limit, the limit itself excluded. At posX 10
  // with text 90 wide, the sum is 96, so an innerWidth of 97 fits and 96 does not.
  return posX + MeasureString(text).X * scale - 4 < innerWidth;
}

}  // namespace Orvel::Engine
