/*
 * Moves a centred frame through opening, shown, resizing and closing, with windowState and the
 * clock in frame as the shared state. Show, Hide and Resize only choose a state and restart the
 * clock; Update then works out size and place from it and calls UpdateCallback when the window is
 * shown and unlocked. Draw paints the frame at its current size and narrows the viewport around
 * DrawCallback. Initialize has to come first, as it supplies the drawing set and the full size
 * that the animation scales.
 */
#include "ui/common_window.h"

#include "app/game_main.h"
#include "data/field_sink.h"
#include "services/graphics.h"
#include "services/window_drawer.h"

namespace Orvel::UI {

using Engine::GameMain;
using Engine::Graphics;

const char* windowStateName(CommonWindow::WindowState state) {
  switch (state) {
    case CommonWindow::WindowState::OPENING_WINDOW:
      return "OPENING_WINDOW";
    case CommonWindow::WindowState::SHOW_WINDOW:
      return "SHOW_WINDOW";
    case CommonWindow::WindowState::CLOSING_WINDOW:
      return "CLOSING_WINDOW";
    case CommonWindow::WindowState::HIDE_WINDOW:
      return "HIDE_WINDOW";
    case CommonWindow::WindowState::RESIZING_WINDOW:
      return "RESIZING_WINDOW";
  }
  return "?";
}

void CommonWindow::Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) {
  p = std::move(pset);
  windowPos = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
  maxWindowSize = xna::Vector2(static_cast<float>(maxWidth), static_cast<float>(maxHeight));
  const Engine::WindowDrawer* frameDrawer = p ? p->window.get() : nullptr;
  // A width of 400 with paddings of 16 on each side leaves 368; without a frame drawer the
  // contents get the full size.
  innerWidth = maxWidth - (frameDrawer ? frameDrawer->paddingLeft() + frameDrawer->paddingRight() : 0);
  innerHeight = maxHeight - (frameDrawer ? frameDrawer->paddingTop() + frameDrawer->paddingBottom() : 0);
}

void CommonWindow::Show() {
  // Opening is not excluded, so a second Show during it starts the growth over.
  if (windowState == WindowState::SHOW_WINDOW || windowState == WindowState::RESIZING_WINDOW) return;
  frame = 0;
  windowState = WindowState::OPENING_WINDOW;
}

void CommonWindow::Hide() {
  if (windowState == WindowState::HIDE_WINDOW) return;
  frame = 0;
  windowState = WindowState::CLOSING_WINDOW;
}

void CommonWindow::Resize() {
  startWindowPos = windowPos;
  startWindowSize = windowSize;
  // The place stays put unless the caller sets another target afterwards.
  targetWindowPos = windowPos;
  frame = 0;
  windowState = WindowState::RESIZING_WINDOW;
}

void CommonWindow::Update() {
  const float t = frame / static_cast<float>(maxFrame);
  // The end is tested before the size, so the full size shows in the frame whose clock has
  // reached maxFrame.
  switch (windowState) {
    case WindowState::OPENING_WINDOW:
      if (frame >= static_cast<float>(maxFrame)) {
        windowSize = maxWindowSize;
        windowState = WindowState::SHOW_WINDOW;
        frame = 0;
      } else {
        const float u = 1 - t;
        // Fast at first, then settling: at frame 4 of 8, u is 0.5 and the size is 87.5% of full.
        windowSize = maxWindowSize * (1 - u * u * u);
      }
      break;
    case WindowState::CLOSING_WINDOW:
      if (frame >= static_cast<float>(maxFrame)) {
        windowState = WindowState::HIDE_WINDOW;
        frame = 0;
      } else {
        // Slow at first, then faster: halfway through, the window still has 87.5% of its size.
        windowSize = maxWindowSize * (1 - t * t * t);
      }
      break;
    case WindowState::RESIZING_WINDOW:
      if (frame >= static_cast<float>(maxFrame)) {
        windowPos = targetWindowPos;
        windowSize = maxWindowSize;
        windowState = WindowState::SHOW_WINDOW;
        frame = 0;
      } else {
        const float u = 1 - t;
        // f is the weight of the target. Halfway it is 0.875, so a glide from 100 to 300 has
        // reached 275.
        const float f = 1 - u * u * u;
        windowPos = targetWindowPos * f + startWindowPos * (1 - f);
        windowSize = maxWindowSize * f + startWindowSize * (1 - f);
      }
      break;
    case WindowState::SHOW_WINDOW:
      break;
    case WindowState::HIDE_WINDOW:
      // Leaves before the clock and the callback, so a hidden window stands still.
      return;
  }
  frame += GameMain::getRelativeParam60FPS();
  // Tests the state as the switch left it, so the contents get their first update in the very
  // frame that ends the opening or the glide.
  if (windowState == WindowState::SHOW_WINDOW && !locked) UpdateCallback();
}

void CommonWindow::Draw() {
  if (windowState == WindowState::HIDE_WINDOW) return;
  // windowPos is the centre, so half the current size leads to the corner. halfOffset is added
  // only for drawing and never stored.
  const xna::Vector2 corner = windowPos - windowSize / 2 + GameMain::halfOffset;
  if (p && p->window) p->window->Draw(corner, windowSize);
  if (windowState != WindowState::SHOW_WINDOW && windowState != WindowState::RESIZING_WINDOW) return;
  // The contents stay centred in the full-size frame whatever the frame's paddings.
  const int x = static_cast<int>(corner.X + (maxWindowSize.X - static_cast<float>(innerWidth)) / 2);
  const int y = static_cast<int>(corner.Y + (maxWindowSize.Y - static_cast<float>(innerHeight)) / 2);
  Graphics::SetViewport(x, y, innerWidth, innerHeight);
  DrawCallback();
  // Restores the whole screen, whatever viewport DrawCallback left behind, so later drawing does
  // not inherit the contents area.
  Graphics::SetViewport(0, 0, Graphics::ScreenWidth(), Graphics::ScreenHeight());
}

void CommonWindow::describe(Common::FieldSink& sink) const {
  sink.text("state", windowStateName(windowState));
  sink.beginList("center");
  sink.number("", windowPos.X);
  sink.number("", windowPos.Y);
  sink.endList();
  sink.beginList("size");
  sink.number("", windowSize.X);
  sink.number("", windowSize.Y);
  sink.endList();
  sink.boolean("locked", locked);
}

void CommonWindow::describeList(Common::FieldSink& sink, const std::vector<ListItem>& items, int cursor, int result) {
  sink.beginList("items");
  for (const ListItem& item : items) {
    sink.beginObject("");
    sink.text("text", item.text);
    sink.boolean("enabled", item.enabled);
    // A negative number means none, and the field is then left out.
    if (item.num >= 0) sink.integer("num", item.num);
    sink.endObject();
  }
  sink.endList();
  sink.integer("cursor", cursor);
  sink.integer("result", result);
}

}  // namespace Orvel::UI
