/*
 * Paints the demo game's pictures from plain shapes and fixed colours, with no image files read.
 * Each function outside the unnamed namespace makes its own Canvas, paints from back to front so
 * that later shapes cover earlier ones, and returns it. They share constants but no changing
 * state, so they can be called in any order. Sheets hold several cells side by side, and the
 * position of a cell is its meaning to whoever reads the sheet. Scattered details come from a
 * coordinate hash instead of a random generator, which keeps the output repeatable.
 */
#include "art.h"

#include <cmath>
#include <cstdint>
#include <tuple>

namespace demo_game {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr Rgba kInk = rgb(24, 20, 32);
constexpr Rgba kWhite = rgb(250, 250, 245);

// A fixed hash of cell coordinates for texture speckles, so every build draws the same.
std::uint32_t hash2(int x, int y, std::uint32_t seed) {
  // The arithmetic is unsigned on purpose: the products overflow and wrap in a defined way, and a
  // negative coordinate converts cleanly. The seed separates callers that use the same
  // coordinates.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
  // The shifts fold high bits into low ones. Callers take a remainder of the whole value for one
  // coordinate and of a shifted value for another, so both ends need to be mixed.
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Paints a window frame as nested one-pixel rings around a gradient. The gradient goes first
// because the innermost ring lies on its outer row and column.
void drawFrame(Canvas& c, Rgba body, Rgba bodyBottom, Rgba rim, Rgba rimLight, Rgba corner) {
  const int s = kFrameSize;
  c.verticalGradient(3, 3, s - 6, s - 6, body, bodyBottom);
  c.strokeRect(0, 0, s, s, kInk);
  c.strokeRect(1, 1, s - 2, s - 2, rim);
  c.strokeRect(2, 2, s - 4, s - 4, rimLight);
  c.strokeRect(3, 3, s - 6, s - 6, shade(rim, 0.6f));
  // The corner studs sit just inside the ring at 3. On the left they cover columns 4 to 7, and on
  // the right s - 8 to s - 5, next to the ring's column s - 4. The white pixel marks the top left
  // of each stud, so all four look lit from the same side.
  for (auto [x, y] : {std::pair{4, 4}, {s - 8, 4}, {4, s - 8}, {s - 8, s - 8}}) {
    c.fillRect(x, y, 4, 4, corner);
    c.put(x, y, kWhite);
  }
}

// ---------------------------------------------------------------- icons

void sword(Canvas& c, int ox, int oy, Rgba blade) {
  // The blade climbs one pixel up for each pixel right, from (10, 21) to (26, 5) within the cell.
  // Each 2 x 2 block misses the white pixel of the block before it, so the highlight survives as
  // an unbroken diagonal.
  for (int i = 0; i < 17; ++i) {
    c.fillRect(ox + 10 + i, oy + 21 - i, 2, 2, blade);
    c.put(ox + 10 + i, oy + 21 - i, kWhite);
  }
  c.line(ox + 6, oy + 19, ox + 13, oy + 26, rgb(200, 160, 60));
  c.line(ox + 7, oy + 19, ox + 13, oy + 25, rgb(200, 160, 60));
  c.fillRect(ox + 5, oy + 24, 4, 4, rgb(120, 70, 40));
}

// The neck and stopper are shared by all potions; the caller picks only the liquid's colour.
void potion(Canvas& c, int ox, int oy, Rgba liquid) {
  c.fillRect(ox + 13, oy + 5, 6, 6, rgb(200, 220, 230));
  c.fillRect(ox + 12, oy + 4, 8, 2, rgb(150, 100, 60));
  c.fillCircle(ox + 16, oy + 19, 9, rgb(200, 220, 230));
  // The liquid is smaller than the glass and one pixel lower, so the glass shows mostly above it:
  // 2.5 pixels at the top (10 to 12.5) but only half a pixel at the bottom (27.5 to 28).
  c.fillCircle(ox + 16, oy + 20, 7.5f, liquid);
  c.fillCircle(ox + 13, oy + 17, 2, rgb(255, 255, 255, 200));
}

// Draws one 32-pixel icon at its place on the full sheet, not at the origin, so the canvas passed
// in must be as large as the sheet. Shapes use offsets from the cell's top left corner.
void iconCell(Canvas& c, int col, int row) {
  const int ox = col * 32, oy = row * 32;
  // Icons are numbered row by row, eight to a row. Column 5 of row 2 is id 21, the scroll, drawn
  // from (160, 64). Reordering the cases changes which picture an icon number shows.
  const int id = row * 8 + col;
  switch (id) {
    case 0:  // new-item mark: a star
      c.fillPolygon({{ox + 16.f, oy + 3.f},
                     {ox + 20.f, oy + 12.f},
                     {ox + 29.f, oy + 13.f},
                     {ox + 22.f, oy + 19.f},
                     {ox + 24.f, oy + 28.f},
                     {ox + 16.f, oy + 23.f},
                     {ox + 8.f, oy + 28.f},
                     {ox + 10.f, oy + 19.f},
                     {ox + 3.f, oy + 13.f},
                     {ox + 12.f, oy + 12.f}},
                    rgb(255, 210, 60));
      break;
    case 1:  // back: an arrow
      c.fillPolygon({{ox + 4.f, oy + 16.f},
                     {ox + 14.f, oy + 6.f},
                     {ox + 14.f, oy + 12.f},
                     {ox + 27.f, oy + 12.f},
                     {ox + 27.f, oy + 20.f},
                     {ox + 14.f, oy + 20.f},
                     {ox + 14.f, oy + 26.f}},
                    rgb(120, 200, 255));
      break;
    case 2:  // attack
      sword(c, ox, oy, rgb(210, 215, 225));
      break;
    // Guard and the shield item share one shape and differ only in the fill colour, which is
    // chosen by id below.
    case 3:  // guard
    case 11:
      c.fillPolygon({{ox + 6.f, oy + 5.f},
                     {ox + 26.f, oy + 5.f},
                     {ox + 26.f, oy + 16.f},
                     {ox + 16.f, oy + 28.f},
                     {ox + 6.f, oy + 16.f}},
                    id == 3 ? rgb(70, 120, 200) : rgb(150, 100, 60));
      c.fillRect(ox + 14, oy + 8, 4, 14, rgb(230, 200, 80));
      c.fillRect(ox + 10, oy + 12, 12, 4, rgb(230, 200, 80));
      break;
    case 4:  // charge: a rising arrow
      c.fillPolygon({{ox + 16.f, oy + 3.f},
                     {ox + 27.f, oy + 15.f},
                     {ox + 20.f, oy + 15.f},
                     {ox + 20.f, oy + 28.f},
                     {ox + 12.f, oy + 28.f},
                     {ox + 12.f, oy + 15.f},
                     {ox + 5.f, oy + 15.f}},
                    rgb(255, 140, 60));
      break;
    case 5:  // magic: a wand with a spark
      c.line(ox + 6, oy + 27, ox + 20, oy + 13, rgb(140, 90, 50));
      c.line(ox + 7, oy + 27, ox + 21, oy + 13, rgb(140, 90, 50));
      // The spark is painted after the wand so that it covers the wand's tip.
      c.fillCircle(ox + 23, oy + 10, 5, rgb(190, 120, 255));
      c.fillCircle(ox + 23, oy + 10, 2, kWhite);
      break;
    case 6:  // escape: a boot
      c.fillRect(ox + 10, oy + 5, 9, 16, rgb(150, 90, 50));
      c.fillRect(ox + 10, oy + 19, 16, 7, rgb(150, 90, 50));
      c.fillRect(ox + 10, oy + 25, 17, 2, rgb(80, 50, 30));
      c.line(ox + 3, oy + 10, ox + 8, oy + 10, rgb(220, 220, 255));
      c.line(ox + 2, oy + 15, ox + 8, oy + 15, rgb(220, 220, 255));
      break;
    case 7:  // item bag
      c.fillCircle(ox + 16, oy + 19, 10, rgb(190, 140, 80));
      c.fillRect(ox + 12, oy + 5, 8, 6, rgb(170, 120, 60));
      c.line(ox + 11, oy + 10, ox + 21, oy + 10, rgb(90, 60, 30));
      break;
    case 8:  // sword
      sword(c, ox, oy, rgb(190, 150, 110));
      break;
    case 9:  // staff
      c.line(ox + 8, oy + 28, ox + 22, oy + 8, rgb(150, 100, 50));
      c.line(ox + 9, oy + 28, ox + 23, oy + 8, rgb(120, 80, 40));
      c.fillCircle(ox + 23, oy + 7, 4, rgb(90, 200, 120));
      break;
    case 10:  // spear
      c.line(ox + 5, oy + 28, ox + 24, oy + 9, rgb(150, 100, 50));
      c.fillPolygon({{ox + 28.f, oy + 3.f}, {ox + 26.f, oy + 12.f}, {ox + 19.f, oy + 6.f}}, rgb(210, 215, 225));
      break;
    case 12:  // helm
      c.fillEllipse(ox + 16, oy + 17, 11, 10, rgb(170, 120, 70));
      c.fillRect(ox + 5, oy + 17, 22, 9, rgb(0, 0, 0, 0));
      c.fillRect(ox + 5, oy + 17, 22, 4, rgb(130, 90, 50));
      break;
    case 13:  // armour
      c.fillPolygon({{ox + 6.f, oy + 6.f},
                     {ox + 12.f, oy + 4.f},
                     {ox + 16.f, oy + 8.f},
                     {ox + 20.f, oy + 4.f},
                     {ox + 26.f, oy + 6.f},
                     {ox + 24.f, oy + 28.f},
                     {ox + 8.f, oy + 28.f}},
                    rgb(160, 170, 185));
      c.line(ox + 16, oy + 9, ox + 16, oy + 27, rgb(110, 120, 135));
      break;
    case 14:  // robe
      c.fillPolygon({{ox + 11.f, oy + 4.f}, {ox + 21.f, oy + 4.f}, {ox + 27.f, oy + 28.f}, {ox + 5.f, oy + 28.f}},
                    rgb(90, 140, 90));
      c.line(ox + 16, oy + 5, ox + 16, oy + 27, rgb(230, 210, 120));
      break;
    case 15:  // ring
      // The band comes first, and the stone then covers its top edge, where the two overlap.
      c.ring(ox + 16, oy + 19, 8, 3, rgb(230, 190, 70));
      c.fillCircle(ox + 16, oy + 10, 4, rgb(90, 220, 255));
      break;
    case 16:  // herb
      c.fillEllipse(ox + 11, oy + 14, 5, 9, rgb(80, 170, 70));
      c.fillEllipse(ox + 21, oy + 14, 5, 9, rgb(100, 190, 80));
      c.line(ox + 16, oy + 28, ox + 16, oy + 12, rgb(60, 120, 50));
      break;
    // The three potions differ in their liquid only: red, blue and green.
    case 17:
      potion(c, ox, oy, rgb(220, 60, 70));
      break;
    case 18:
      potion(c, ox, oy, rgb(70, 110, 230));
      break;
    case 19:
      potion(c, ox, oy, rgb(90, 200, 110));
      break;
    case 20:  // feather
      c.fillPolygon({{ox + 26.f, oy + 3.f}, {ox + 20.f, oy + 22.f}, {ox + 8.f, oy + 28.f}, {ox + 12.f, oy + 15.f}},
                    rgb(255, 200, 120));
      c.line(ox + 6, oy + 30, ox + 25, oy + 5, rgb(200, 120, 60));
      break;
    case 21:  // scroll
      c.fillRect(ox + 7, oy + 8, 18, 16, rgb(240, 225, 180));
      c.fillRect(ox + 5, oy + 6, 22, 3, rgb(190, 150, 90));
      c.fillRect(ox + 5, oy + 23, 22, 3, rgb(190, 150, 90));
      c.fillCircle(ox + 16, oy + 16, 3, rgb(230, 80, 40));
      break;
    case 22:  // key
      // The bow is a ring, the shaft runs right from it, and two teeth of unequal length hang
      // below the shaft.
      c.ring(ox + 10, oy + 12, 6, 2.5f, rgb(230, 190, 70));
      c.fillRect(ox + 14, oy + 11, 14, 3, rgb(230, 190, 70));
      c.fillRect(ox + 23, oy + 14, 2, 5, rgb(230, 190, 70));
      c.fillRect(ox + 19, oy + 14, 2, 4, rgb(230, 190, 70));
      break;
    case 23:  // gem
      c.fillPolygon({{ox + 8.f, oy + 12.f},
                     {ox + 13.f, oy + 6.f},
                     {ox + 19.f, oy + 6.f},
                     {ox + 24.f, oy + 12.f},
                     {ox + 16.f, oy + 27.f}},
                    rgb(230, 80, 140));
      c.line(ox + 9, oy + 12, ox + 23, oy + 12, rgb(255, 170, 210));
      break;
    case 24:  // fire
      // The ellipse and the triangle have the same colour, so they merge into one flame. The
      // yellow core goes on last and stays inside the outer ellipse.
      c.fillEllipse(ox + 16, oy + 19, 9, 10, rgb(240, 90, 30));
      c.fillPolygon({{ox + 10.f, oy + 15.f}, {ox + 16.f, oy + 2.f}, {ox + 22.f, oy + 15.f}}, rgb(240, 90, 30));
      c.fillEllipse(ox + 16, oy + 21, 5, 6, rgb(255, 210, 80));
      break;
    case 25:  // ice
      // Three lines through the centre, 60 degrees apart, make the six arms of a snowflake. Both
      // ends use the same truncated offset, so opposite arms are equally long: at 60 degrees, 12 *
      // sin is 10.39 and gives 10 pixels up and 10 down.
      for (int a = 0; a < 3; ++a) {
        float t = a * kPi / 3;
        c.line(ox + 16 - static_cast<int>(12 * std::cos(t)), oy + 16 - static_cast<int>(12 * std::sin(t)),
               ox + 16 + static_cast<int>(12 * std::cos(t)), oy + 16 + static_cast<int>(12 * std::sin(t)),
               rgb(150, 220, 255));
      }
      c.fillCircle(ox + 16, oy + 16, 3, kWhite);
      break;
    case 26:  // thunder
      c.fillPolygon({{ox + 18.f, oy + 2.f},
                     {ox + 8.f, oy + 18.f},
                     {ox + 15.f, oy + 18.f},
                     {ox + 12.f, oy + 30.f},
                     {ox + 24.f, oy + 12.f},
                     {ox + 17.f, oy + 12.f}},
                    rgb(255, 230, 60));
      break;
    case 27:  // heal: a cross
      c.fillRect(ox + 12, oy + 5, 8, 22, rgb(90, 220, 120));
      c.fillRect(ox + 5, oy + 12, 22, 8, rgb(90, 220, 120));
      break;
    case 28:  // drain: a dark heart
      // The triangle's top corners, at 5 and 27, line up with the outer edges of the two circles
      // (11 - 6 and 21 + 6), which joins the three shapes into one heart.
      c.fillCircle(ox + 11, oy + 13, 6, rgb(150, 40, 90));
      c.fillCircle(ox + 21, oy + 13, 6, rgb(150, 40, 90));
      c.fillPolygon({{ox + 5.f, oy + 15.f}, {ox + 27.f, oy + 15.f}, {ox + 16.f, oy + 28.f}}, rgb(150, 40, 90));
      break;
    case 29:  // strike: a burst
      // Unlike the ice icon, these rays start at the centre, so eight of them are needed for eight
      // arms. A diagonal ray reaches 13 * 0.707 = 9.19, cut to 9 pixels each way.
      for (int a = 0; a < 8; ++a) {
        float t = a * kPi / 4;
        c.line(ox + 16, oy + 16, ox + 16 + static_cast<int>(13 * std::cos(t)),
               oy + 16 + static_cast<int>(13 * std::sin(t)), rgb(255, 170, 60));
      }
      c.fillCircle(ox + 16, oy + 16, 5, rgb(255, 240, 180));
      break;
    case 30:  // sleep
      c.text(ox + 6, oy + 14, "Z", rgb(170, 170, 255), 2);
      c.text(ox + 17, oy + 5, "Z", rgb(200, 200, 255), 2);
      break;
    case 31:  // poison: a drop
      c.fillCircle(ox + 16, oy + 20, 8, rgb(150, 60, 200));
      c.fillPolygon({{ox + 9.f, oy + 18.f}, {ox + 16.f, oy + 3.f}, {ox + 23.f, oy + 18.f}}, rgb(150, 60, 200));
      break;
  }
}

// ---------------------------------------------------------------- faces and characters

void eyesFor(Canvas& c, const HeroLook& look, Expression e, float cx, float cy, float spread, float scale) {
  // side is -1 for the eye on the left of the picture and 1 for the one on the right. Multiplying
  // by it mirrors positions about cx, so both eyes come from the same code.
  for (int side = -1; side <= 1; side += 2) {
    float ex = cx + side * spread;
    if (e == Expression::Smile) {
      // A smiling eye is an arch of five blocks. With scale 1 and cy 48 their rows are 48, 47, 46,
      // 47 and 48 after truncation. The casts also cut the block size to a whole number, so scale
      // has to be at least 1 for the blocks to have any.
      for (int i = -2; i <= 2; ++i)
        c.fillRect(static_cast<int>(ex + i * scale), static_cast<int>(cy - (2 - std::abs(i)) * scale * 0.6f),
                   static_cast<int>(scale), static_cast<int>(scale), kInk);
    } else {
      // An open eye is layered: white, then the coloured iris half a pixel lower, then a small
      // glint up and to the left of the centre.
      c.fillEllipse(ex, cy, 3.2f * scale, 4 * scale, kWhite);
      c.fillEllipse(ex, cy + 0.5f * scale, 2 * scale, 2.8f * scale, look.eyes);
      c.fillRect(static_cast<int>(ex - scale), static_cast<int>(cy - scale), static_cast<int>(scale),
                 static_cast<int>(scale), kWhite);
    }
    // Brows: down at the middle when angry, up when sad.
    float inner = e == Expression::Anger ? 2.5f : e == Expression::Sorrow ? -2.5f : 0;
    // The first point is the end nearer the nose, the second the outer end, which moves the other
    // way by only 0.3 of the amount. With scale 1 and cy 48, anger puts them at rows 44 and 41,
    // sorrow at 39 and 42.
    c.line(static_cast<int>(ex - side * 4 * scale), static_cast<int>(cy - 6 * scale + inner * scale),
           static_cast<int>(ex + side * 4 * scale), static_cast<int>(cy - 6 * scale - inner * scale * 0.3f),
           shade(look.hair, 0.6f));
  }
  // One tear, under the eye on the right of the picture only; it stands outside the loop so that
  // it isn't mirrored.
  if (e == Expression::Sorrow)
    c.fillEllipse(cx + spread + 2 * scale, cy + 6 * scale, scale, 2 * scale, rgb(120, 190, 255));
}

}  // namespace

// Each style has the same size, so the styles can replace one another without changing the layout
// of whatever uses them. The alpha values make the panels partly see-through, most strongly for
// the highlight and the cursor.
Canvas windowFrame(FrameStyle style) {
  Canvas c(kFrameSize, kFrameSize);
  switch (style) {
    case FrameStyle::Blue:
      drawFrame(c, rgb(40, 60, 140, 235), rgb(16, 24, 70, 235), rgb(190, 200, 230), rgb(250, 250, 255),
                rgb(230, 190, 80));
      break;
    case FrameStyle::Dark:
      drawFrame(c, rgb(30, 30, 40, 220), rgb(10, 10, 16, 220), rgb(150, 150, 160), rgb(210, 210, 220),
                rgb(200, 90, 60));
      break;
    case FrameStyle::Highlight:
      drawFrame(c, rgb(255, 230, 140, 110), rgb(255, 200, 90, 110), rgb(255, 220, 120), rgb(255, 250, 210),
                rgb(255, 255, 255));
      break;
    // The cursor skips drawFrame: it has no ink ring and no corner studs, just three bright rings
    // around a faint fill that starts at pixel 3, directly inside them.
    case FrameStyle::Cursor:
      c.strokeRect(0, 0, kFrameSize, kFrameSize, rgb(255, 230, 120));
      c.strokeRect(1, 1, kFrameSize - 2, kFrameSize - 2, rgb(255, 250, 220));
      c.strokeRect(2, 2, kFrameSize - 4, kFrameSize - 4, rgb(255, 200, 60));
      c.fillRect(3, 3, kFrameSize - 6, kFrameSize - 6, rgb(255, 240, 180, 60));
      break;
  }
  return c;
}

// Two square cells side by side, the left for the page being shown and the right for the others. r
// is both the radius of a cell and its vertical centre.
Canvas pageIcons() {
  Canvas c(2 * kPageMark, kPageMark);
  const float r = kPageMark / 2.0f;
  // The shown page: a lit gem; any other page: a dim ring.
  c.fillCircle(r, r, r - 3, kInk);
  // One pixel smaller than the ink disc beneath it, which leaves a dark rim. That is why this
  // picture needs no outline call.
  c.fillCircle(r, r, r - 4, rgb(255, 220, 110));
  c.fillCircle(r - 2, r - 2, 3, rgb(255, 250, 220));
  // The second cell's centre is one whole cell further right, at kPageMark + r.
  c.ring(kPageMark + r, r, r - 5, 2.5f, rgb(150, 160, 190, 230));
  c.ring(kPageMark + r, r, r - 3, 1.0f, rgb(24, 20, 32, 200));
  return c;
}

Canvas messageWait() {
  Canvas c(2 * kMessageWaitW, kMessageWaitH);
  // A downward gem that bobs: high and bright in the first cell, two pixels lower in the second.
  for (int cell = 0; cell < 2; ++cell) {
    // Both cells run the same code, shifted by x0. The three-pixel margin at each side keeps the
    // two gems six pixels apart, leaving room for their outlines.
    const float x0 = static_cast<float>(cell * kMessageWaitW), drop = cell == 0 ? 0.f : 2.f;
    c.fillPolygon({{x0 + 3.f, 3.f + drop},
                   {x0 + kMessageWaitW - 3.f, 3.f + drop},
                   {x0 + kMessageWaitW / 2.0f, kMessageWaitH - 3.f + drop - 2.f}},
                  cell == 0 ? rgb(255, 220, 110) : rgb(235, 190, 90));
    // The highlight takes the same drop as the gem, so it moves with it, and ends at the middle of
    // the cell so that only the left half is lit.
    c.fillPolygon(
        {{x0 + 7.f, 5.f + drop}, {x0 + kMessageWaitW / 2.0f, 5.f + drop}, {x0 + kMessageWaitW / 2.0f, 10.f + drop}},
        rgb(255, 250, 220));
  }
  // A single outline call is enough for both cells, because the gems don't touch.
  c.outline(kInk);
  return c;
}

// The tip is at the left, two pixels from the edge, and the base stands three pixels in from the
// right. Those margins leave space for the ink outline.
Canvas pageArrow() {
  Canvas c(kArrowW, kArrowH);
  const float mid = kArrowH / 2.0f;
  c.fillPolygon({{2.f, mid}, {kArrowW - 3.f, 3.f}, {kArrowW - 3.f, kArrowH - 3.f}}, rgb(255, 220, 110));
  // The highlight stops at mid, so only the upper half of the arrow is lit.
  c.fillPolygon({{7.f, mid}, {kArrowW - 6.f, 9.f}, {kArrowW - 6.f, mid}}, rgb(255, 250, 220));
  c.outline(kInk);
  return c;
}

// Has the same points as pageArrow and differs in colours only. Keep the two shapes equal, or the
// arrow will jump when one picture is swapped for the other.
Canvas pageArrowSelected() {
  Canvas c(kArrowW, kArrowH);
  const float mid = kArrowH / 2.0f;
  c.fillPolygon({{2.f, mid}, {kArrowW - 3.f, 3.f}, {kArrowW - 3.f, kArrowH - 3.f}}, rgb(255, 150, 90));
  c.fillPolygon({{7.f, mid}, {kArrowW - 6.f, 9.f}, {kArrowW - 6.f, mid}}, rgb(255, 235, 200));
  c.outline(kInk);
  return c;
}

Canvas upDownArrows() {
  Canvas c(2 * kUpDownW, kUpDownH);
  const float w = kUpDownW, h = kUpDownH, mid = kUpDownW / 2.0f;
  // The first cell's triangle has its point at the top, the second's at the bottom. The second
  // repeats the same margins after adding w, so both arrows fill their cells alike.
  c.fillPolygon({{mid, 2.f}, {w - 3.f, h - 2.f}, {3.f, h - 2.f}}, rgb(255, 220, 110));
  c.fillPolygon({{w + 3.f, 2.f}, {2 * w - 3.f, 2.f}, {w + mid, h - 2.f}}, rgb(255, 220, 110));
  c.outline(kInk);
  return c;
}

// The sheet is a 4 x 4 grid whose rows and columns are positions that a reader can address, so an
// unused cell stays in the grid and is simply left undrawn.
Canvas buttonGuide() {
  Canvas c(4 * kGuideCellW, 4 * kGuideCellH);
  // One row per guide: the default, the status pages, the options; the last row is spare.
  const char* labels[4][4] = {
      {"MOVE", "OK", "BACK", "MENU"}, {"PAGE", "HERO", "BACK", ""}, {"SET", "OK", "BACK", ""}, {"", "", "", ""}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      const std::string label = labels[row][col];
      // Skipping here leaves out the plate and its border as well as the text.
      if (label.empty()) continue;
      const int x = col * kGuideCellW, y = row * kGuideCellH;
      c.fillRect(x + 2, y + 2, kGuideCellW - 4, kGuideCellH - 4, rgb(30, 30, 40, 220));
      c.strokeRect(x + 1, y + 1, kGuideCellW - 2, kGuideCellH - 2, rgb(190, 200, 230));
      // The pixel font's letters are 3 x 5 with a gap: 8 pixels a letter at scale 2.
      const int width = static_cast<int>(label.size()) * 8 - 2;
      // The text is centred from its computed size. MOVE is 4 * 8 - 2 = 30 pixels wide, the 2
      // being the gap after the last letter, and a letter is 5 * 2 = 10 pixels high.
      c.text(x + (kGuideCellW - width) / 2, y + (kGuideCellH - 10) / 2, label, kWhite, 2);
    }
  return c;
}

// One plate in the style of the button guide, for a label chosen by the caller. The label isn't
// shortened or scaled: it fits only while 8 pixels a letter, less 2, stays within kKeyPlateW.
// Beyond that the starting x turns negative.
Canvas keyPlate(const std::string& label) {
  Canvas c(kKeyPlateW, kKeyPlateH);
  c.fillRect(2, 2, kKeyPlateW - 4, kKeyPlateH - 4, rgb(40, 46, 80, 235));
  c.strokeRect(1, 1, kKeyPlateW - 2, kKeyPlateH - 2, rgb(255, 220, 110));
  const int width = static_cast<int>(label.size()) * 8 - 2;
  c.text((kKeyPlateW - width) / 2, (kKeyPlateH - 10) / 2, label, kWhite, 2);
  return c;
}

Canvas iconSheet() {
  Canvas c(256, 128);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 8; ++col) {
      // Each icon gets a canvas of its own for the outline, so that ink is drawn around that icon
      // alone and not around a neighbour that comes close to the cell's edge. The canvas has the
      // sheet's full size because iconCell draws at sheet positions, which is also why the copy
      // goes to (0, 0). This depends on blit leaving the sheet as it is where the icon's canvas is
      // transparent.
      Canvas cell(256, 128);
      iconCell(cell, col, row);
      cell.outline(kInk);
      c.blit(cell, 0, 0);
    }
  return c;
}

