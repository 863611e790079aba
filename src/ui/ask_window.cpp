/*
 * Sets up a two-column selection and draws a question above it. setInfo loads the texts and the
 * layout values, DrawCallback centres the question in a 64-pixel band and leaves the answers to
 * DrawSelect, and stateItems and describe report the same strings.
 */
#include "ui/ask_window.h"

#include "data/field_sink.h"
#include "services/graphics.h"
#include "services/text_drawer.h"

namespace Orvel::UI {

using Engine::Graphics;
using Engine::TextDrawer;

void AskWindow::setInfo(const std::string& question, const std::string& p1, const std::string& p2) {
  text = question;
  strs = {p1, p2};
  flags = {true, true};
  columnNum = 2;
  maxItems = 2;
  disableUpDown = true;
}

void AskWindow::DrawCallback() {
  if (!p || !p->textDrawer) return;
  p->textDrawer->DrawString(text, xna::Vector2(0, 0), xna::Vector2(static_cast<float>(innerWidth), 64.0f),
                            TextDrawer::HorizontalAlignment::Center, TextDrawer::VerticalAlignment::Center,
                            xna::Color::White, 1.0f);
  // The answers in the bottom row; Draw puts the whole screen back afterwards.
  const int x = Graphics::sInstance ? Graphics::sInstance->offsetX() : 0;
  const int y = Graphics::sInstance ? Graphics::sInstance->offsetY() : 0;
  // Uses the same innerHeight - itemHeight shift as touchRowOffset, so change both together. With
  // 128 and 48 the row starts 80 pixels down.
  Graphics::SetViewport(x, y + innerHeight - itemHeight, Graphics::ViewportWidth(), Graphics::ViewportHeight());
  DrawSelect(strs, flags);
}

std::vector<ListItem> AskWindow::stateItems() const {
  std::vector<ListItem> items;
  // A string without a matching flag counts as enabled.
  for (size_t i = 0; i < strs.size(); ++i) items.push_back({strs[i], i < flags.size() ? flags[i] : true, -1});
  return items;
}

void AskWindow::describe(Common::FieldSink& sink) const {
  SelectWindow::describe(sink);
  sink.text("text", text);
}

}  // namespace Orvel::UI
