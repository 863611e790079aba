#pragma once
// A short notice in the middle of the screen: it grows open over 12 frames, stays until its
// counter passes 60 frames or the decide or cancel key is pressed, and shrinks closed. A key
// during the opening closes it from the size it had reached. No sound, no lock.
#include <memory>
#include <string>

#include "field/field_windows.h"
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

// The field scene makes it through its makers and calls initialize (its menu frame).
class ToastWindow : public Field::ToastWindow, public DescribedWindow {
 public:
  static constexpr int DEFAULT_VIEWTIME = 60;

  enum class WindowState { OPENING_WINDOW = 0, SHOW_WINDOW = 1, CLOSING_WINDOW = 2, HIDE_WINDOW = 3 };

  ToastWindow();
  ~ToastWindow() override;
  ToastWindow(const ToastWindow&) = delete;
  ToastWindow& operator=(const ToastWindow&) = delete;

  void Initialize(const Common::Rom::Window* winRes, int winImgId);
  void initialize(Field::MapScene& scene, const Field::FieldWindowResources& resources) override;
  // A blank text (empty or white space only) is ignored; another notice restarts the opening.
  void show(const std::string& str) override;
  void Update() override;
  void Draw() override;
  bool isVisible() const override { return windowState != WindowState::HIDE_WINDOW; }

  void describe(Common::FieldSink& sink) const override;
  const char* kindName() const override { return "ToastWindow"; }

  std::unique_ptr<Engine::WindowDrawer> window;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  xna::Vector2 windowPos;
  xna::Vector2 windowSize;
  xna::Vector2 maxWindowSize;
  xna::Vector2 textOffset;
  WindowState windowState = WindowState::HIDE_WINDOW;
  float frame = 0;
  std::string text;
  int viewTime = DEFAULT_VIEWTIME;
};

const char* toastWindowStateName(ToastWindow::WindowState state);

}  // namespace Orvel::UI