// Builds a face from back to front: clothes, back hair, skin, top hair or headgear, cheeks, eyes,
// mouth. The positions are fixed numbers around x = 48 and don't follow kFaceSize, so changing
// that constant means laying the face out again.
Canvas face(const HeroLook& look, Expression e) {
  Canvas c(kFaceSize, kFaceSize);
  const float cx = 48, cy = 46;
  // Shoulders and clothes.
  c.fillEllipse(cx, 100, 40, 26, look.cloth);
  c.fillRect(38, 74, 20, 6, look.trim);
  // Hair behind the head.
  if (look.hairStyle == 0) c.fillEllipse(cx, cy + 8, 30, 36, shade(look.hair, 0.85f));
  c.fillEllipse(cx, cy + 2, 24, 28, look.skin);
  // The neck bridges the head and the collar. It is painted after the trim, so it overlaps the
  // collar's upper rows, 74 and 75.
  c.fillRect(42, 66, 12, 10, look.skin);
  // Hair or headgear on top.
  switch (look.hairStyle) {
    case 0:
    // Styles 0 and 1 share the fringe and the two side locks. What sets them apart is the larger,
    // darker ellipse that style 0 has already put behind the head.
    case 1:
      c.fillEllipse(cx, cy - 19, 26, 12, look.hair);
      c.fillPolygon({{22.f, 40.f}, {30.f, 22.f}, {28.f, 46.f}}, look.hair);
      c.fillPolygon({{74.f, 40.f}, {66.f, 22.f}, {68.f, 46.f}}, look.hair);
      break;
    case 2:  // hood and pointed hat
      // The hat takes the trim colour, with a darker brim over its lower edge. The strip of hair
      // goes on last so that it shows beneath the brim.
      c.fillPolygon({{20.f, 34.f}, {48.f, 0.f}, {76.f, 34.f}}, look.trim);
      c.fillEllipse(cx, 34, 32, 6, shade(look.trim, 0.8f));
      c.fillEllipse(cx, cy - 8, 24, 6, look.hair);
      break;
    case 3:  // helmet
      c.fillEllipse(cx, cy - 10, 28, 22, rgb(170, 180, 195));
      c.fillRect(20, 34, 56, 6, rgb(130, 140, 155));
      c.fillRect(46, 10, 4, 26, rgb(230, 200, 80));
      break;
  }
  // The cheeks come after the headgear and before the eyes.
  c.fillEllipse(cx - 15, cy + 12, 4, 2.5f, rgb(255, 150, 150, 120));
  c.fillEllipse(cx + 15, cy + 12, 4, 2.5f, rgb(255, 150, 150, 120));
  // With a spread of 10 the eyes are centred at x = 38 and x = 58, on row 48.
  eyesFor(c, look, e, cx, cy + 2, 10, 1.0f);
  // Mouth.
  switch (e) {
    case Expression::Normal:
      c.line(44, 62, 52, 62, shade(look.skin, 0.55f));
      break;
    case Expression::Smile:
      // The ellipse spans rows 57.5 to 64.5. The skin-coloured block then hides rows 57 to 60,
      // leaving only the lower part as an open grin. In the reverse order the mouth would stay a
      // full oval.
      c.fillEllipse(cx, 61, 6, 3.5f, rgb(190, 60, 70));
      c.fillRect(42, 57, 13, 4, look.skin);
      break;
    case Expression::Anger:
      // A dark open mouth with a white line along its top row for the teeth.
      c.fillRect(43, 60, 10, 4, rgb(120, 30, 40));
      c.line(43, 60, 52, 60, kWhite);
      break;
    case Expression::Sorrow:
      // The two strokes meet at (48, 62) and end two rows lower, which turns the corners of the
      // mouth down.
      c.line(44, 64, 48, 62, shade(look.skin, 0.5f));
      c.line(48, 62, 52, 64, shade(look.skin, 0.5f));
      break;
  }
  c.outline(kInk);
  return c;
}

