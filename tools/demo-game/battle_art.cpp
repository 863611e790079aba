#include "battle_art.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace demo_game {

namespace {

constexpr Rgba kPanelInk = rgb(18, 20, 34);
constexpr Rgba kPanelEdge = rgb(150, 170, 220);

}  // namespace

Canvas battleStatusBackground() {
  Canvas c(192, 72);
  c.verticalGradient(1, 1, 190, 70, rgb(40, 52, 96, 215), rgb(16, 20, 44, 230));
  c.strokeRect(0, 0, 192, 72, kPanelInk);
  c.strokeRect(1, 1, 190, 70, kPanelEdge);
  // A faint rule under the name.
  c.fillRect(6, 21, 180, 1, rgb(150, 170, 220, 110));
  return c;
}

Canvas battleStatusHighlight() {
  Canvas c(192, 72);
  // A warm glow fading in from the edges, clear in the middle.
  for (int ring = 0; ring < 8; ++ring) {
    const auto a = static_cast<std::uint8_t>(200 - ring * 24);
    c.strokeRect(ring, ring, 192 - 2 * ring, 72 - 2 * ring, rgb(255, 230, 140, a));
  }
  c.fillRect(8, 8, 176, 56, rgb(255, 240, 180, 36));
  return c;
}

Canvas statusBarPanel() {
  Canvas c(12, 8);
  c.fillRect(0, 0, 12, 8, rgb(10, 10, 18));
  c.fillRect(1, 1, 10, 6, rgb(40, 40, 56));
  c.fillRect(1, 1, 10, 1, rgb(24, 24, 34));
  return c;
}

Canvas statusBar() {
  Canvas c(12, 8);
  c.verticalGradient(0, 0, 12, 8, rgb(255, 255, 255), rgb(170, 170, 170));
  c.fillRect(0, 1, 12, 1, rgb(255, 255, 255));
  return c;
}

Canvas battleNumbers() {
  Canvas c(kBattleDigitW, 10 * kBattleDigitH);
  for (int d = 0; d < 10; ++d) {
    // The 3 x 5 digit at scale 5 (15 x 25), centred in its cell, white so the tint shows.
    Canvas digit(kBattleDigitW, kBattleDigitH);
    digit.text((kBattleDigitW - 15) / 2, (kBattleDigitH - 25) / 2, std::to_string(d), rgb(255, 255, 255), 5);
    digit.outline(rgb(20, 16, 24));
    c.blit(digit, 0, d * kBattleDigitH);
  }
  return c;
}

Canvas battleNeedle() {
  Canvas c(32, 24);
  // A bubble's tail pointing down and to the left, toward the hero below the list.
  c.fillPolygon({{6.f, 0.f}, {26.f, 0.f}, {4.f, 22.f}}, rgb(240, 240, 250));
  c.outline(kPanelInk);
  return c;
}

namespace {

// A rounded bar of 8-pixel edges: a dark rim around a vertical gradient.
Canvas gaugeBar(Rgba top, Rgba bottom, Rgba rim) {
  Canvas c(24, 16);
  c.fillRect(1, 0, 22, 16, rim);
  c.fillRect(0, 1, 24, 14, rim);
  c.verticalGradient(2, 2, 20, 12, top, bottom);
  c.fillRect(3, 3, 18, 1, rgb(255, 255, 255, 90));
  return c;
}

// A panel of 12-pixel edges: a rim of two lines around a gradient.
Canvas panel(Rgba top, Rgba bottom, Rgba edge) {
  Canvas c(48, 48);
  c.verticalGradient(1, 1, 46, 46, top, bottom);
  c.strokeRect(0, 0, 48, 48, kPanelInk);
  c.strokeRect(1, 1, 46, 46, edge);
  c.strokeRect(3, 3, 42, 42, rgb(edge.r, edge.g, edge.b, 110));
  return c;
}

// A round badge filling the cell: a dark rim, the body colour, a lighter cap.
void badge(Canvas& c, int ox, Rgba body, Rgba light) {
  const float cx = static_cast<float>(ox) + kStatusIconCell / 2.0f, cy = kStatusIconCell / 2.0f;
  c.fillCircle(cx, cy, 18, rgb(16, 14, 26));
  c.fillCircle(cx, cy, 16.5f, body);
  c.fillEllipse(cx, cy - 7, 11, 6, light);
}

// An arrow 12 wide, pointing up or down, its tip at (x, tipY).
void arrow(Canvas& c, float x, float tipY, bool up, Rgba col) {
  const float d = up ? 1.0f : -1.0f;
  c.fillPolygon({{x, tipY}, {x + 6, tipY + 6 * d}, {x - 6, tipY + 6 * d}}, col);
  c.fillRect(static_cast<int>(x) - 2, static_cast<int>(up ? tipY + 6 : tipY - 12), 5, 6, col);
}

}  // namespace

Canvas expPanel() { return gaugeBar(rgb(24, 24, 36), rgb(44, 44, 62), rgb(10, 10, 18)); }

Canvas expBar() { return gaugeBar(rgb(140, 220, 255), rgb(40, 120, 210), rgb(10, 10, 18)); }

Canvas expBarMax() { return gaugeBar(rgb(255, 240, 150), rgb(230, 160, 40), rgb(10, 10, 18)); }

Canvas levelPanel() { return panel(rgb(255, 250, 220, 235), rgb(250, 220, 140, 235), rgb(200, 140, 40)); }

Canvas skillPanel() { return panel(rgb(40, 70, 130, 230), rgb(20, 32, 80, 230), rgb(150, 190, 250)); }

