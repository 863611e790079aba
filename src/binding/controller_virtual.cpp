/*
 * Builds and lays out the gadgets of the on-screen pad, decides which are shown, disabled or
 * hidden, and turns touches on them into named levels. show() and hide() record the request and
 * pass state changes on to the gadgets; a touch that changes the camera mode replays that record,
 * so the same request is worked out again under the new mode. getShowGadget() is where the
 * requested set, the camera mode and the two map camera flags are combined. Until initialize() has
 * run the gadget lists are empty and the getters give null.
 */
#include "binding/controller_virtual.h"

#include <algorithm>

#include "binding/chip_graphics.h"
#include "binding/controller.h"
#include "binding/game_main_state.h"

namespace {

using Parts = ResourceManager::Image::Parts;
using VantorMath::Vector2;
using VantorMath::Vector3;
using VantorMath::Vector4;

// Compares addresses, so a null in the second list matches only null entries and callers may pass
// unfiltered getter results.
void removeAll(ControllerVirtual::GadgetList& from, const ControllerVirtual::GadgetList& what) {
  std::erase_if(from, [&](ButtonGadget* g) { return std::find(what.begin(), what.end(), g) != what.end(); });
}

bool contains(const ControllerVirtual::GadgetList& l, const ButtonGadget* g) {
  return std::find(l.begin(), l.end(), g) != l.end();
}

}  // namespace

// Calling this again destroys the old gadgets, so pointers taken earlier from the getters or from
// a gadget list become invalid.
void ControllerVirtual::initialize() {
  mButtonList.clear();
  mStickList.clear();
  mSliderList.clear();
  // The position in the list is the enum value; getButton() and getSlider() index by it.
  for (int i = 0; i < static_cast<int>(Button::MAX); ++i) mButtonList.push_back(std::make_unique<ButtonGadget>(this));
  mStickList.push_back(std::make_unique<StickGadget>(this));
  for (int i = 0; i < static_cast<int>(Slider::MAX); ++i) mSliderList.push_back(std::make_unique<SliderGadget>(this));

  const Vector2 S(ResourceManager::ChipGraphics::ScreenWidth, ResourceManager::ChipGraphics::ScreenHeight);
  // G is an eighth of the screen, 120 x 67.5, and serves as the layout grid. M is a quarter, 240 x
  // 135, the distance a gadget moves away when it hides.
  const Vector2 G = S * 0.125f, M = S * 0.25f;
  constexpr float z = -10;
  auto size = [](Parts p) { return ResourceManager::Image::getSize(p); };
  // One gadget's looks: shown at pos, disabled in place, hidden at pos + hideOffset.
  auto lay = [&](ButtonGadget& g, Parts part, Vector2 pos, Vector2 hideOffset, std::optional<Vector4> disabled,
                 std::optional<Vector4> hidden) {
    g.setParts(part);
    g.setShowAnim({Vector3(pos.x, pos.y, z), std::nullopt});
    g.setDisableAnim({Vector3(pos.x, pos.y, z), disabled});
    g.setHideAnim({Vector3(pos.x + hideOffset.x, pos.y + hideOffset.y, z), hidden});
  };
  // Gadgets laid out with these colours stay in place and fade; the ones given nullopt keep their
  // colour and move by hideOffset instead.
  const Vector4 faint(1, 1, 1, 0.1f), clear(1, 1, 1, 0);

  Vector2 w = size(Parts::CHECK);
  ButtonGadget& check = *getButton(Button::CHECK);
  lay(check, Parts::CHECK, {S.x - w.x - 20, S.y - w.y}, {0, 0}, faint, clear);
  // From (750, 421.875) to (960, 540), set independently of the picture's size.
  check.setHitRange(Vector4(G.x * 6.25f, G.y * 6.25f, G.x * 8, G.y * 8));

  w = size(Parts::MENU);
  lay(*getButton(Button::MENU), Parts::MENU, {S.x - w.x / 2, -w.y / 2}, {M.x, -M.y}, std::nullopt, std::nullopt);

  w = size(Parts::CAMERA);
  const Vector2 cameraPos(-w.x / 2, -w.y / 2);
  lay(*getButton(Button::CAMERA), Parts::CAMERA, cameraPos, {-M.x, -M.y}, std::nullopt, std::nullopt);
  const float B = cameraPos.y + w.y - 7;  // FPS and RESET stand with their bottoms on it

  w = size(Parts::DASH);
  const Vector2 dashPos(S.x - w.x + 30, S.y - w.y - 130);
  ButtonGadget& dash = *getButton(Button::DASH);
  lay(dash, Parts::DASH, dashPos, {0, 0}, clear, clear);
  // From (840, 270) to (960, 405). It ends above the check button's range, which starts at y
  // 421.875, so the two do not overlap.
  dash.setHitRange(Vector4(G.x * 7, G.y * 4, G.x * 8, G.y * 6));
  const float C = dashPos.x + w.x / 2;  // the centre line of the dash button

  w = size(Parts::STICK);
  StickGadget& stick = *getStick(Stick::MOVE);
  lay(stick, Parts::STICK, {G.x - w.x / 2, G.y * 6 - w.y / 2}, {0, 0}, faint, clear);
  stick.setPartsCenter(Parts::STICK_CENTER);

  w = size(Parts::FPS);
  lay(*getButton(Button::FPS), Parts::FPS, {G.x - 10, B - w.y}, {0, -M.y}, std::nullopt, std::nullopt);
  w = size(Parts::RESET);
  lay(*getButton(Button::RESET), Parts::RESET, {S.x - G.x - w.x + 10, B - w.y}, {0, -M.y}, std::nullopt, std::nullopt);
  w = size(Parts::PLUS);
  lay(*getButton(Button::ZOOM_PLUS), Parts::PLUS, {C - w.x / 2, G.y * 3}, {M.x, 0}, std::nullopt, std::nullopt);
  w = size(Parts::MINUS);
  lay(*getButton(Button::ZOOM_MINUS), Parts::MINUS, {C - w.x / 2, G.y * 1.75f}, {M.x, 0}, std::nullopt, std::nullopt);

  w = size(Parts::SLIDER);
  SliderGadget& vertical = *getSlider(Slider::CAMERA_VERTICAL);
  // S.x - C mirrors the dash button's centre line to the left side. The slider stands upright, so
  // its width on screen is w.y and half of that centres it.
  lay(vertical, Parts::SLIDER, {S.x - C - w.y / 2, G.y * 1.5f}, {-M.x, 0}, std::nullopt, std::nullopt);
  vertical.setPartsCenter(Parts::SLIDER_CENTER);
  vertical.setVertical(true);
  vertical.setHitMargin(Vector2(w.y / 2, w.y / 2));
  SliderGadget& horizontal = *getSlider(Slider::CAMERA_HORIZONTAL);
  lay(horizontal, Parts::SLIDER, {G.x * 6.25f - w.x, S.y - w.y - 20}, {0, M.y}, std::nullopt, std::nullopt);
  horizontal.setPartsCenter(Parts::SLIDER_CENTER);
  horizontal.setHitMargin(Vector2(w.y / 2, w.y / 2));

  // Records a hidden pad as the current request, with zero time, so a replay by updateModeShow()
  // keeps it hidden until the first show().
  hide(0);
}

