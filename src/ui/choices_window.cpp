/*
 * Runs each showing of the answer list as a routine of four phases. Show measures the texts, works
 * out the frame's centre and installs a Sequencer; each Update then runs one step of it, which
 * grows the frame, takes input, shrinks the frame and at last has the parent close the message
 * window. The Sequencer keeps the phase and its clock, while windowState tells Draw what to paint,
 * and step moves both along together. The control lock taken when the list opens is given back
 * after the shrinking, or by Show when it replaces a routine that still holds it.
 */
#include "ui/choices_window.h"

#include <algorithm>
#include <cmath>

#include "app/game_main.h"
#include "data/field_sink.h"
#include "field/map_scene.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::GameMain;
using Engine::Graphics;
using Engine::Input;
using Keys = Engine::Input::KeyStates;

namespace {
// Length of the opening and of the closing alike, counted on a clock that Update advances by the
// 60 fps-relative step.
constexpr float kAnimFrames = 12;

// Cuts toward zero, so the animated frame has whole-pixel sizes.
xna::Vector2 truncated(xna::Vector2 v) { return {std::trunc(v.X), std::trunc(v.Y)}; }
}  // namespace

const char* choicesWindowStateName(ChoicesWindow::WindowState state) {
  switch (state) {
    case ChoicesWindow::WindowState::SHOW_WINDOW:
      return "SHOW_WINDOW";
    case ChoicesWindow::WindowState::SHOW_CHOICES:
      return "SHOW_CHOICES";
    case ChoicesWindow::WindowState::HIDE_CHOICES:
      return "HIDE_CHOICES";
    case ChoicesWindow::WindowState::HIDE_WINDOW:
      return "HIDE_WINDOW";
  }
  return "?";
}

// The open, select and close routine of one showing.
struct ChoicesWindow::Sequencer {
  int phase = 0;  // 0 opening, 1 selecting, 2 closing, 3 finishing
  // Time spent in the current phase; each phase change sets it back to 0.
  float frame = 0;
  // The frame's centre as Show placed it. clickSelect and anchor read this copy, not windowPos.
  xna::Vector2 selectionPos;
  bool holdsLock = false;  // the one lock count taken when the list opened
};

// The field scene's lock word and message window.
class ChoicesWindow::SceneLink : public ChoicesOwner {
 public:
  explicit SceneLink(Field::MapScene& scene) : scene_(scene) {}
  void LockControl(int id, const std::string& name) override { scene_.LockControl(id, name); }
  void UnlockControl(int id, const std::string& name) override { scene_.UnlockControl(id, name); }
  void CloseMessageWindow() override { scene_.CloseMessageWindow(); }

 private:
  // Borrowed, so the scene must outlive this link.
  Field::MapScene& scene_;
};

ChoicesWindow::ChoicesWindow()
    : textDrawer(std::make_unique<Engine::TextDrawer>(1)),
      blinker(xna::Color::White, xna::Color(0.5f, 0.5f, 0.5f, 0.5f), 30) {}

// Defined here because the header only declares Sequencer, SceneLink and the drawers, and
// unique_ptr needs their full types to destroy them.
ChoicesWindow::~ChoicesWindow() = default;

// The sizes set here hold until Show measures real texts. boxOffset.X stays at TEXT_OFFSET, while
// Draw works out boxOffset.Y anew.
void ChoicesWindow::Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes,
                               int selImgId) {
  window = std::make_unique<Engine::WindowDrawer>(winRes, winImgId);
  selBox = std::make_unique<Engine::WindowDrawer>(selRes, selImgId);
  windowSize = maxWindowSize = xna::Vector2(WINDOW_WIDTH, WINDOW_HEIGHT);
  boxOffset = xna::Vector2(TEXT_OFFSET, TEXT_OFFSET);
}

void ChoicesWindow::initialize(Field::MapScene& scene, const Field::FieldWindowResources& resources) {
  // This window owns the link and parent only points at it, so the link has to exist before
  // setParent.
  sceneLink_ = std::make_unique<SceneLink>(scene);
  setParent(sceneLink_.get());
  Initialize(resources.choices.window, resources.choices.imageId, resources.selected.window,
             resources.selected.imageId);
}

int ChoicesWindow::edgeLeft() const { return window ? window->paddingLeft() : 0; }
int ChoicesWindow::edgeRight() const { return window ? window->paddingRight() : 0; }
int ChoicesWindow::edgeTop() const { return window ? window->paddingTop() : 0; }
int ChoicesWindow::edgeBottom() const { return window ? window->paddingBottom() : 0; }