// Reuses the small face, enlarged three times, on a body drawn at full size, so a change to face
// shows up here too. The body's positions are fixed numbers around x = 160, while the face is
// centred from the constants.
Canvas portrait(const HeroLook& look, Expression e) {
  constexpr int kStep = 3, kLeft = (kPortraitW - kFaceSize * kStep) / 2, kTop = 56;
  Canvas c(kPortraitW, kPortraitH);
  // The chest and arms, wider than the face's shoulders, reaching the bottom edge.
  c.fillEllipse(160, 470, 150, 170, look.cloth);
  c.fillEllipse(160, 470, 150, 170, rgb(0, 0, 0, 40));
  // Smaller than the ellipses below it, 132 by 160 against 150 by 170, so they stay visible as a
  // rim around the chest.
  c.fillEllipse(160, 455, 132, 160, look.cloth);
  c.fillRect(148, 350, 24, 162, look.trim);
  for (int y = 380; y < kPortraitH; y += 40) c.fillCircle(160, static_cast<float>(y), 5, shade(look.trim, 0.6f));
  // The outline has to come before the face is pasted. The face brings its own ink, which the
  // enlargement turns into a line three pixels thick, and a later call would add a thin one around
  // it.
  c.outline(kInk);
  const Canvas small = face(look, e);
  for (int y = 0; y < kFaceSize; ++y)
    for (int x = 0; x < kFaceSize; ++x) {
      const Rgba p = small.at(x, y);
      // Skipping empty pixels lets the chest show around the head instead of being overwritten by
      // the square of the face picture.
      if (p.a == 0) continue;
      // Each source pixel becomes a 3 x 3 block with hard edges. Pixel (10, 20) lands at x = kLeft
      // + 30 and y = 56 + 60 = 116.
      c.fillRect(kLeft + x * kStep, kTop + y * kStep, kStep, kStep, p);
    }
  return c;
}