// MAX gives null too, since its value equals the list size.
ButtonGadget* ControllerVirtual::getButton(Button b) const {
  size_t i = static_cast<size_t>(b);
  return i < mButtonList.size() ? mButtonList[i].get() : nullptr;
}

StickGadget* ControllerVirtual::getStick(Stick s) const {
  size_t i = static_cast<size_t>(s);
  return i < mStickList.size() ? mStickList[i].get() : nullptr;
}

SliderGadget* ControllerVirtual::getSlider(Slider s) const {
  size_t i = static_cast<size_t>(s);
  return i < mSliderList.size() ? mSliderList[i].get() : nullptr;
}

bool ControllerVirtual::fieldShowsMessageOrChoices() const {
  return mGameMain && mGameMain->hasMapScene() &&
         (mGameMain->isMessageWindowVisible() || mGameMain->isChoicesWindowVisible());
}

// Touches are stepped first because updateMode() reads their frame count, and the mode before the
// gadgets, so that a state it sets is already in place when they step.
void ControllerVirtual::update() {
  mTouch.update();
  updateMode();
  // All bypasses the mode and map filters, so hidden and disabled gadgets are stepped as well.
  for (ButtonGadget* g : getShowGadget(ShowGadget::All)) g->update();
}

void ControllerVirtual::draw() {
  for (ButtonGadget* g : getShowGadget(ShowGadget::All)) g->draw();
}

// The CAMERA button is left out on purpose: it has to stay on screen in Normal mode, as touching
// it is what brings these gadgets up.
ControllerVirtual::GadgetList ControllerVirtual::getCameraGadget() {
  GadgetList l;
  for (Button b : {Button::FPS, Button::RESET, Button::ZOOM_PLUS, Button::ZOOM_MINUS})
    if (ButtonGadget* g = getButton(b)) l.push_back(g);
  if (SliderGadget* s = getSlider(Slider::CAMERA_HORIZONTAL)) l.push_back(s);
  if (SliderGadget* s = getSlider(Slider::CAMERA_VERTICAL)) l.push_back(s);
  return l;
}

ControllerVirtual::GadgetList ControllerVirtual::getShowGadget(ShowGadget inShowGadget) {
  GadgetList d, h;
  return getShowGadget(inShowGadget, d, h);
}

