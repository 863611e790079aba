/*
 * Blends a pad gadget between its looks and tracks the finger that pressed it. setState() picks
 * the source and target looks and the move's length; update() then advances the move by the host's
 * frame time and writes the position and colour that draw() uses. Touch testing is separate:
 * isTouch() refuses unless the gadget is shown or moving into view, and findTouch() keeps the
 * captured point between calls.
 */
#include "binding/button_gadget.h"

#include <algorithm>

#include "binding/controller_virtual.h"
#include "binding/host_input.h"
#include "host/input_state.h"

namespace {

// The look pairs: a state and the move into it.
int pairOf(ButtonGadget::State s) {
  switch (s) {
    case ButtonGadget::State::ShowMove:
    case ButtonGadget::State::Show:
      return 1;
    case ButtonGadget::State::DisableMove:
    case ButtonGadget::State::Disable:
      return 2;
    case ButtonGadget::State::HideMove:
    case ButtonGadget::State::Hide:
      return 3;
    case ButtonGadget::State::None:
      break;
  }
  return 0;
}

}  // namespace

void ButtonGadget::setShowAnim(const AnimData& a) {
  mAnimShow = a;
  mState = State::Show;
  mMoveElapsedTime = 0;
}

bool ButtonGadget::isShow(State inState) const {
  // None means the question is about the gadget's own state; any other value is judged by itself.
  State s = inState == State::None ? mState : inState;
  return s == State::ShowMove || s == State::Show;
}

bool ButtonGadget::isHide(State inState) const {
  State s = inState == State::None ? mState : inState;
  return s == State::HideMove || s == State::Hide;
}

bool ButtonGadget::isDisable(State inState) const {
  State s = inState == State::None ? mState : inState;
  return s == State::DisableMove || s == State::Disable;
}

void ButtonGadget::setState(float inTime, State inState) {
  State target = inState == State::None ? mState : inState;
  int from = pairOf(mState), to = pairOf(target);
  // A move already under way to the same look is left alone, so calling show() every frame does
  // not restart it.
  if (from == to) return;
  // The move starts from the old look's defined values, not from the point reached on screen. From
  // None no source is set and the previous one stays.
  if (from == 1) mMoveSrc = mAnimShow;
  if (from == 2) mMoveSrc = mAnimDisable;
  if (from == 3) mMoveSrc = mAnimHide;
  if (to == 1) {
    mState = State::ShowMove;
    mMoveDst = mAnimShow;
  } else if (to == 2) {
    mState = State::DisableMove;
    mMoveDst = mAnimDisable;
  } else {
    mState = State::HideMove;
    mMoveDst = mAnimHide;
  }
  // Reversing an unfinished move of the same length starts from the mirrored point.
  mMoveElapsedTime = std::max(mMoveEndTime - mMoveElapsedTime, 0.0f);
  // The line above needs the old length, so the new one is stored only afterwards. Reversing a 0.5
  // s move after 0.2 s starts at 0.3; a move that ran past its end starts at 0.
  mMoveStartTime = 0;
  mMoveEndTime = inTime;
}

void ButtonGadget::update() {
  State done;
  switch (mState) {
    case State::ShowMove:
      done = State::Show;
      break;
    case State::DisableMove:
      done = State::Disable;
      break;
    case State::HideMove:
      done = State::Hide;
      break;
    default:
      return;
  }
  mMoveElapsedTime += VantorIO::hostInput().deltaTime();
  const float length = mMoveEndTime - mMoveStartTime;
  // A zero length finishes at once, which also keeps it out of the division below.
  if (mMoveElapsedTime > mMoveEndTime || length == 0) {
    mState = done;
    mAnimNow.Pos = mMoveDst.Pos;
    // Looks hold colours as 0 to 1 and mAnimNow as 0 to 255. A look without a colour clears it, so
    // draw() falls back to mColor.
    if (mMoveDst.Color)
      mAnimNow.Color = *mMoveDst.Color * 255.0f;
    else
      mAnimNow.Color.reset();
    return;
  }
  // Progress from 0 to 1: a 0.5 s move with 0.2 s elapsed gives 0.4.
  const float t = 1 - (mMoveEndTime - mMoveElapsedTime) / length;
  mAnimNow.Pos = mMoveSrc.Pos + (mMoveDst.Pos - mMoveSrc.Pos) * t;
  // The base colour stands in for whichever end of the move has none, so the blend has two colours
  // to work with.
  VantorMath::Vector4 base = mColor ? *mColor : ResourceManager::Image::getColor(mParts);
  VantorMath::Vector4 f = base / 255.0f;
  VantorMath::Vector4 s = mMoveSrc.Color ? *mMoveSrc.Color : f;
  VantorMath::Vector4 d = mMoveDst.Color ? *mMoveDst.Color : f;
  mAnimNow.Color = (s + (d - s) * t) * 255.0f;
}

void ButtonGadget::draw() {
  ResourceManager::Image::draw(mParts, mAnimNow.Pos, 0, mAnimNow.Color ? mAnimNow.Color : mColor);
}

bool ButtonGadget::isRange(VantorMath::Vector2 p) {
  // A set hit range replaces the part's own rectangle. Otherwise the rectangle sits at the shown
  // look's position, so it does not follow the gadget during a move.
  if (mHitRange) return mHitRange->x <= p.x && p.x <= mHitRange->z && mHitRange->y <= p.y && p.y <= mHitRange->w;
  VantorMath::Vector2 size = ResourceManager::Image::getSize(mParts);
  const VantorMath::Vector3& o = mAnimShow.Pos;
  return o.x <= p.x && p.x <= o.x + size.x && o.y <= p.y && p.y <= o.y + size.y;
}

bool ButtonGadget::holdsLiveTouch() const {
  return mTouchPoint && (mTouchPoint->State == VantorIO::Touch::Point::StateEnum::Down ||
                         mTouchPoint->State == VantorIO::Touch::Point::StateEnum::Hold);
}

bool ButtonGadget::findTouch() {
  // A captured point stays captured when it slides outside; only the result turns false, and it
  // can turn true again. Once it is up, it is dropped and a new one is sought.
  if (mTouchPoint && mTouchPoint->State != VantorIO::Touch::Point::StateEnum::Up) return isRange(mTouchPoint->Pos);
  mTouchPoint.reset();
  // Every candidate is tested as by a gadget that holds nothing: a stick or slider that
  // already took one landing finger would otherwise accept any other one anywhere.
  VantorIO::Touch::PointRef found;
  // The loop does not stop at a match, so the last of several fingers landing inside is taken.
  for (const VantorIO::Touch::PointRef& p : mController->Touch().GetPoint())
    if (p->State == VantorIO::Touch::Point::StateEnum::Down && isRange(p->Pos)) found = p;
  mTouchPoint = std::move(found);
  return mTouchPoint != nullptr;
}

bool ButtonGadget::isTouch() {
  if (!isShow()) return false;  // a held touch stays held
  return findTouch();
}