// Draws a walking sheet of three frames across and four directions down. Each cell is painted and
// outlined on its own small canvas and then copied in, so ink from one pose can't run into the
// next. The same look drives the face pictures, which keeps a hero recognisable in both.
Canvas characterSheet(const HeroLook& look) {
  Canvas sheet(kCharCell * 3, kCharCell * 4);
  for (int dir = 0; dir < 4; ++dir)
    for (int frame = 0; frame < 3; ++frame) {
      Canvas c(kCharCell, kCharCell);
      const float cx = 24;
      // The sign of step says which leg is lifted, and its size how far limbs move. With 0 every
      // offset below vanishes, which gives the standing pose.
      const int step = frame == 0 ? -2 : frame == 2 ? 2 : 0;  // frame 1 stands, 0 and 2 stride
      // Legs and feet.
      c.fillRect(17 + (dir == 1 || dir == 2 ? step : 0), 38 + (step < 0 ? -1 : 0), 5, 8, shade(look.cloth, 0.55f));
      c.fillRect(26 - (dir == 1 || dir == 2 ? step : 0), 38 + (step > 0 ? -1 : 0), 5, 8, shade(look.cloth, 0.55f));
      // From the front or back a stride shows only as height, so the lifted leg is drawn again one
      // pixel higher than above. Its foot ends on row 44, against row 45 for the other.
      if (dir == 0 || dir == 3) {
        c.fillRect(17, 38 + (step < 0 ? -2 : 0), 5, 8, shade(look.cloth, 0.55f));
        c.fillRect(26, 38 + (step > 0 ? -2 : 0), 5, 8, shade(look.cloth, 0.55f));
      }
      // Body.
      c.fillPolygon({{14.f, 40.f}, {17.f, 25.f}, {31.f, 25.f}, {34.f, 40.f}}, look.cloth);
      c.fillRect(15, 34, 18, 2, look.trim);
      // Arms swing against the stride.
      c.fillRect(11, 27 - step, 4, 10, shade(look.cloth, 0.8f));
      c.fillRect(33, 27 + step, 4, 10, shade(look.cloth, 0.8f));
      // Head.
      if (look.hairStyle == 0) c.fillEllipse(cx, 18, 12, 14, shade(look.hair, 0.85f));
      // The head is the same skin ellipse in all directions. Hair, headgear and eyes are what tell
      // front, side and back apart.
      c.fillEllipse(cx, 16, 10, 10, look.skin);
      bool back = dir == 3;
      switch (look.hairStyle) {
        case 2:
          // The tip lies at y = -2, above the cell, so this needs fillPolygon to accept points
          // outside the canvas.
          c.fillPolygon({{11.f, 12.f}, {24.f, -2.f}, {37.f, 12.f}}, look.trim);
          c.fillEllipse(cx, 12, 14, 3, shade(look.trim, 0.8f));
          // Seen from behind, an extra ellipse covers the skin; the other styles do the same with
          // the helmet's or the hair's colour.
          if (back) c.fillEllipse(cx, 16, 10, 8, look.trim);
          break;
        case 3:
          c.fillEllipse(cx, 12, 11, 9, rgb(170, 180, 195));
          if (back) c.fillEllipse(cx, 17, 10, 8, rgb(150, 160, 175));
          break;
        default:
          // Handles styles 0 and 1, and also any number without a case of its own, so an unknown
          // style still gets hair.
          c.fillEllipse(cx, 10, 11, 7, look.hair);
          if (back) c.fillEllipse(cx, 16, 10, 9, look.hair);
          break;
      }
      // The back view gets no eyes, as the face is already covered.
      if (!back) {
        if (dir == 0) {  // facing the viewer
          c.fillRect(19, 16, 2, 3, kInk);
          c.fillRect(27, 16, 2, 3, kInk);
        } else {  // side view: one eye toward the walking side
          // The head's centre is x = 24, so the eye sits left of it when walking left and right of
          // it when walking right.
          int ex = dir == 1 ? 17 : 29;
          c.fillRect(ex, 16, 2, 3, kInk);
          // Hair on the far side from the eye, the back of the head in a side view. Styles 2 and 3
          // skip it because they wear a hat or helmet.
          if (look.hairStyle < 2) c.fillEllipse(dir == 1 ? 30 : 18, 14, 5, 6, look.hair);
        }
      }
      c.outline(kInk);
      // dir draws facing down, left, right, up; the sheet's rows are the map's direction
      // numbers: 0 up, 1 down, 2 left, 3 right.
      constexpr int kRowOf[4] = {1, 2, 3, 0};
      // The drawing order and the row order differ, so the row is looked up: dir 3, the back view,
      // goes to row 0. The frame number is used as the column directly.
      sheet.blit(c, frame * kCharCell, kRowOf[dir] * kCharCell);
    }
  return sheet;
}

