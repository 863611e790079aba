/*
 * Runs a notice through opening, showing, closing and hidden. show() measures the text and
 * restarts the cycle, Update moves frame and windowSize along, and Draw only reads them. The one
 * counter, frame, serves each state in turn, so a change of state also has to set it.
 */
#include "ui/toast_window.h"

#include <cmath>

#include "app/game_main.h"
#include "data/field_sink.h"
#include "field/map_scene.h"
#include "data/window.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"

namespace Orvel::UI {

using Engine::GameMain;
using Engine::Graphics;
using Engine::Input;
using Keys = Engine::Input::KeyStates;

namespace {
constexpr float kAnimFrames = 12;
// Drops fractions so that the animated size stays in whole pixels.
xna::Vector2 truncated(xna::Vector2 v) { return {std::trunc(v.X), std::trunc(v.Y)}; }

bool isBlank(const std::string& s) {
  for (const char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  return true;
}

bool closeKey() {
  return Input::KeyTest(Input::StateType::TRIGGER, Keys::DECIDE) ||
         Input::KeyTest(Input::StateType::TRIGGER, Keys::CANCEL);
}
}  // namespace

const char* toastWindowStateName(ToastWindow::WindowState state) {
  switch (state) {
    case ToastWindow::WindowState::OPENING_WINDOW:
      return "OPENING_WINDOW";
    case ToastWindow::WindowState::SHOW_WINDOW:
      return "SHOW_WINDOW";
    case ToastWindow::WindowState::CLOSING_WINDOW:
      return "CLOSING_WINDOW";
    case ToastWindow::WindowState::HIDE_WINDOW:
      return "HIDE_WINDOW";
  }
  return "?";
}

ToastWindow::ToastWindow() : textDrawer(std::make_unique<Engine::TextDrawer>(1)) {}

ToastWindow::~ToastWindow() = default;

// windowPos is the centre of the viewport, not a corner. Without a window record the text offset
// keeps its earlier value.
void ToastWindow::Initialize(const Common::Rom::Window* winRes, int winImgId) {
  window = std::make_unique<Engine::WindowDrawer>(winRes, winImgId);
  windowPos = xna::Vector2(static_cast<float>(Graphics::ViewportWidth() / 2),
                           static_cast<float>(Graphics::ViewportHeight() / 2));
  if (winRes)
    textOffset = xna::Vector2(static_cast<float>(window->paddingLeft()), static_cast<float>(window->paddingTop()));
}

void ToastWindow::initialize(Field::MapScene&, const Field::FieldWindowResources& resources) {
  Initialize(resources.general.window, resources.general.imageId);
}

void ToastWindow::show(const std::string& str) {
  if (isBlank(str)) return;
  text = str;
  const float edgesX = window ? static_cast<float>(window->paddingLeft() + window->paddingRight()) : 0;
  const float edgesY = window ? static_cast<float>(window->paddingTop() + window->paddingBottom()) : 0;
  // The full size is the text plus the padding on both sides; before Initialize there is no frame,
  // so it is the text alone.
  maxWindowSize = textDrawer->MeasureString(text) + xna::Vector2(edgesX, edgesY);
  windowState = WindowState::OPENING_WINDOW;
  frame = 0;
  viewTime = DEFAULT_VIEWTIME;
}

void ToastWindow::Update() {
  switch (windowState) {
    case WindowState::OPENING_WINDOW:
      if (frame >= kAnimFrames) {
        windowState = WindowState::SHOW_WINDOW;
        frame = 0;
        windowSize = maxWindowSize;
      } else if (closeKey()) {
        // The closing curve goes on from the size the opening reached.
        windowState = WindowState::CLOSING_WINDOW;
        // Mirroring the counter keeps the size continuous. Closing at frame 3 sets 9: opening
        // gives 1 - 0.75 * 0.75 = 0.4375 of the full size, and closing at 9 / 12 gives the same.
        frame = kAnimFrames - frame;
      } else {
        const float u = 1 - frame / kAnimFrames;
        // Opens quickly and then slows down: at frame 6 of 12 the window already has 0.75 of its
        // full size.
        windowSize = truncated(maxWindowSize * (1 - u * u));
      }
      break;
    case WindowState::SHOW_WINDOW:
      if (frame > static_cast<float>(viewTime) || closeKey()) {
        windowState = WindowState::CLOSING_WINDOW;
        frame = 0;
      }
      break;
    case WindowState::CLOSING_WINDOW:
      if (frame >= kAnimFrames) {
        windowState = WindowState::HIDE_WINDOW;
        frame = 0;
      } else {
        const float t = frame / kAnimFrames;
        windowSize = truncated(maxWindowSize * (1 - t * t));
      }
      break;
    case WindowState::HIDE_WINDOW:
      break;
  }
  // Runs in every state, even while hidden, which does no harm because show() sets frame back to
  // 0.
  frame += GameMain::getRelativeParam60FPS();
}

void ToastWindow::Draw() {
  if (windowState == WindowState::HIDE_WINDOW) return;
  // Taking half the current size from the centre makes the window grow and shrink evenly on all
  // sides. The text waits for SHOW_WINDOW, when the frame is large enough to hold it.
  const xna::Vector2 corner = windowPos - windowSize / 2;
  if (window) window->Draw(corner, windowSize);
  if (windowState == WindowState::SHOW_WINDOW) textDrawer->DrawString(text, corner + textOffset, xna::Color::White, 0);
}

void ToastWindow::describe(Common::FieldSink& sink) const {
  sink.text("state", toastWindowStateName(windowState));
  sink.text("text", text);
}

}  // namespace Orvel::UI
