/*
 * Draws the party's money in a box that grows and shrinks around a fixed centre. Initialize must
 * run first, since it sets the full size and the centre; show and hide then only switch the state
 * and restart the frame counter, which Update turns into the current size. Draw derives the corner
 * from centre and size and adds the amount only once the box is fully open.
 */
#include "ui/money_window.h"

#include <cmath>

#include "app/game_main.h"
#include "data/field_sink.h"
#include "field/map_scene.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/party.h"
#include "data/window.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"

namespace Orvel::UI {

using Engine::GameMain;
using Engine::Graphics;
using Engine::TextDrawer;

namespace {
constexpr float kAnimFrames = 12;
xna::Vector2 truncated(xna::Vector2 v) { return {std::trunc(v.X), std::trunc(v.Y)}; }
}  // namespace

const char* moneyWindowStateName(MoneyWindow::WindowState state) {
  switch (state) {
    case MoneyWindow::WindowState::OPENING_WINDOW:
      return "OPENING_WINDOW";
    case MoneyWindow::WindowState::SHOW_WINDOW:
      return "SHOW_WINDOW";
    case MoneyWindow::WindowState::CLOSING_WINDOW:
      return "CLOSING_WINDOW";
    case MoneyWindow::WindowState::HIDE_WINDOW:
      return "HIDE_WINDOW";
  }
  return "?";
}

MoneyWindow::MoneyWindow() : textDrawer(std::make_unique<TextDrawer>(1)) {}

MoneyWindow::~MoneyWindow() = default;

void MoneyWindow::Initialize(const Common::Rom::Window* winRes, int winImgId) {
  window = std::make_unique<Engine::WindowDrawer>(winRes, winImgId);
  maxWindowSize = xna::Vector2(WINDOW_WIDTH, WINDOW_HEIGHT);
  textOffset = xna::Vector2(TEXT_OFFSET, TEXT_OFFSET);
  if (winRes) {
    // The frame's padding goes around the 200 x 32 contents: with 16 on every side the box is 232
    // x 64 and its text area starts at (16, 16).
    maxWindowSize = xna::Vector2(static_cast<float>(window->paddingLeft() + window->paddingRight() + WINDOW_WIDTH),
                                 static_cast<float>(WINDOW_HEIGHT + window->paddingTop() + window->paddingBottom()));
    textOffset = xna::Vector2(static_cast<float>(window->paddingLeft()), static_cast<float>(window->paddingTop()));
  }
  // This is the centre, not the corner: the full box ends 12 pixels from the right edge and starts
  // 2 from the top. Without a frame that is 112 left of the edge and 18 down.
  windowPos = xna::Vector2(static_cast<float>(Graphics::ViewportWidth()) - maxWindowSize.X / 2 - 12,
                           2 + maxWindowSize.Y / 2);
}

void MoneyWindow::initialize(Field::MapScene&, const Field::FieldWindowResources& resources) {
  Initialize(resources.general.window, resources.general.imageId);
}

void MoneyWindow::show() {
  windowState = WindowState::OPENING_WINDOW;
  frame = 0;
}

void MoneyWindow::hide() {
  windowState = WindowState::CLOSING_WINDOW;
  frame = 0;
}

void MoneyWindow::Update() {
  switch (windowState) {
    case WindowState::OPENING_WINDOW:
      if (frame < kAnimFrames) {
        const float u = 1 - frame / kAnimFrames;
        // Growth is fast at first and then slows: at frame 6 u is 0.5 and the box has 75 percent
        // of its full size.
        windowSize = truncated(maxWindowSize * (1 - u * u));
      } else {
        windowState = WindowState::SHOW_WINDOW;
        frame = 0;
        windowSize = maxWindowSize;
      }
      break;
    case WindowState::CLOSING_WINDOW:
      if (frame < kAnimFrames) {
        const float t = frame / kAnimFrames;
        // The opening curve in reverse: at frame 9 the box still has about 44 percent of its size.
        windowSize = truncated(maxWindowSize * (1 - t * t));
      } else {
        windowState = WindowState::HIDE_WINDOW;
        frame = 0;
      }
      break;
    case WindowState::SHOW_WINDOW:
    case WindowState::HIDE_WINDOW:
      break;
  }
  frame += GameMain::getRelativeParam60FPS();
}

std::string MoneyWindow::text() const {
  GameMain* game = GameMain::instance();
  // With no game, data or party the amount reads 0; with no glossary the name is empty and the
  // blank stays.
  const int money = game && game->data && game->data->party ? game->data->party->GetMoney() : 0;
  const std::shared_ptr<CommonWindow::ParamSet> set = menuSet ? menuSet : game ? game->getMenuParamSet() : nullptr;
  std::string name;
  if (set && set->gs && set->gs->glossary) name = set->gs->glossary->moneyName;
  return std::to_string(money) + " " + name;
}

void MoneyWindow::Draw() {
  if (windowState == WindowState::HIDE_WINDOW) return;
  const xna::Vector2 corner = windowPos - windowSize / 2;
  if (window) window->Draw(corner, windowSize);
  // The text area has a fixed size, so it would stick out of a box that is still growing or
  // shrinking.
  if (windowState != WindowState::SHOW_WINDOW) return;
  textDrawer->DrawString(text(), corner + textOffset, xna::Vector2(WINDOW_WIDTH, WINDOW_HEIGHT),
                         TextDrawer::HorizontalAlignment::Right, TextDrawer::VerticalAlignment::Center,
                         xna::Color::White, 1);
}

void MoneyWindow::describe(Common::FieldSink& sink) const {
  sink.text("state", moneyWindowStateName(windowState));
  sink.text("text", text());
}

}  // namespace Orvel::UI