// Each kind has a canvas size of its own, so a caller should take the size from the result and not
// assume one. Every case paints its parts back to front and ends with the outline, which therefore
// follows the finished silhouette.
Canvas monster(MonsterKind kind) {
  switch (kind) {
    case MonsterKind::Jelly: {
      Canvas c(96, 80);
      // Two overlapping ellipses of one colour form the body, a wide base and a narrower top.
      c.fillEllipse(48, 52, 40, 26, rgb(90, 190, 80));
      c.fillEllipse(48, 40, 28, 26, rgb(90, 190, 80));
      c.fillEllipse(38, 34, 8, 6, rgb(190, 250, 170));
      c.fillEllipse(38, 48, 5, 7, kInk);
      c.fillEllipse(58, 48, 5, 7, kInk);
      c.fillRect(37, 45, 2, 2, kWhite);
      c.fillRect(57, 45, 2, 2, kWhite);
      c.outline(kInk);
      return c;
    }
    case MonsterKind::Bat: {
      Canvas c(128, 80);
      // Both wings come from one list of points mirrored about x = 64; the tips reach 64 - 58 = 6
      // and 64 + 58 = 122. They go first so that the body covers their roots.
      for (int side = -1; side <= 1; side += 2) {
        c.fillPolygon({{64.f, 34.f},
                       {64.f + side * 58.f, 12.f},
                       {64.f + side * 50.f, 44.f},
                       {64.f + side * 36.f, 38.f},
                       {64.f + side * 26.f, 52.f},
                       {64.f + side * 14.f, 44.f}},
                      rgb(100, 60, 140));
      }
      c.fillEllipse(64, 42, 14, 16, rgb(80, 45, 110));
      c.fillPolygon({{54.f, 30.f}, {56.f, 16.f}, {62.f, 28.f}}, rgb(80, 45, 110));
      c.fillPolygon({{74.f, 30.f}, {72.f, 16.f}, {66.f, 28.f}}, rgb(80, 45, 110));
      c.fillRect(57, 38, 4, 3, rgb(255, 220, 60));
      c.fillRect(67, 38, 4, 3, rgb(255, 220, 60));
      c.fillRect(60, 50, 2, 4, kWhite);
      c.fillRect(66, 50, 2, 4, kWhite);
      c.outline(kInk);
      return c;
    }
    case MonsterKind::Goblin: {
      Canvas c(96, 112);
      const Rgba skin = rgb(120, 170, 80);
      c.fillRect(34, 84, 10, 24, rgb(90, 60, 40));
      c.fillRect(52, 84, 10, 24, rgb(90, 60, 40));
      c.fillPolygon({{28.f, 90.f}, {34.f, 54.f}, {62.f, 54.f}, {68.f, 90.f}}, rgb(140, 90, 50));
      // The head and ears use the same skin colour, so the ears join the head without a visible
      // edge.
      c.fillEllipse(48, 38, 20, 18, skin);
      c.fillPolygon({{28.f, 34.f}, {10.f, 22.f}, {30.f, 44.f}}, skin);
      c.fillPolygon({{68.f, 34.f}, {86.f, 22.f}, {66.f, 44.f}}, skin);
      c.fillRect(39, 34, 5, 4, rgb(255, 60, 40));
      c.fillRect(53, 34, 5, 4, rgb(255, 60, 40));
      c.line(40, 47, 56, 47, kInk);
      c.fillRect(43, 47, 2, 3, kWhite);
      c.fillRect(52, 47, 2, 3, kWhite);
      c.fillRect(70, 56, 6, 20, skin);
      c.fillEllipse(80, 44, 8, 16, rgb(130, 90, 50));  // club
      c.fillRect(20, 56, 6, 20, skin);
      c.outline(kInk);
      return c;
    }
    case MonsterKind::Wolf: {
      Canvas c(128, 96);
      const Rgba fur = rgb(140, 145, 160);
      c.fillEllipse(60, 56, 38, 20, fur);
      // The legs are a darker shade of the fur so that they stand out from the body they overlap.
      for (int x : {30, 44, 74, 88}) c.fillRect(x, 62, 8, 28, shade(fur, 0.8f));
      c.fillPolygon({{22.f, 50.f}, {2.f, 30.f}, {10.f, 56.f}}, fur);  // tail
      c.fillEllipse(100, 40, 18, 15, fur);
      c.fillPolygon({{108.f, 40.f}, {126.f, 48.f}, {106.f, 54.f}}, fur);
      c.fillPolygon({{92.f, 30.f}, {94.f, 14.f}, {102.f, 28.f}}, fur);
      c.fillRect(104, 36, 4, 3, rgb(255, 200, 40));
      c.fillRect(122, 46, 3, 3, kInk);
      // The pale belly is painted after the legs and hides the tops of the two inner ones.
      c.fillEllipse(60, 64, 26, 8, rgb(200, 205, 215));
      c.outline(kInk);
      return c;
    }
    case MonsterKind::Mushroom: {
      Canvas c(96, 96);
      c.fillRect(34, 50, 28, 38, rgb(240, 230, 200));
      c.fillEllipse(48, 44, 42, 26, rgb(210, 50, 50));
      c.fillRect(6, 44, 84, 14, rgb(0, 0, 0, 0));
      c.fillEllipse(48, 48, 40, 8, rgb(170, 40, 40));
      // Each tuple holds the centre and radius of one spot on the cap.
      for (auto [x, y, r] : {std::tuple{30.f, 32.f, 5.f}, std::tuple{52.f, 24.f, 6.f}, std::tuple{70.f, 36.f, 4.f},
                             std::tuple{44.f, 40.f, 3.f}})
        c.fillCircle(x, y, r, kWhite);
      c.fillRect(40, 62, 4, 6, kInk);
      c.fillRect(52, 62, 4, 6, kInk);
      c.line(43, 74, 53, 74, kInk);
      c.outline(kInk);
      return c;
    }
    case MonsterKind::Skeleton: {
      Canvas c(96, 128);
      const Rgba bone = rgb(235, 230, 210);
      c.fillEllipse(48, 26, 18, 18, bone);
      c.fillRect(38, 38, 20, 8, bone);
      c.fillEllipse(41, 26, 5, 6, kInk);
      c.fillEllipse(55, 26, 5, 6, kInk);
      c.fillRect(47, 32, 2, 4, kInk);
      c.fillRect(46, 48, 4, 40, bone);
      // Starting at 54 in steps of 7 gives three ribs, at 54, 61 and 68, since 75 is past the
      // limit. Each is 28 pixels wide and centred on the spine.
      for (int y = 54; y <= 74; y += 7) c.fillRect(34, y, 28, 3, bone);
      c.fillRect(36, 86, 24, 6, bone);
      c.fillRect(38, 92, 4, 32, bone);
      c.fillRect(54, 92, 4, 32, bone);
      c.line(30, 54, 18, 80, bone);
      c.line(31, 54, 19, 80, bone);
      c.line(66, 54, 78, 76, bone);
      c.line(65, 54, 77, 76, bone);
      // The sword is two parallel lines a pixel apart, the second darker, which gives the blade a
      // shaded edge.
      c.line(80, 80, 92, 20, rgb(190, 195, 210));  // sword
      c.line(81, 80, 93, 20, rgb(150, 155, 170));
      c.outline(kInk);
      return c;
    }
    case MonsterKind::Golem: {
      Canvas c(144, 160);
      const Rgba stone = rgb(130, 125, 115);
      c.fillRect(40, 110, 24, 46, shade(stone, 0.8f));
      c.fillRect(80, 110, 24, 46, shade(stone, 0.8f));
      c.fillRect(30, 50, 84, 66, stone);
      c.fillRect(50, 16, 44, 38, shade(stone, 1.1f));
      c.fillRect(6, 54, 24, 60, shade(stone, 0.9f));
      c.fillRect(114, 54, 24, 60, shade(stone, 0.9f));
      c.fillRect(60, 30, 8, 6, rgb(120, 230, 255));
      c.fillRect(76, 30, 8, 6, rgb(120, 230, 255));
      for (int i = 0; i < 40; ++i) {
        // One hash supplies both coordinates, the second from shifted bits so that the two don't
        // move together. The remainders keep the marks on the torso: x runs from 32 to 109, and
        // with a width of 4 ends by 112, inside the torso's last column, 113.
        std::uint32_t h = hash2(i, 7, 99);
        c.fillRect(32 + static_cast<int>(h % 78), 52 + static_cast<int>((h >> 8) % 60), 4, 2, shade(stone, 0.7f));
      }
      // The glowing core comes after the marks so that none of them crosses it.
      c.fillCircle(72, 80, 9, rgb(120, 230, 255, 200));
      c.outline(kInk);
      return c;
    }
    case MonsterKind::Wyvern: {
      Canvas c(224, 192);
      const Rgba scale = rgb(190, 60, 40);
      // The wings are painted first, so the body and neck cover the places where they join.
      c.fillPolygon({{100.f, 80.f}, {10.f, 10.f}, {30.f, 70.f}, {8.f, 90.f}, {60.f, 100.f}, {90.f, 120.f}},
                    rgb(150, 40, 40));  // wing
      c.fillPolygon({{130.f, 80.f}, {214.f, 6.f}, {196.f, 66.f}, {218.f, 84.f}, {170.f, 100.f}, {140.f, 120.f}},
                    rgb(150, 40, 40));
      c.fillEllipse(112, 116, 40, 34, scale);
      c.fillEllipse(112, 126, 26, 22, rgb(240, 190, 110));                                               // belly
      c.fillPolygon({{80.f, 130.f}, {30.f, 170.f}, {8.f, 186.f}, {40.f, 176.f}, {88.f, 146.f}}, scale);  // tail
      c.fillRect(86, 140, 14, 40, shade(scale, 0.8f));
      c.fillRect(124, 140, 14, 40, shade(scale, 0.8f));
      c.fillPolygon({{100.f, 90.f}, {104.f, 50.f}, {122.f, 50.f}, {126.f, 90.f}}, scale);  // neck
      c.fillEllipse(116, 44, 20, 16, scale);
      // The snout ends at (160, 50), the point where the flame further down begins.
      c.fillPolygon({{126.f, 40.f}, {160.f, 50.f}, {128.f, 58.f}}, scale);
      c.fillPolygon({{104.f, 32.f}, {94.f, 10.f}, {112.f, 30.f}}, rgb(240, 220, 160));
      c.fillPolygon({{118.f, 30.f}, {120.f, 8.f}, {126.f, 32.f}}, rgb(240, 220, 160));
      c.fillRect(122, 40, 6, 4, rgb(255, 230, 60));
      c.fillPolygon({{160.f, 50.f}, {176.f, 46.f}, {170.f, 56.f}}, rgb(255, 160, 40));  // a breath of flame
      c.outline(kInk);
      return c;
    }
  }
  // Reached only for a value that matches no case; the caller still gets a valid one-pixel
  // picture.
  return Canvas(1, 1);
}

