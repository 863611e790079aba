#include "battle_art.h"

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

}  // namespace demo_game