Canvas resultBackground() {
  Canvas c(960, 540);
  c.verticalGradient(0, 0, 960, 540, rgb(18, 26, 58), rgb(6, 8, 20));
  // The title band and the rule under the totals.
  c.fillRect(0, 0, 960, 30, rgb(40, 60, 120, 200));
  c.fillRect(0, 30, 960, 2, kPanelEdge);
  c.fillRect(24, 88, 912, 1, rgb(150, 170, 220, 140));
  return c;
}

Canvas statusIconSheet(int icon) {
  struct Stat {
    const char* label;
    Rgba body, light;
  };
  static const Stat stats[] = {
      {"ATK", rgb(200, 70, 50), rgb(240, 140, 110)},  {"DEF", rgb(70, 110, 180), rgb(140, 175, 230)},
      {"MAG", rgb(130, 70, 190), rgb(190, 140, 240)}, {"AGI", rgb(60, 160, 90), rgb(130, 220, 150)},
      {"HIT", rgb(200, 160, 40), rgb(245, 215, 120)}, {"AVD", rgb(40, 160, 170), rgb(120, 220, 225)}};
  Canvas c(kStatusIconCell * kStatusIconCells, kStatusIconCell);
  const float bob[kStatusIconCells] = {0, 1, 2, 1};
  for (int f = 0; f < kStatusIconCells; ++f) {
    const int ox = f * kStatusIconCell;
    const float cx = static_cast<float>(ox) + kStatusIconCell / 2.0f;
    if (icon < 12) {
      // A stat badge with its name and an arrow that bobs up (a buff) or down (a debuff).
      const Stat& st = stats[icon % 6];
      const bool up = icon < 6;
      badge(c, ox, st.body, st.light);
      c.text(ox + 9, 9, st.label, rgb(255, 255, 255), 2);
      arrow(c, cx, up ? 21 - bob[f] : 35 + bob[f], up, up ? rgb(170, 255, 160) : rgb(255, 120, 110));
      continue;
    }
    switch (icon) {
      case 12:  // sleep: letters drifting up
        badge(c, ox, rgb(50, 60, 130), rgb(90, 105, 180));
        c.text(ox + 8, 24 - f * 2, "Z", rgb(230, 235, 255), 2);
        c.text(ox + 20, 14 - f * 2, "Z", rgb(200, 210, 255), 1 + (f >= 2 ? 1 : 0));
        break;
      case 13:  // poison: a green drop with bubbles rising
        badge(c, ox, rgb(110, 50, 140), rgb(160, 100, 190));
        c.fillPolygon({{cx, 9}, {cx + 8, 22}, {cx - 8, 22}}, rgb(120, 230, 90));
        c.fillCircle(cx, 24, 8, rgb(120, 230, 90));
        c.fillCircle(cx - 3, 22, 2.5f, rgb(220, 255, 200));
        c.fillCircle(cx + 10, 30 - f * 4, 2, rgb(170, 255, 140));
        break;
      case 14:  // confusion: three stars circling
        badge(c, ox, rgb(210, 120, 40), rgb(245, 180, 100));
        for (int k = 0; k < 3; ++k) {
          const float a = static_cast<float>(f) * 0.5236f + static_cast<float>(k) * 2.0944f;
          c.fillCircle(cx + 10 * std::cos(a), 21 + 6 * std::sin(a), 3, rgb(255, 250, 180));
        }
        c.ring(cx, 21, 4, 1.5f, rgb(255, 255, 255));
        break;
      case 15: {  // fascination: a heart that beats
        badge(c, ox, rgb(200, 80, 140), rgb(240, 150, 190));
        const float r = 5.0f + bob[f] * 0.75f;
        c.fillCircle(cx - r * 0.8f, 18, r, rgb(255, 90, 120));
        c.fillCircle(cx + r * 0.8f, 18, r, rgb(255, 90, 120));
        c.fillPolygon({{cx - r * 1.75f, 20}, {cx + r * 1.75f, 20}, {cx, 20 + r * 2}}, rgb(255, 90, 120));
        break;
      }
      default: {  // paralysis: a bolt that flickers
        badge(c, ox, rgb(90, 90, 40), rgb(140, 140, 70));
        const Rgba bolt = f % 2 == 0 ? rgb(255, 240, 80) : rgb(255, 255, 200);
        c.fillPolygon({{cx + 3, 6}, {cx - 8, 22}, {cx - 1, 22}, {cx - 4, 34}, {cx + 8, 17}, {cx + 1, 17}}, bolt);
        break;
      }
    }
  }
  return c;
}

Canvas turnMarkerGlow() {
  Canvas c(48, 48);
  // A square frame of light, brightest on its edge line, fading inward and outward.
  for (int ring = 0; ring < 10; ++ring) {
    const int d = ring < 5 ? 5 - ring : ring - 4;
    const auto a = static_cast<std::uint8_t>(std::max(0, 230 - d * 45));
    c.strokeRect(2 + ring, 2 + ring, 44 - 2 * ring, 44 - 2 * ring, rgb(120, 220, 255, a));
  }
  c.fillRect(12, 12, 24, 24, rgb(150, 230, 255, 40));
  return c;
}

Canvas skillGlow() {
  Canvas c(48, 48);
  // Concentric discs, faint at the rim and bright at the heart.
  for (int i = 0; i < 12; ++i) {
    const float r = 23.0f - static_cast<float>(i) * 1.8f;
    c.fillCircle(24, 24, r, rgb(255, 210, 120, static_cast<std::uint8_t>(22 + i * 2)));
  }
  c.fillCircle(24, 24, 4, rgb(255, 250, 220, 200));
  return c;
}

}  // namespace demo_game