// All backdrops are 480 x 270 with fixed positions. They are painted from the sky forward, and
// each nearer layer hides the lower part of the one behind it.
Canvas background(Backdrop kind) {
  const int w = 480, h = 270;
  Canvas c(w, h);
  switch (kind) {
    case Backdrop::Meadow:
      c.verticalGradient(0, 0, w, 150, rgb(110, 170, 240), rgb(200, 230, 250));
      // Five clouds, 95 pixels apart from x = 60 to x = 440, alternating between rows 60 and 78 so
      // that they don't form a line.
      for (int i = 0; i < 5; ++i) c.fillEllipse(60.f + i * 95, 60.f + (i % 2) * 18, 38, 12, rgb(255, 255, 255, 220));
      c.fillEllipse(120, 160, 200, 50, rgb(90, 150, 90));
      c.fillEllipse(380, 165, 180, 45, rgb(80, 140, 85));
      // The ground starts at row 150 and covers the lower part of both hills, leaving only their
      // crowns above the horizon. It must come after them.
      c.verticalGradient(0, 150, w, h - 150, rgb(110, 180, 80), rgb(70, 130, 50));
      for (int i = 0; i < 300; ++i) {
        // The blades of grass start between rows 155 and 264 and are 3 high, so they stay below
        // the horizon and inside the picture.
        std::uint32_t r = hash2(i, 1, 7);
        c.fillRect(static_cast<int>(r % w), 155 + static_cast<int>((r >> 10) % (h - 160)), 1, 3, rgb(60, 120, 40));
      }
      break;
    case Backdrop::Cave:
      c.verticalGradient(0, 0, w, h, rgb(40, 36, 50), rgb(20, 18, 26));
      for (int i = 0; i < 14; ++i) {
        // The rock teeth are 34 pixels apart, from x = 20 to x = 462. Their lengths cycle through
        // 30, 44 and 58 so that the row looks uneven.
        float x = 20.f + i * 34;
        c.fillPolygon({{x, 0.f}, {x + 16, 0.f}, {x + 8, 30.f + (i % 3) * 14}}, rgb(60, 54, 72));
      }
      c.verticalGradient(0, 180, w, 90, rgb(70, 62, 80), rgb(40, 36, 48));
      for (auto [x, y] : {std::pair{90.f, 120.f}, {360.f, 100.f}, {250.f, 140.f}}) {
        c.fillEllipse(x, y, 12, 26, rgb(90, 200, 230, 160));
        c.fillEllipse(x, y, 5, 14, rgb(200, 250, 255, 220));
      }
      break;
    case Backdrop::Ruins:
      c.verticalGradient(0, 0, w, 170, rgb(90, 60, 110), rgb(240, 150, 100));
      c.fillCircle(370, 120, 34, rgb(255, 210, 130));
      for (int i = 0; i < 6; ++i) {
        // The tops vary without a hash: (i * 37) % 50 gives 0, 37, 24, 11, 48 and 35, so the
        // columns start at rows 70 to 118. The height is 170 - top, which stands every column on
        // the same ground line.
        int x = 30 + i * 80, top = 70 + (i * 37) % 50;
        c.fillRect(x, top, 28, 170 - top, rgb(120, 100, 110));
        // The capital sticks out 4 pixels on each side: 36 wide over a column of 28.
        c.fillRect(x - 4, top, 36, 8, rgb(140, 120, 130));
      }
      c.verticalGradient(0, 170, w, 100, rgb(150, 120, 100), rgb(100, 80, 70));
      break;
    case Backdrop::TitleSky:
      c.verticalGradient(0, 0, w, h, rgb(20, 24, 70), rgb(200, 110, 80));
      for (int i = 0; i < 90; ++i) {
        // The stars lie on rows 0 to 149, and alpha 255 - y dims them towards the horizon, from
        // 255 at the top to 106 at the lowest. Those that fall behind the ridges are painted over
        // next.
        std::uint32_t r = hash2(i, 3, 11);
        int y = static_cast<int>((r >> 9) % 150);
        c.put(static_cast<int>(r % w), y, rgb(255, 255, 230, static_cast<std::uint8_t>(255 - y)));
      }
      c.fillPolygon({{0.f, 270.f},
                     {0.f, 190.f},
                     {70.f, 150.f},
                     {140.f, 185.f},
                     {230.f, 130.f},
                     {320.f, 180.f},
                     {400.f, 145.f},
                     {480.f, 175.f},
                     {480.f, 270.f}},
                    rgb(40, 30, 60));
      // The nearer ridge is lower and darker than the one just drawn, which gives the valley its
      // depth.
      c.fillPolygon(
          {{0.f, 270.f}, {0.f, 225.f}, {120.f, 205.f}, {250.f, 230.f}, {380.f, 200.f}, {480.f, 220.f}, {480.f, 270.f}},
          rgb(24, 18, 36));
      // Four lanterns glowing in the valley.
      for (auto [x, y] : {std::pair{90.f, 232.f}, {200.f, 240.f}, {300.f, 226.f}, {410.f, 236.f}}) {
        // A wide, faint disc makes the glow, and the small bright disc on top is the lantern.
        c.fillCircle(x, y, 9, rgb(255, 180, 80, 80));
        c.fillCircle(x, y, 3, rgb(255, 230, 150));
      }
      break;
  }
  return c;
}

