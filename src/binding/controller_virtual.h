/*
 * Owns the gadgets and the touch table and only borrows the game state. The owner sets the game
 * state, calls initialize(), then update() and draw() per frame, and requests a set with show() or
 * hide(). Input is read back by name through getValue() and as a vector through getAxis().
 */
#pragma once
// The on-screen virtual pad: eight buttons, one stick and two camera sliders over the
// 960 x 540 screen, the gadget set the game's situation calls for, a three-step camera mode,
// and the touch table its gadgets capture touches from.
#include <memory>
#include <string_view>
#include <vector>

#include "binding/button_gadget.h"
#include "binding/slider_gadget.h"
#include "binding/stick_gadget.h"
#include "binding/touch.h"

namespace VantorIO {
class GameMainState;
}

class ControllerVirtual {
 public:
  // The values index mButtonList and MAX is the number of buttons created, so they must stay
  // gapless from 0.
  enum class Button {
    CHECK = 0,
    DASH = 1,
    MENU = 2,
    CAMERA = 3,
    FPS = 4,
    RESET = 5,
    ZOOM_PLUS = 6,
    ZOOM_MINUS = 7,
    MAX = 8
  };
  enum class Stick { MOVE = 0, MAX = 1 };
  enum class Slider { CAMERA_VERTICAL = 0, CAMERA_HORIZONTAL = 1, MAX = 2 };
  // Outside Battle, Normal leaves the camera gadgets out, CameraShow lets them in and Photo hides
  // the whole pad.
  enum class Mode { Normal = 0, CameraShow = 1, Photo = 2, MAX = 3 };
  // All is no game situation: it selects the full gadget list and is what hide() records.
  enum class ShowGadget {
    All = 0,
    Logo = 1,
    Title = 2,
    Message = 3,
    MessageChoices = 4,
    Event = 5,
    Movie = 6,
    Menu = 7,
    Walk = 8,
    Battle = 9
  };
  using GadgetList = std::vector<ButtonGadget*>;

  static constexpr float ShowTime = 0.4f;

  ControllerVirtual() = default;
  // Each gadget is constructed with a pointer to this pad, so the pad must stay at one address.
  ControllerVirtual(const ControllerVirtual&) = delete;
  ControllerVirtual& operator=(const ControllerVirtual&) = delete;

  void initialize();
  void update();
  void draw();
  void show(ShowGadget inShowGadget, float inTime);
  void hide(float inTime);
  void updateModeShow();
  void updateMode();

  GadgetList getShowGadget(ShowGadget inShowGadget);
  GadgetList getShowGadget(ShowGadget inShowGadget, GadgetList& outDisableGadget, GadgetList& outHideGadget);
  GadgetList getCameraGadget();

  // Null before initialize.
  ButtonGadget* getButton(Button b) const;
  StickGadget* getStick(Stick s) const;
  SliderGadget* getSlider(Slider s) const;

  bool getValue(std::string_view inKeyType, int& outValue);
  VantorMath::Vector2 getAxis() const;

  VantorIO::Touch& Touch() { return mTouch; }
  const VantorIO::Touch& Touch() const { return mTouch; }
  bool Enable() const { return mEnable; }
  void setEnable(bool e) { mEnable = e; }
  const VantorIO::GameMainState* GameMain() const { return mGameMain; }
  void setGameMain(const VantorIO::GameMainState* g) { mGameMain = g; }
  Mode mode() const { return mMode; }
  ShowGadget currentSet() const { return mShowGadget; }
  bool isShowRequest() const { return mIsShow; }
  // Whether the field scene exists and shows its message or choice window.
  bool fieldShowsMessageOrChoices() const;

  // Refreshed from the map by Controller::update(); while both are true no camera gadget is shown.
  bool mapFixCamera = true;
  bool mapFixCameraMode = true;

 private:
  std::vector<std::unique_ptr<ButtonGadget>> mButtonList;
  std::vector<std::unique_ptr<StickGadget>> mStickList;
  std::vector<std::unique_ptr<SliderGadget>> mSliderList;
  VantorIO::Touch mTouch;
  bool mEnable = true;
  const VantorIO::GameMainState* mGameMain = nullptr;
  Mode mMode = Mode::Normal;
  // The last request, together with the set and time below; updateModeShow() replays it.
  bool mIsShow = true;
  ShowGadget mShowGadget = ShowGadget::Walk;
  float mShowTime = 0;
};
