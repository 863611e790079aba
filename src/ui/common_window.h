#pragma once
// The base of every menu window: a frame that opens by growing from its centre, closes by
// shrinking back and can glide from one place and size to another over ANIM_FRAME frames of
// 60 fps, with contents that the subclass draws (DrawCallback) and steps (UpdateCallback).
// The owner calls Initialize once, then Update once a frame and Draw in its 2D pass; it opens
// and closes the window with Show and Hide.
//
// Every menu window shares one drawing set (ParamSet): the frame and box drawers, the text
// drawer, the party's faces, the project settings and the owning menu controller.
#include <memory>
#include <string>
#include <vector>

#include "app/common_window.h"
#include "xna/vector2.h"

namespace Orvel::Common {
class FieldSink;
}

namespace Orvel::UI {

// One item of a list window as the `windows` state shows it.
struct ListItem {
  std::string text;
  bool enabled = true;
  int num = -1;  // -1: no number shown
};

class CommonWindow {
 public:
  static constexpr int LINE_HEIGHT = 48;
  static constexpr int TEXT_HEIGHT = 32;
  static constexpr int TEXT_OFFSET = 16;
  static constexpr int ANIM_FRAME = 8;

  enum class WindowState {
    OPENING_WINDOW = 0,
    SHOW_WINDOW = 1,
    CLOSING_WINDOW = 2,
    HIDE_WINDOW = 3,
    RESIZING_WINDOW = 4
  };

  // The face slots and the drawing set are the frame's: the title's windows borrow the same
  // set (GameMain::getMenuParamSet).
  using ImageInstance = Engine::CommonWindow::ImageInstance;
  using ParamSet = Engine::CommonWindow::ParamSet;

  CommonWindow() = default;
  virtual ~CommonWindow() = default;
  CommonWindow(const CommonWindow&) = delete;
  CommonWindow& operator=(const CommonWindow&) = delete;

  // The virtual operations in their slot order.
  virtual void DrawCallback() = 0;
  virtual void UpdateCallback() = 0;
  // Stores the set, the centre and the full size; the contents area is the full size less
  // the frame's paddings. The state and the drawn size are not touched.
  virtual void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight);
  // Opens from nothing unless shown or resizing (a closing window reopens from nothing).
  virtual void Show();
  // Closes unless hidden; again while closing restarts the closing.
  virtual void Hide();
  // Starts a glide from the current place and size; the caller then sets maxWindowSize and
  // targetWindowPos to the end of it.
  virtual void Resize();
  virtual void Lock() { locked = true; }
  virtual void Unlock() { locked = false; }

  // The animation step, then the contents logic while shown and unlocked.
  void Update();
  // The frame, and the contents while shown or resizing.
  void Draw();

  // The Part's type name of the window ("SelectWindow", ...), for the state writers.
  virtual const char* kindName() const = 0;
  // The window's fields as the `windows` state shows them (after kind and name).
  virtual void describe(Common::FieldSink& sink) const;

  xna::Vector2 windowPos;
  xna::Vector2 windowSize;
  xna::Vector2 startWindowPos;
  xna::Vector2 startWindowSize;
  xna::Vector2 targetWindowPos;
  xna::Vector2 maxWindowSize;
  bool locked = false;
  float frame = 0;
  int maxFrame = ANIM_FRAME;
  int innerWidth = 0;
  int innerHeight = 0;
  bool upScrollVisible = false;  // nothing reads them
  bool downScrollVisible = false;
  std::shared_ptr<ParamSet> p;
  WindowState windowState = WindowState::HIDE_WINDOW;

 protected:
  // A list window's fields of the `windows` state: its items, cursor and result.
  static void describeList(Common::FieldSink& sink, const std::vector<ListItem>& items, int cursor, int result);
  // The contents area's left and top edges in virtual-screen pixels, as the touch rules
  // place them (whole-pixel centre less half the inner size).
  int contentsLeft() const { return static_cast<int>(windowPos.X) - innerWidth / 2; }
  int contentsTop() const { return static_cast<int>(windowPos.Y) - innerHeight / 2; }
};

const char* windowStateName(CommonWindow::WindowState state);

}  // namespace Orvel::UI
