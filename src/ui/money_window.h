#pragma once
// The party's money in a small box at the top right of the screen, opened by growing from
// its centre over 12 frames and closed by shrinking back. The amount is read at every draw,
// so it follows every change at once.
#include <memory>
#include <string>

#include "field/field_windows.h"
#include "ui/common_window.h"
#include "ui/window_list.h"
#include "xna/vector2.h"

namespace Orvel::Common {
class FieldSink;
namespace Rom {
class Window;
}
}  // namespace Orvel::Common

namespace Orvel::Engine {
class TextDrawer;
class WindowDrawer;
}  // namespace Orvel::Engine

namespace Orvel::UI {

// The field scene makes it through its makers and calls initialize (its menu frame); the
// window hub shows and hides it.
class MoneyWindow : public Field::MoneyWindow, public DescribedWindow {
 public:
  static constexpr int WINDOW_WIDTH = 200;
  static constexpr int WINDOW_HEIGHT = 32;
  static constexpr int TEXT_OFFSET = 8;

  enum class WindowState { OPENING_WINDOW = 0, SHOW_WINDOW = 1, CLOSING_WINDOW = 2, HIDE_WINDOW = 3 };

  MoneyWindow();
  ~MoneyWindow() override;
  MoneyWindow(const MoneyWindow&) = delete;
  MoneyWindow& operator=(const MoneyWindow&) = delete;

  // winRes: the frame (may be none: the box keeps its 200 x 32 contents, text at (8, 8)).
  void Initialize(const Common::Rom::Window* winRes, int winImgId);
  void initialize(Field::MapScene& scene, const Field::FieldWindowResources& resources) override;
  // The drawing set whose settings name the currency; without one, the menu's
  // (GameMain::getMenuParamSet).
  void setMenuSet(std::shared_ptr<CommonWindow::ParamSet> set) { menuSet = std::move(set); }
  // Neither looks at the current state: show restarts the opening, hide plays the closing.
  void show() override;
  void hide() override;
  void Update() override;
  void Draw() override;
  bool isVisible() const override { return windowState != WindowState::HIDE_WINDOW; }
  // The party's money, a blank and the glossary's name of the currency.
  std::string text() const;

  void describe(Common::FieldSink& sink) const override;
  const char* kindName() const override { return "MoneyWindow"; }

  std::unique_ptr<Engine::WindowDrawer> window;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  std::shared_ptr<CommonWindow::ParamSet> menuSet;
  xna::Vector2 windowPos;
  xna::Vector2 windowSize;
  xna::Vector2 maxWindowSize;
  xna::Vector2 textOffset;
  WindowState windowState = WindowState::HIDE_WINDOW;
  float frame = 0;
};

// The state names shared by the money and notice windows.
const char* moneyWindowStateName(MoneyWindow::WindowState state);

}  // namespace Orvel::UI