// Returns the gadgets to show and fills the other two lists with the rest. For Walk in Normal
// mode, the eleven gadgets lose the six camera ones: CHECK, DASH, MENU, CAMERA and the stick are
// returned and the six go to the hide list. For All both output lists stay empty.
ControllerVirtual::GadgetList ControllerVirtual::getShowGadget(ShowGadget inShowGadget, GadgetList& outDisableGadget,
                                                               GadgetList& outHideGadget) {
  outDisableGadget.clear();
  outHideGadget.clear();
  GadgetList all;
  for (auto& b : mButtonList) all.push_back(b.get());
  for (auto& s : mStickList) all.push_back(s.get());
  for (auto& s : mSliderList) all.push_back(s.get());
  if (inShowGadget == ShowGadget::All) return all;

  GadgetList& D = outDisableGadget;
  GadgetList A;
  ButtonGadget* check = getButton(Button::CHECK);
  ButtonGadget* stick = getStick(Stick::MOVE);
  // While true, the camera gadgets are taken out below. Only CameraShow and Photo clear it, and
  // not during Battle.
  bool cameraStep = true;
  switch (inShowGadget) {
    case ShowGadget::Logo:
      break;
    case ShowGadget::Title:
    case ShowGadget::MessageChoices:
    case ShowGadget::Menu:
      D = {check, stick};
      break;
    case ShowGadget::Message:
    case ShowGadget::Event:
    case ShowGadget::Movie:
      A = {check};
      D = {stick};
      break;
    case ShowGadget::Battle:
      A = {getButton(Button::DASH), check, stick};
      break;
    default:
      A = all;
      break;  // Walk, and any value outside the sets
  }
  // The getters may have given null, and show() calls through these pointers without a test.
  std::erase(A, nullptr);
  std::erase(D, nullptr);
  // Battle ignores the camera mode, so its three gadgets stay even if Photo is on.
  if (inShowGadget != ShowGadget::Battle) {
    if (mMode == Mode::Photo) {
      // With both lists empty the closing loop puts the whole pad, the CAMERA button included, on
      // the hide list.
      A.clear();
      D.clear();
      cameraStep = false;
    } else if (mMode == Mode::CameraShow) {
      cameraStep = false;
    }
  }
  if (cameraStep) {
    GadgetList camera = getCameraGadget();
    removeAll(A, camera);
    removeAll(D, camera);
  }
  // A fixed map camera takes away the position, zoom and rotation gadgets but leaves FPS, which
  // has its own flag. Only A needs filtering, as D holds at most the check button and the stick.
  if (mapFixCamera) {
    GadgetList fixed;
    for (Button b : {Button::RESET, Button::ZOOM_PLUS, Button::ZOOM_MINUS}) fixed.push_back(getButton(b));
    fixed.push_back(getSlider(Slider::CAMERA_VERTICAL));
    fixed.push_back(getSlider(Slider::CAMERA_HORIZONTAL));
    removeAll(A, fixed);
  }
  if (mapFixCameraMode) removeAll(A, {getButton(Button::FPS)});
  // Has to come last, so that whatever the filters above removed ends up hidden.
  for (ButtonGadget* g : all)
    if (!contains(A, g) && !contains(D, g)) outHideGadget.push_back(g);
  return A;
}

// Controller::update() calls this each frame the pad is up, so the state tests matter: a gadget
// already in the wanted state is not set again.
void ControllerVirtual::show(ShowGadget inShowGadget, float inTime) {
  mShowGadget = inShowGadget;
  mIsShow = true;
  mShowTime = inTime;
  GadgetList D, H;
  GadgetList A = getShowGadget(inShowGadget, D, H);
  for (ButtonGadget* g : A)
    if (!g->isShow()) g->setState(inTime, ButtonGadget::State::Show);
  for (ButtonGadget* g : D)
    if (!g->isDisable()) g->setState(inTime, ButtonGadget::State::Disable);
  // A one-frame event lock hides nothing.
  if (inShowGadget == ShowGadget::Event && VantorIO::Controller::elapsedFramesDuringEvent < 2) return;
  for (ButtonGadget* g : H)
    if (!g->isHide()) g->setState(inTime, ButtonGadget::State::Hide);
}

// Recording All as the set also switches off the Battle rule for CANCEL_0 in getValue().
void ControllerVirtual::hide(float inTime) {
  mShowGadget = ShowGadget::All;
  mIsShow = false;
  mShowTime = inTime;
  for (ButtonGadget* g : getShowGadget(ShowGadget::All))
    if (!g->isHide()) g->setState(inTime, ButtonGadget::State::Hide);
}

void ControllerVirtual::updateModeShow() {
  if (mIsShow)
    show(mShowGadget, mShowTime);
  else
    hide(mShowTime);
}