void ChoicesWindow::Show(const std::vector<std::string>& strs) {
  // A routine dropped while the list is open would keep its lock count for ever.
  if (messageSequencer && messageSequencer->holdsLock && parent) parent->UnlockControl(-1, "");
  choices = strs;
  nowSelected = 0;
  choiceResult = CHOICES_SELECTING;
  auto s = std::make_unique<Sequencer>();

  // The widest and the tallest text together give one cell size for all rows. Texts of 90.6 x 28
  // and 120.3 x 30 give 120 x 30; an empty list leaves 0 x 0.
  textSize = xna::Vector2();
  for (const std::string& text : choices) {
    const xna::Vector2 size = textDrawer->MeasureString(text);
    textSize.X = std::trunc(std::max(textSize.X, size.X));
    textSize.Y = std::trunc(std::max(textSize.Y, size.Y));
  }
  // With edges of 16 the text starts 24 pixels in. A 120-pixel text then makes the frame 168 wide,
  // and three rows make it 16 + 16 + 3 * 48 = 176 high.
  textOffset = xna::Vector2(static_cast<float>(edgeLeft() + TEXT_OFFSET), static_cast<float>(edgeTop() + TEXT_OFFSET));
  // The width takes the left edge on both sides.
  maxWindowSize = xna::Vector2(
      textSize.X + 2 * textOffset.X,
      static_cast<float>(edgeTop() + edgeBottom() + LINE_HEIGHT * static_cast<int>(choices.size())));

  // The position is the frame's centre, so the outer anchors are inset by half the frame plus the
  // margin. A 168-pixel frame in a 1280-pixel viewport gets left = 84 + 32 = 116 and right = 1164.
  const int h = static_cast<int>(maxWindowSize.X / 2), v = static_cast<int>(maxWindowSize.Y / 2);
  const int w = Graphics::ViewportWidth(), hgt = Graphics::ViewportHeight();
  const int left = h + WINDOW_MARGIN, right = w - h - WINDOW_MARGIN;
  const int top = v + WINDOW_MARGIN, bottom = hgt - v - WINDOW_MARGIN;
  int x = 0, y = 0;
  switch (nextPosition) {
    case 0:
      x = left, y = top;
      break;
    case 1:
      x = w / 2, y = top;
      break;
    case 2:
      // With the flag set the frame's top edge sits 64 pixels down instead of 32.
      x = right, y = topMarginForMoneyWindow ? v + 2 * WINDOW_MARGIN : top;
      break;
    case 3:
      x = left, y = hgt / 2;
      break;
    case 4:
      x = w / 2, y = hgt / 2;
      break;
    case 5:
      x = right, y = hgt / 2;
      break;
    case 6:
      x = left, y = bottom;
      break;
    case 7:
      x = w / 2, y = bottom;
      break;
    case 8:
      x = right, y = bottom;
      break;
    default:
      break;  // the screen's top-left corner
  }
  s->selectionPos = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
  windowPos = s->selectionPos;
  messageSequencer = std::move(s);
}

// The clock moves after the step, so a new routine's first step sees frame 0 and draws a frame of
// no size. Once step returns false the routine is destroyed, and further updates do nothing until
// the next Show.
void ChoicesWindow::Update() {
  if (!messageSequencer) return;
  if (step(*messageSequencer))
    messageSequencer->frame += GameMain::getRelativeParam60FPS();
  else
    messageSequencer.reset();
}

// Begins the closing without publishing a result: choiceResult stays at -1 until the frame has
// shrunk. Clearing forceProgress uses up a pending Close.
void ChoicesWindow::confirm(Sequencer& s) {
  forceProgress = false;
  s.phase = 2;
  s.frame = 0;
  windowState = WindowState::HIDE_CHOICES;
}

bool ChoicesWindow::step(Sequencer& s) {
  switch (s.phase) {
    case 0:
      if (s.frame < kAnimFrames) {
        windowState = WindowState::SHOW_WINDOW;
        // Fast at first, then slowing: at frame 6 of 12, u is 0.5 and the frame already has 75% of
        // its size.
        const float u = 1 - s.frame / kAnimFrames;
        windowSize = truncated(maxWindowSize * (1 - u * u));
      } else {
        s.phase = 1;
        s.frame = 0;
        if (parent) parent->LockControl(-1, "");
        // Remembers the count just taken, so that either the end of the closing or a new Show
        // gives it back.
        s.holdsLock = true;
        windowState = WindowState::SHOW_CHOICES;
        windowSize = maxWindowSize;
      }
      return true;
    case 1: {
      const int count = static_cast<int>(choices.size());
      // A tap that confirms ends this step's input.
      if (pointerWentDown() && clickSelect(touchPosition())) return true;
      // The count test keeps an empty list from moving the cursor to -1. Otherwise the cursor
      // wraps: with three answers, up from 0 goes to 2 and down from 2 goes to 0.
      if (count > 0 && Input::KeyTest(Input::StateType::REPEAT, Keys::UP)) {
        playSystemSound(SystemSound::Select);
        nowSelected = nowSelected <= 0 ? count - 1 : nowSelected - 1;
      } else if (count > 0 && Input::KeyTest(Input::StateType::REPEAT, Keys::DOWN)) {
        playSystemSound(SystemSound::Select);
        nowSelected = nowSelected >= count - 1 ? 0 : nowSelected + 1;
      } else if (Input::KeyTest(Input::StateType::TRIGGER, Keys::DECIDE) || forceProgress) {
        // Up and down are tested first, so a Close that arrives with a cursor move waits for the
        // next step.
        confirm(s);
      }
      return true;
    }
    case 2:
      if (s.frame < kAnimFrames) {
        // The reverse pace of the opening, slow at first: at frame 6 the frame still has 75% of
        // its size.
        const float t = s.frame / kAnimFrames;
        windowSize = truncated(maxWindowSize * (1 - t * t));
      } else {
        s.phase = 3;
        s.frame = 0;
        windowState = WindowState::HIDE_WINDOW;
        if (s.holdsLock && parent) parent->UnlockControl(-1, "");
        // Cleared so that a Show during the last phase does not unlock a second time.
        s.holdsLock = false;
        choiceResult = nowSelected;
      }
      return true;
    default:
      if (parent) parent->CloseMessageWindow();
      // A Close made while the frame was shrinking sets the flag again; dropping it here keeps it
      // from confirming the next showing.
      forceProgress = false;
      return false;
  }
}

