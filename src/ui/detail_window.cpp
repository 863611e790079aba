/*
 * Draws a description centred, or at the left with a second text at the right, using one scale
 * computed from both texts together. DrawCallback asks textScale anew on each call, so detail and
 * detail_right can be changed while the window is open.
 */
#include "ui/detail_window.h"

#include <algorithm>

#include "data/field_sink.h"
#include "services/text_drawer.h"

namespace Orvel::UI {

using Engine::TextDrawer;

void DetailWindow::Show() {
  CommonWindow::Show();
  detail_right.reset();
}

float DetailWindow::textScale() const {
  if (!p || !p->textDrawer) return 1.0f;
  // Both texts share one line, so they are measured joined by a space.
  const std::string combined = detail_right ? detail + " " + *detail_right : detail;
  const xna::Vector2 size = p->textDrawer->MeasureString(combined);
  float scale = 1.0f;
  // An empty text measures nothing and keeps scale 1.
  if (size.X > 0) scale = std::min(scale, static_cast<float>(innerWidth - 32) / size.X);
  if (size.Y > 0) scale = std::min(scale, maxWindowSize.Y / size.Y);
  return scale;
}

void DetailWindow::DrawCallback() {
  if (!p || !p->textDrawer) return;
  const xna::Vector2 pos(16, 0);
  const xna::Vector2 area(static_cast<float>(innerWidth - 32), static_cast<float>(innerHeight));
  const float scale = textScale();
  if (detail_right) {
    p->textDrawer->DrawString(detail, pos, area, TextDrawer::HorizontalAlignment::Left,
                              TextDrawer::VerticalAlignment::Center, xna::Color::White, scale * 0.8f);
    p->textDrawer->DrawString(*detail_right, pos, area, TextDrawer::HorizontalAlignment::Right,
                              TextDrawer::VerticalAlignment::Center, xna::Color::White, scale * 0.8f);
  } else {
    p->textDrawer->DrawString(detail, pos, area, TextDrawer::HorizontalAlignment::Center,
                              TextDrawer::VerticalAlignment::Center, xna::Color::White, scale);
  }
}

void DetailWindow::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  sink.text("text", detail);
  if (detail_right) sink.text("rightText", *detail_right);
}

}  // namespace Orvel::UI