// A strip of frames in which t drives growth. The positions are written for a 64-pixel cell, with
// its centre at 32.
Canvas effectSheet(EffectArt kind) {
  Canvas c(kEffectCell * kEffectCells, kEffectCell);
  for (int f = 0; f < kEffectCells; ++f) {
    const float ox = f * kEffectCell + 32.f, oy = 32.f;
    // Counting from f + 1 keeps the first frame from being empty and makes t exactly 1 in the
    // last.
    const float t = (f + 1) / static_cast<float>(kEffectCells);
    switch (kind) {
      case EffectArt::Slash:
        // Five parallel diagonals, one pixel apart, with the white one in the middle. At t = 1
        // they reach 28 pixels from the centre, so the ends stay between 4 and 60 across the cell.
        for (int i = -2; i <= 2; ++i) {
          int len = static_cast<int>(28 * t);
          c.line(static_cast<int>(ox - len), static_cast<int>(oy - len + i), static_cast<int>(ox + len),
                 static_cast<int>(oy + len + i), i == 0 ? kWhite : rgb(200, 220, 255, 200));
        }
        break;
      case EffectArt::Fire:
        // The layers go from the large red one to the small pale one; each would hide the next if
        // the order were reversed.
        c.fillEllipse(ox, oy + 6, 10 + 14 * t, 10 + 12 * t, rgb(230, 60, 20, 220));
        c.fillEllipse(ox, oy + 2, 6 + 10 * t, 8 + 14 * t, rgb(255, 160, 40, 230));
        c.fillEllipse(ox, oy + 6, 3 + 5 * t, 4 + 6 * t, rgb(255, 240, 160));
        break;
      case EffectArt::Ice:
        for (int a = 0; a < 6; ++a) {
          // Adding t to the angle turns the six spikes a little further in each frame while r
          // lengthens them. Each spike is a kite: centre, two shoulders 0.15 radians either side,
          // and a tip 1.2 times as far out.
          float ang = a * kPi / 3 + t;
          float r = 8 + 20 * t;
          c.fillPolygon({{ox, oy},
                         {ox + r * std::cos(ang - 0.15f), oy + r * std::sin(ang - 0.15f)},
                         {ox + r * 1.2f * std::cos(ang), oy + r * 1.2f * std::sin(ang)},
                         {ox + r * std::cos(ang + 0.15f), oy + r * std::sin(ang + 0.15f)}},
                        rgb(160, 225, 255, 220));
        }
        c.fillCircle(ox, oy, 4, kWhite);
        break;
      case EffectArt::Heal:
        for (int i = 0; i < 7; ++i) {
          // The frame number goes into the hash, so the seven crosses are scattered anew in each
          // frame, while t * 40 raises the whole group.
          std::uint32_t r = hash2(i, f, 5);
          float x = ox - 24 + static_cast<float>(r % 48), y = oy + 24 - t * 40 - static_cast<float>((r >> 8) % 12);
          // An upright and a crossbar, each 9 long and 3 thick, both centred on (x, y).
          c.fillRect(static_cast<int>(x) - 1, static_cast<int>(y) - 4, 3, 9, rgb(140, 255, 170, 230));
          c.fillRect(static_cast<int>(x) - 4, static_cast<int>(y) - 1, 9, 3, rgb(140, 255, 170, 230));
        }
        c.ring(ox, oy, 10 + 18 * t, 2, rgb(200, 255, 220, 180));
        break;
      case EffectArt::Claw:
        for (int i = 0; i < 3; ++i) {
          // The three scratches are 12 pixels apart and lean to the left going down. The second,
          // paler line runs one pixel to the right of each.
          int x = static_cast<int>(ox) - 14 + i * 12;
          int len = static_cast<int>(26 * t);
          c.line(x + 8, static_cast<int>(oy) - len, x - 4, static_cast<int>(oy) + len, rgb(255, 80, 80));
          c.line(x + 9, static_cast<int>(oy) - len, x - 3, static_cast<int>(oy) + len, rgb(255, 200, 200));
        }
        break;
      case EffectArt::Thunder: {
        float x = ox;
        for (int y = 0; y < static_cast<int>(64 * t); y += 8) {
          // The sideways shift lies between -8 and 8. The remainder is cast to int before 8 is
          // taken away, as an unsigned subtraction would wrap to a huge number.
          float nx = ox + static_cast<float>(static_cast<int>(hash2(y, f, 3) % 17) - 8);
          c.line(static_cast<int>(x), y, static_cast<int>(nx), y + 8, rgb(255, 250, 170));
          c.line(static_cast<int>(x) + 1, y, static_cast<int>(nx) + 1, y + 8, rgb(255, 220, 60));
          // The next segment starts where this one ended, which keeps the bolt unbroken. At t = 1
          // it has eight segments of 8 rows and spans the cell.
          x = nx;
        }
        break;
      }
    }
  }
  return c;
}

Canvas terrainChip(Terrain kind) {
  // Frame 0 is the top face, frames 1 and 2 the sides of depth 1 and of depth 2 and more.
  const bool single = kind == Terrain::Wave;  // a wave chip only needs its first frame
  // The frames are stacked downwards, so a wave chip is one chip high and the others three.
  Canvas c(kChipSize, kChipSize * (single ? 1 : 3));
  struct Palette {
    Rgba top, speck, side;
  };
  // The lambda is called on the spot so that p can be const. A value without a case falls back to
  // an empty Palette.
  const Palette p = [kind] {
    switch (kind) {
      case Terrain::Grass:
        return Palette{rgb(96, 168, 72), rgb(132, 200, 92), rgb(120, 84, 56)};
      case Terrain::Dirt:
        return Palette{rgb(150, 110, 70), rgb(176, 136, 92), rgb(120, 86, 56)};
      case Terrain::Stone:
        return Palette{rgb(150, 150, 160), rgb(120, 120, 132), rgb(110, 110, 122)};
      case Terrain::Sand:
        return Palette{rgb(226, 204, 140), rgb(240, 224, 170), rgb(190, 164, 110)};
      case Terrain::Brick:
        return Palette{rgb(170, 80, 60), rgb(190, 100, 76), rgb(140, 64, 50)};
      case Terrain::Rock:
        return Palette{rgb(110, 104, 100), rgb(140, 134, 128), rgb(84, 78, 76)};
      case Terrain::Shallow:
        return Palette{rgb(90, 170, 210, 200), rgb(170, 220, 245, 200), rgb(60, 130, 180, 200)};
      case Terrain::Sea:
        return Palette{rgb(40, 90, 170, 230), rgb(110, 160, 220, 230), rgb(30, 70, 140, 230)};
      case Terrain::Wave:
        return Palette{rgb(240, 248, 255, 160), rgb(255, 255, 255, 220), rgb(240, 248, 255, 160)};
    }
    return Palette{};
  }();
  const bool liquid = kind == Terrain::Shallow || kind == Terrain::Sea || kind == Terrain::Wave;
  c.fillRect(0, 0, kChipSize, kChipSize, kind == Terrain::Wave ? rgb(0, 0, 0, 0) : p.top);
  if (kind == Terrain::Wave) {
    for (int x = 0; x < kChipSize; ++x) {
      // The sine repeats every 24 pixels, so the line meets itself at the seam between
      // neighbouring chips whenever the chip's width is a multiple of 24. It swings between rows
      // 18 and 30.
      const int y = 24 + static_cast<int>(6 * std::sin(x * 3.14159f / 12));
      c.fillRect(x, y, 1, 4, p.speck);
    }
    return c;
  }
  for (int i = 0; i < 40; ++i) {
    // The terrain's number is part of the hash, so each kind has its own pattern of specks.
    // Liquids stretch the specks to 6 pixels, which reads as ripples instead of grit.
    std::uint32_t h = hash2(i, static_cast<int>(kind), 17);
    c.fillRect(static_cast<int>(h % 46), static_cast<int>((h >> 8) % 46), liquid ? 6 : 2, 1, p.speck);
  }
  if (kind == Terrain::Stone || kind == Terrain::Brick) {
    // Courses of blocks: the brick chip is a square-shaped chip, its edges stay square.
    const int course = kind == Terrain::Brick ? 12 : 16;
    for (int y = 0; y < kChipSize; y += course) c.line(0, y, kChipSize - 1, y, shade(p.top, 0.7f));
    // Every second course shifts its joints by one course height, which makes a running bond. For
    // brick, with a course of 12, the joints fall at x = 0, 24 and so on in the first row and at
    // 12, 36 in the next: blocks of 24 by 12.
    for (int y = 0; y < kChipSize; y += course)
      for (int x = (y / course) % 2 * course; x < kChipSize; x += 2 * course)
        c.line(x, y, x, y + course - 1, shade(p.top, 0.7f));
  }
  if (kind == Terrain::Rock)
    for (int i = 0; i < 6; ++i) {
      // One hash gives all four coordinates of a crack, taken eight bits further up each time.
      std::uint32_t h = hash2(i, 5, 91);
      c.line(static_cast<int>(h % 48), static_cast<int>((h >> 8) % 48), static_cast<int>((h >> 16) % 48),
             static_cast<int>((h >> 24) % 48), shade(p.top, 0.6f));
    }
  // The side frames come after the top face and fill their own areas completely. Only the first
  // has the strip of turf, so in a deeper stack the grass appears just once, at the top.
  for (int f = 1; f < 3; ++f) {
    const int oy = f * kChipSize;
    c.fillRect(0, oy, kChipSize, kChipSize, p.side);
    if (kind == Terrain::Grass && f == 1) c.fillRect(0, oy, kChipSize, 8, p.top);  // the turf's edge
    for (int i = 0; i < 30; ++i) {
      // f is in the hash, so the two side frames don't show the same marks.
      std::uint32_t h = hash2(i, f, 23 + static_cast<int>(kind));
      c.fillRect(static_cast<int>(h % 44), oy + static_cast<int>((h >> 8) % 44), 4, 2, shade(p.side, 0.8f));
    }
  }
  return c;
}

// The two variants return different frame counts, two for a slope and three for steps, so the
// height of the result depends on the argument.
Canvas stairChip(bool slope) {
  const Rgba tread = rgb(176, 164, 150), riser = rgb(130, 120, 110), edge = rgb(90, 82, 76);
  if (slope) {
    // Frame 0 the sloping surface (worn lines across it), frame 1 the side and back faces.
    Canvas c(kChipSize, kChipSize * 2);
    c.fillRect(0, 0, kChipSize, kChipSize, rgb(150, 126, 92));
    for (int y = 4; y < kChipSize; y += 8) c.line(0, y, kChipSize - 1, y, rgb(126, 104, 74));
    c.fillRect(0, kChipSize, kChipSize, kChipSize, rgb(120, 86, 56));
    for (int i = 0; i < 30; ++i) {
      std::uint32_t h = hash2(i, 2, 77);
      c.fillRect(static_cast<int>(h % 44), kChipSize + static_cast<int>((h >> 8) % 44), 4, 2, rgb(100, 70, 46));
    }
    return c;
  }
  // Frame 0 the treads, frame 1 the risers, frame 2 the side profile of the three steps.
  Canvas c(kChipSize, kChipSize * 3);
  c.fillRect(0, 0, kChipSize, kChipSize, tread);
  // The tread edges and the riser bands use the same 16-pixel spacing, so the three steps agree
  // between the frames.
  for (int y : {0, 16, 32}) c.line(0, y, kChipSize - 1, y, edge);
  c.fillRect(0, kChipSize, kChipSize, kChipSize, riser);
  for (int y : {0, 16, 32}) c.fillRect(0, kChipSize + y, kChipSize, 3, shade(riser, 0.8f));
  c.fillRect(0, 2 * kChipSize, kChipSize, kChipSize, rgb(0, 0, 0, 0));
  // The bands share the right edge and get narrower going down the image: on a 48-pixel chip they
  // are 48, 32 and 16 wide. The lines that follow trace the top edge of each.
  for (int s = 0; s < 3; ++s) c.fillRect(s * 16, 2 * kChipSize + s * 16, kChipSize - s * 16, 16, riser);
  for (int s = 0; s < 3; ++s) c.line(s * 16, 2 * kChipSize + s * 16, kChipSize - 1, 2 * kChipSize + s * 16, edge);
  return c;
}