// A fresh touch moves the mode on: Normal, CameraShow, Photo and back to Normal. Only the step out
// of Photo accepts a touch anywhere; the others need the CAMERA button.
void ControllerVirtual::updateMode() {
  if (mTouch.draggingFrames() != 1) return;
  ButtonGadget* camera = getButton(Button::CAMERA);
  if (!camera) return;
  if (mMode == Mode::Photo) {
    mMode = Mode::Normal;
    camera->setColor(Vector4(255, 255, 255, 127.5f));
    updateModeShow();
    return;
  }
  if (!camera->isTouch()) return;
  if (mMode == Mode::Normal) {
    // With both flags set, getShowGadget() would remove all six camera gadgets, so CameraShow
    // would add nothing and is skipped.
    if (mapFixCamera && mapFixCameraMode) {
      mMode = Mode::Photo;
      camera->setColor(Vector4(0, 0, 0, 0));
    } else {
      mMode = Mode::CameraShow;
      camera->setColor(Vector4(109, 247, 156, 191.25f));
    }
  } else if (mMode == Mode::CameraShow) {
    mMode = Mode::Photo;
    camera->setColor(Vector4(0, 0, 0, 0));
  }
  updateModeShow();
}

// The result says whether the level is nonzero; on false the controller asks the host input
// instead. A disabled pad gives false and 0 for any name.
bool ControllerVirtual::getValue(std::string_view inKeyType, int& outValue) {
  outValue = 0;
  if (!mEnable) return false;
  auto touched = [this](Button b) {
    ButtonGadget* g = getButton(b);
    return g && g->isTouch();
  };
  using SB = StickGadget::Button;
  // The stick is asked once for each direction the name accepts.
  auto stickGives = [this](SB x, SB y, SB z) {
    // A diagonal answers two names: RIGHT_UP gives 1 for both UP_0 and RIGHT_0, while LEFT answers
    // only LEFT_0.
    StickGadget* s = getStick(Stick::MOVE);
    return s && (s->getTouchButton() == x || s->getTouchButton() == y || s->getTouchButton() == z);
  };
  auto slider = [this](Slider which) {
    SliderGadget* s = getSlider(which);
    if (!s) return 0;
    if (s->getTouchButton() == SliderGadget::Button::PLUS) return 1;
    if (s->getTouchButton() == SliderGadget::Button::MINUS) return -1;
    return 0;
  };
  // In Battle, where MENU is hidden, a touch on DASH gives both DASH_0 and CANCEL_0. Names without
  // a gadget, such as MENU_0, keep 0.
  int v = 0;
  if (inKeyType == "DECIDE_0")
    v = touched(Button::CHECK);
  else if (inKeyType == "DASH_0")
    v = touched(Button::DASH);
  else if (inKeyType == "CANCEL_0")
    v = touched(Button::MENU) || (mShowGadget == ShowGadget::Battle && touched(Button::DASH));
  else if (inKeyType == "PAD_CAMERA_CONTROL_MODE_CHANGE")
    v = touched(Button::FPS);
  else if (inKeyType == "PAD_CAMERA_POSITION_RESET")
    v = touched(Button::RESET);
  else if (inKeyType == "PAD_CAMERA_ZOOM_IN")
    v = touched(Button::ZOOM_PLUS);
  else if (inKeyType == "PAD_CAMERA_ZOOM_OUT")
    v = touched(Button::ZOOM_MINUS);
  else if (inKeyType == "UP_0")
    v = stickGives(SB::UP, SB::RIGHT_UP, SB::LEFT_UP);
  else if (inKeyType == "DOWN_0")
    v = stickGives(SB::DOWN, SB::LEFT_DOWN, SB::RIGHT_DOWN);
  else if (inKeyType == "LEFT_0")
    v = stickGives(SB::LEFT, SB::LEFT_DOWN, SB::LEFT_UP);
  else if (inKeyType == "RIGHT_0")
    v = stickGives(SB::RIGHT, SB::RIGHT_DOWN, SB::RIGHT_UP);
  else if (inKeyType == "PAD_CAMERA_VERTICAL_ROT_UP" || inKeyType == "PAD_CAMERA_VERTICAL_ROT_DOWN")
    v = slider(Slider::CAMERA_VERTICAL);
  else if (inKeyType == "PAD_CAMERA_HORIZONTAL_ROT_CLOCKWISE" ||
           inKeyType == "PAD_CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE")
    v = slider(Slider::CAMERA_HORIZONTAL);
  outValue = v;
  return v != 0;
}

VantorMath::Vector2 ControllerVirtual::getAxis() const {
  StickGadget* s = getStick(Stick::MOVE);
  return s ? s->getAxis() : VantorMath::Vector2();
}
