#pragma once
// A gadget of the on-screen pad: one part of the atlas with three looks (shown, disabled,
// hidden), timed moves between them, and the touch it captured.
#include <optional>

#include "binding/resource_image.h"
#include "binding/touch.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "binding/vector4.h"

class ControllerVirtual;

class ButtonGadget {
 public:
  enum class State { None = 0, ShowMove = 1, Show = 2, DisableMove = 3, Disable = 4, HideMove = 5, Hide = 6 };
  struct AnimData {
    VantorMath::Vector3 Pos;                   // top-left corner in virtual pixels, z order
    std::optional<VantorMath::Vector4> Color;  // absolute factors 0 to 1; none: the base colour
  };

  explicit ButtonGadget(ControllerVirtual* inController) : mController(inController) {}
  virtual ~ButtonGadget() = default;
  ButtonGadget(const ButtonGadget&) = delete;
  ButtonGadget& operator=(const ButtonGadget&) = delete;

  virtual void setHitRange(VantorMath::Vector4 inRange) { mHitRange = inRange; }
  virtual void setHitMargin(VantorMath::Vector2 inMargin) { mHitMargin = inMargin; }
  virtual void update();
  virtual void draw();
  virtual bool isRange(VantorMath::Vector2 p);
  virtual bool isTouch();

  void setShowAnim(const AnimData& a);
  void setDisableAnim(const AnimData& a) { mAnimDisable = a; }
  void setHideAnim(const AnimData& a) { mAnimHide = a; }
  const AnimData& GetAnimShow() const { return mAnimShow; }

  bool isShow(State inState = State::None) const;
  bool isHide(State inState = State::None) const;
  bool isDisable(State inState = State::None) const;
  void show(float inTime) { setState(inTime, State::Show); }
  void disable(float inTime) { setState(inTime, State::Disable); }
  void hide(float inTime) { setState(inTime, State::Hide); }
  void setState(float inTime, State inState);

  ResourceManager::Image::Parts Parts() const { return mParts; }
  void setParts(ResourceManager::Image::Parts p) { mParts = p; }
  VantorMath::Vector3 Pos() const { return mAnimNow.Pos; }
  const AnimData& animNow() const { return mAnimNow; }
  const std::optional<VantorMath::Vector4>& Color() const { return mColor; }
  void setColor(const std::optional<VantorMath::Vector4>& c) { mColor = c; }
  State state() const { return mState; }
  const VantorIO::Touch::PointRef& touchPoint() const { return mTouchPoint; }

 protected:
  // Steps 2 to 4 of the touch test: follow the held touch, else take a new one.
  bool findTouch();
  bool holdsLiveTouch() const;

  ControllerVirtual* mController;
  ResourceManager::Image::Parts mParts = ResourceManager::Image::Parts::None;
  AnimData mAnimNow;  // colour here in 0 to 255 units
  AnimData mAnimShow, mAnimHide, mAnimDisable;
  std::optional<VantorMath::Vector4> mHitRange;  // left, top, right, bottom, bounds included
  VantorMath::Vector2 mHitMargin;
  std::optional<VantorMath::Vector4> mColor;  // 0 to 255; none: the part's default
  float mMoveStartTime = -1, mMoveEndTime = -1, mMoveElapsedTime = 0;
  AnimData mMoveSrc, mMoveDst;
  VantorIO::Touch::PointRef mTouchPoint;
  State mState = State::None;
};
