#pragma once
// The choice list: a vertical list of answers in a frame placed at one of nine screen anchors,
// opened by growing from its centre over 12 frames, chosen with the up and down keys and the
// decide key or by tapping a row, and closed by shrinking back. Player control is locked
// while the list is open; the result is known in the frame the window is hidden again, and
// the question's message window is closed one frame later.
//
// The owner calls Initialize once, then Update once a frame and Draw in its 2D pass.
#include <memory>
#include <string>
#include <vector>

#include "field/field_windows.h"
#include "services/blinker.h"
#include "ui/common_window.h"
#include "ui/message_window.h"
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

// What the choice list asks of its scene: the player-control lock word and the message
// window it closes once a choice is made.
class ChoicesOwner : public ControlLockOwner {
 public:
  virtual void CloseMessageWindow() = 0;
};

// The field scene's choice list: the scene makes it through its makers and calls initialize
// once (its choice frame and the menu's selected box); the window hub forwards to Show, Close
// and GetResult. Other owners (tests) call Initialize and setParent themselves.
class ChoicesWindow : public Field::ChoicesWindow, public DescribedWindow {
 public:
  static constexpr int SELECTION_POS_CENTER = 4;
  static constexpr int CHOICES_SELECTING = -1;
  static constexpr int WINDOW_WIDTH = 360;
  static constexpr int WINDOW_HEIGHT = 160;
  static constexpr int TEXT_OFFSET = 8;
  static constexpr int LINE_HEIGHT = 48;
  static constexpr int WINDOW_MARGIN = 32;

  enum class WindowState { SHOW_WINDOW = 0, SHOW_CHOICES = 1, HIDE_CHOICES = 2, HIDE_WINDOW = 3 };

  ChoicesWindow();
  ~ChoicesWindow() override;
  ChoicesWindow(const ChoicesWindow&) = delete;
  ChoicesWindow& operator=(const ChoicesWindow&) = delete;

  // winRes frames the list, selRes highlights the current choice; either may be none.
  void Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes, int selImgId);
  void setParent(ChoicesOwner* owner) { parent = owner; }
  // As the field scene makes it: the scene as its parent, then Initialize with the scene's
  // choice frame and selected box.
  void initialize(Field::MapScene& scene, const Field::FieldWindowResources& resources) override;
  // The drawing set whose unselected box is drawn under every choice; without one, the
  // menu's (GameMain::getMenuParamSet), read at each draw.
  void setMenuSet(std::shared_ptr<CommonWindow::ParamSet> set) { menuSet = std::move(set); }

  // Lays the list out for the texts at the anchor nextPosition and installs a new routine;
  // the window shows at the routine's first step.
  void Show(const std::vector<std::string>& strs) override;
  void Update() override;
  void Draw() override;
  int GetResult() const { return choiceResult; }
  int result() const override { return choiceResult; }
  // Confirms the current choice at the next selecting step (as soon as the list is open).
  void Close() override;
  // A tap at pos while the list is open: on the highlighted row it confirms (true), on another
  // row it moves the highlight there with the select sound.
  bool clickSelect(xna::Vector2 pos);
  bool isVisible() const override { return windowState != WindowState::HIDE_WINDOW; }
  bool IsActive() const override { return windowState != WindowState::HIDE_WINDOW; }
  // Listed in the state while visible and in the frame it hides with its result.
  bool isListed() const override { return isVisible() || messageSequencer != nullptr; }

  WindowState getWindowState() const { return windowState; }
  void SetWindowPos(int x, int y);
  void SetWindowSize(int x, int y);
  void SetWindowVisible(WindowState p) { windowState = p; }
  // The anchor point of the running routine ((0, 0) without one).
  xna::Vector2 anchor() const;

  // The state's fields of the window (after kind and name).
  void describe(Common::FieldSink& sink) const override;
  const char* kindName() const override { return "ChoicesWindow"; }

  // Anchor (0 to 8, row by row from the top left) of the next Show, and whether the top-right
  // anchor sits below the money window. Set by the commands before each showing.
  static inline int nextPosition = SELECTION_POS_CENTER;
  static inline bool topMarginForMoneyWindow = false;
  static void reset() {
    nextPosition = SELECTION_POS_CENTER;
    topMarginForMoneyWindow = false;
  }

  ChoicesOwner* parent = nullptr;
  std::unique_ptr<Engine::WindowDrawer> window;
  std::unique_ptr<Engine::WindowDrawer> selBox;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  std::shared_ptr<CommonWindow::ParamSet> menuSet;
  xna::Vector2 windowPos;
  xna::Vector2 windowSize;
  xna::Vector2 maxWindowSize;
  xna::Vector2 textOffset;
  xna::Vector2 textSize;
  xna::Vector2 boxOffset;
  Engine::Blinker blinker;
  int nowSelected = 0;
  int choiceResult = CHOICES_SELECTING;  // the chosen index; -1 while choosing
  bool forceProgress = false;
  std::vector<std::string> choices;
  WindowState windowState = WindowState::HIDE_WINDOW;

 private:
  struct Sequencer;
  class SceneLink;
  // One step of the routine; false when it has ended.
  bool step(Sequencer& s);
  void confirm(Sequencer& s);
  int edgeLeft() const;
  int edgeRight() const;
  int edgeTop() const;
  int edgeBottom() const;

  std::unique_ptr<Sequencer> messageSequencer;
  std::unique_ptr<SceneLink> sceneLink_;  // the field scene as the parent, once initialize ran
};

const char* choicesWindowStateName(ChoicesWindow::WindowState state);

}  // namespace Orvel::UI