bool ChoicesWindow::clickSelect(xna::Vector2 tap) {
  if (!messageSequencer || messageSequencer->phase != 1) return false;
  Sequencer& s = *messageSequencer;
  const float left = s.selectionPos.X - maxWindowSize.X / 2, right = s.selectionPos.X + maxWindowSize.X / 2;
  const float top = s.selectionPos.Y - maxWindowSize.Y / 2;
  // The comparisons are strict, so a tap exactly on a border hits nothing, here and between rows.
  if (!(left + static_cast<float>(edgeLeft()) < tap.X && tap.X < right - static_cast<float>(edgeRight()))) return false;
  for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
    // For a 176-pixel frame centred at 360 with a top edge of 16, the top is 272 and row 1 covers
    // 336 to 384.
    const float rowTop = top + static_cast<float>(edgeTop() + LINE_HEIGHT * i);
    if (!(rowTop < tap.Y && tap.Y < rowTop + LINE_HEIGHT)) continue;
    if (i == nowSelected) {
      confirm(s);
      return true;
    }
    nowSelected = i;
    playSystemSound(SystemSound::Select);
    // Returning false lets step go on to the keys, so decide pressed in the same step confirms the
    // row just tapped.
    return false;
  }
  return false;
}

void ChoicesWindow::Close() {
  // A request made while hidden is dropped and does not carry over to a later showing.
  if (windowState != WindowState::HIDE_WINDOW) forceProgress = true;
}

void ChoicesWindow::SetWindowPos(int x, int y) {
  windowPos = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
}

void ChoicesWindow::SetWindowSize(int x, int y) {
  windowSize = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
}

xna::Vector2 ChoicesWindow::anchor() const {
  return messageSequencer ? messageSequencer->selectionPos : xna::Vector2();
}

void ChoicesWindow::Draw() {
  // Advanced before the early returns, so the blinking runs on while the list is hidden.
  blinker.update();
  if (windowState == WindowState::HIDE_WINDOW) return;
  const xna::Vector2 corner = windowPos - windowSize / 2;
  if (window) window->Draw(corner, windowSize, xna::Color::White);
  if (windowState != WindowState::SHOW_CHOICES) return;
  // Set again on each draw because the loop below moves Y down row by row.
  textOffset = xna::Vector2(static_cast<float>(edgeLeft() + TEXT_OFFSET), static_cast<float>(edgeTop() + TEXT_OFFSET));
  boxOffset.Y = (LINE_HEIGHT - textSize.Y - 4) / 2;
  GameMain* game = GameMain::instance();
  // Holding the shared pointer keeps the set alive through the loop, where unselBox is only a raw
  // pointer into it.
  const std::shared_ptr<CommonWindow::ParamSet> set = menuSet ? menuSet : game ? game->getMenuParamSet() : nullptr;
  Engine::WindowDrawer* unselBox = set ? set->unselBox.get() : nullptr;
  for (size_t j = 0; j < choices.size(); ++j) {
    const xna::Vector2 boxPos = corner + textOffset - boxOffset;
    const xna::Vector2 boxSize = textSize + boxOffset * 2;
    if (unselBox) unselBox->Draw(boxPos, boxSize);
    // Drawn over the unselected box and under the text, so this order matters.
    if (static_cast<int>(j) == nowSelected && selBox) selBox->Draw(boxPos, boxSize, blinker.getColor());
    textDrawer->DrawString(choices[j], corner + textOffset, xna::Color::White, 0);
    // The text height cancels out, giving a pitch of 46 pixels. A height of 30 makes boxOffset.Y
    // 7, the box 44 high and the gap 2.
    textOffset.Y += textSize.Y + 2 * boxOffset.Y + 2;
  }
}

void ChoicesWindow::describe(Common::FieldSink& sink) const {
  sink.text("state", choicesWindowStateName(windowState));
  sink.beginList("items");
  for (const std::string& text : choices) sink.text("", text);
  sink.endList();
  sink.integer("cursor", nowSelected);
  sink.integer("result", choiceResult);
  const xna::Vector2 at = anchor();
  sink.beginList("anchor");
  sink.number("", at.X);
  sink.number("", at.Y);
  sink.endList();
}

}  // namespace Orvel::UI