// The textures differ in size, so the caller has to read it from the result. A value that matches
// no case yields a single pixel.
Canvas modelTexture(ModelArt kind) {
  switch (kind) {
    case ModelArt::Waterfall: {
      Canvas c(32, 64, rgb(70, 140, 220, 200));
      for (int i = 0; i < 24; ++i) {
        // The streaks are taller than they are wide, which makes the texture read as falling
        // water.
        std::uint32_t h = hash2(i, 1, 41);
        c.fillRect(static_cast<int>(h % 30), static_cast<int>((h >> 8) % 60), 2, 6, rgb(220, 240, 255, 220));
      }
      return c;
    }
    case ModelArt::Flame: {
      // A 4 x 2 flip-book of 16-pixel cells, played left to right, then the second row.
      Canvas c(64, 32, rgb(0, 0, 0, 0));
      for (int k = 0; k < 8; ++k) {
        // Each flame stays inside its own cell, so no cell shows a piece of its neighbour.
        const float cx = static_cast<float>((k % 4) * 16 + 8), cy = static_cast<float>((k / 4) * 16 + 8);
        // (k * 3) % 4 runs 0, 3, 2, 1 and repeats, giving radii of 3.0, 5.4, 4.6 and 3.8 for a
        // flicker. The tallest half-height is 5.4 + 2 = 7.4, under the 8 pixels from the centre to
        // the cell's edge. Raising any of these numbers can break that limit.
        const float r = 3.0f + static_cast<float>((k * 3) % 4) * 0.8f;
        c.fillEllipse(cx, cy, r, r + 2, rgb(240, 120, 30));
        c.fillEllipse(cx, cy + 1, r * 0.55f, r * 0.7f, rgb(255, 230, 120));
      }
      return c;
    }
    case ModelArt::SignFace: {
      Canvas c(64, 32, rgb(196, 160, 110));
      c.strokeRect(0, 0, 64, 32, rgb(110, 80, 50));
      c.text(8, 9, "VALE", rgb(70, 44, 24), 3);
      return c;
    }
    case ModelArt::Sky: {
      Canvas c(16, 64);
      c.verticalGradient(0, 0, 16, 40, rgb(60, 110, 200), rgb(170, 210, 245));
      // Starts with the colour the upper gradient ends in, so no seam shows at row 40.
      c.verticalGradient(0, 40, 16, 24, rgb(170, 210, 245), rgb(240, 236, 220));
      return c;
    }
  }
  return Canvas(1, 1);
}

// All sprites share one 16 x 16 size with an empty background and no ink outline, which would
// weigh heavily on so small a picture.
Canvas particleSprite(ParticleArt kind) {
  Canvas c(16, 16, rgb(0, 0, 0, 0));
  switch (kind) {
    case ParticleArt::Drop:
      c.fillRect(7, 1, 2, 14, rgb(200, 220, 255, 200));
      break;
    case ParticleArt::Flake:
      c.fillCircle(8, 8, 5, rgb(255, 255, 255, 230));
      break;
    case ParticleArt::Mist:
      // Two faint discs, the inner one less transparent, give the puff a soft edge.
      c.fillCircle(8, 8, 7, rgb(230, 230, 235, 60));
      c.fillCircle(8, 8, 4, rgb(240, 240, 245, 90));
      break;
    case ParticleArt::Paper:
      c.fillRect(4, 5, 8, 6, rgb(250, 120, 160));
      break;
  }
  return c;
}

Canvas titleLogo(const std::string& text) {
  const int scale = 6;
  // The width follows the text at 4 * 6 = 24 pixels a letter plus a margin of 24. Five letters
  // make 144 by 54 pixels.
  const int w = static_cast<int>(text.size()) * 4 * scale + 24;
  Canvas c(w, 5 * scale + 24);
  // The dark copy goes first, two pixels right and down, so that it shows as a shadow behind the
  // bright one.
  c.text(14, 14, text, rgb(120, 40, 20), scale);
  c.text(12, 12, text, rgb(255, 200, 90), scale);
  c.outline(kInk);
  return c;
}

Canvas splashImage() {
  Canvas c(320, 180, rgb(0, 0, 0, 0));
  // The two glow discs are painted first and the lantern over them; the small bright disc then
  // sits in the middle of its body.
  c.fillCircle(160, 70, 40, rgb(255, 180, 80, 60));
  c.fillCircle(160, 70, 24, rgb(255, 200, 100, 120));
  c.fillRect(150, 40, 20, 8, rgb(120, 90, 60));
  c.fillRect(146, 48, 28, 44, rgb(255, 220, 140));
  c.strokeRect(146, 48, 28, 44, rgb(120, 90, 60));
  c.fillCircle(160, 70, 7, rgb(255, 250, 220));
  c.text(100, 130, "ORVEL", kWhite, 6);
  return c;
}

}  // namespace demo_game

namespace demo_game {

// Six icons in one row, where the column is the number given in the comments below. The offsets 32
// to 160 are written out and match a 32-pixel cell, so they don't follow kEquipIconCell if it
// changes.
Canvas equipIcons() {
  Canvas c(kEquipIconCell * 6, kEquipIconCell);
  const Rgba steel = rgb(190, 200, 215), dark = rgb(110, 120, 140), gold = rgb(230, 190, 70), cloth = rgb(90, 130, 200);
  // 0: accessory, a ring with a stone.
  c.ring(16, 18, 9, 3, gold);
  c.fillCircle(16, 8, 4, rgb(90, 200, 230));
  // 1: a spare accessory mark, a pendant.
  c.line(32 + 8, 4, 32 + 16, 14, gold);
  c.line(32 + 24, 4, 32 + 16, 14, gold);
  c.fillCircle(32 + 16, 20, 6, rgb(200, 80, 120));
  // 2: head, a helmet.
  c.fillEllipse(64 + 16, 18, 12, 11, steel);
  c.fillRect(64 + 4, 20, 24, 5, dark);
  c.fillRect(64 + 15, 6, 3, 14, gold);
  // 3: shield.
  c.fillPolygon({{96 + 5.f, 5.f}, {96 + 27.f, 5.f}, {96 + 27.f, 16.f}, {96 + 16.f, 29.f}, {96 + 5.f, 16.f}}, steel);
  c.fillRect(96 + 14, 7, 4, 18, gold);
  // 4: weapon, a sword.
  c.line(128 + 6, 26, 128 + 24, 8, steel);
  c.line(128 + 7, 26, 128 + 25, 8, steel);
  c.line(128 + 5, 18, 128 + 14, 27, gold);
  c.fillRect(128 + 4, 26, 4, 4, dark);
  // 5: armour, a tunic.
  c.fillPolygon({{160 + 6.f, 8.f},
                 {160 + 12.f, 4.f},
                 {160 + 20.f, 4.f},
                 {160 + 26.f, 8.f},
                 {160 + 24.f, 28.f},
                 {160 + 8.f, 28.f}},
                cloth);
  c.fillRect(160 + 8, 16, 16, 3, gold);
  // One call can serve the whole row, unlike in iconSheet: each icon keeps about 4 pixels clear on
  // both sides of its cell, so the outlines don't meet.
  c.outline(kInk);
  return c;
}

// An 8 x 4 grid in which only two cells are painted. The others are left empty on purpose of
// position: the two icons must stay at columns 6 and 7 of row 1.
Canvas systemIcons() {
  Canvas c(kSystemIconCell * 8, kSystemIconCell * 4);
  const int y = kSystemIconCell;
  // Row 1, column 6: knocked out, a grey skull.
  const int dx = 6 * kSystemIconCell;
  c.fillEllipse(dx + 16, y + 13, 10, 9, rgb(225, 225, 215));
  c.fillRect(dx + 10, y + 18, 12, 8, rgb(225, 225, 215));
  c.fillCircle(dx + 12, y + 13, 3, kInk);
  c.fillCircle(dx + 20, y + 13, 3, kInk);
  // Three short strokes divide the jaw into teeth; they share the jaw's lower rows, 23 to 26
  // within the cell.
  c.line(dx + 13, y + 23, dx + 13, y + 26, kInk);
  c.line(dx + 16, y + 23, dx + 16, y + 26, kInk);
  c.line(dx + 19, y + 23, dx + 19, y + 26, kInk);
  // Row 1, column 7: poisoned, purple bubbles.
  const int px = 7 * kSystemIconCell;
  c.fillCircle(px + 13, y + 19, 8, rgb(150, 80, 200));
  c.fillCircle(px + 22, y + 10, 5, rgb(180, 110, 230));
  c.fillCircle(px + 11, y + 16, 2, rgb(230, 200, 255));
  c.outline(kInk);
  return c;
}

}  // namespace demo_game
