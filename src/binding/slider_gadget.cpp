/*
 * Turns a held touch into PLUS or MINUS and shifts the knob along its track to show it. Touches
 * are measured from mAnimShow.Pos, unless a hit range is set for the range test, while the
 * pictures are placed from mAnimNow.Pos. update stores the knob position that draw uses, so it has
 * to run first.
 */
#include "binding/slider_gadget.h"

#include <cmath>

// The edges count as inside, and mHitMargin widens the rectangle on both axes. A vertical slider
// swaps the picture's width and height, because it is drawn turned.
bool SliderGadget::isRange(VantorMath::Vector2 p) {
  if (holdsLiveTouch()) return true;
  VantorMath::Vector4 r;
  if (mHitRange) {
    r = *mHitRange;
  } else {
    VantorMath::Vector2 size = ResourceManager::Image::getSize(mParts);
    const VantorMath::Vector3& o = mAnimShow.Pos;
    r = mIsVertical ? VantorMath::Vector4(o.x, o.y, o.x + size.y, o.y + size.x)
                    : VantorMath::Vector4(o.x, o.y, o.x + size.x, o.y + size.y);
  }
  return r.x - mHitMargin.x <= p.x && p.x <= r.z + mHitMargin.x && r.y - mHitMargin.y <= p.y &&
         p.y <= r.w + mHitMargin.y;
}

int SliderGadget::checkIncideCircle(int centerX, int centerY, int rad, int posX, int posY) {
  long long dx = centerX - posX, dy = centerY - posY;
  return dx * dx + dy * dy < static_cast<long long>(rad) * rad ? 1 : 0;
}

SliderGadget::Button SliderGadget::getTouchButton() {
  if (!isShow() || !isTouch()) return Button::None;
  VantorMath::Vector2 size = ResourceManager::Image::getSize(mParts);
  const VantorMath::Vector3& o = mAnimShow.Pos;
  VantorMath::Vector2 c = mIsVertical ? VantorMath::Vector2(o.x + size.y / 2, o.y + size.x / 2)
                                      : VantorMath::Vector2(o.x + size.x / 2, o.y + size.y / 2);
  VantorMath::Vector2 p = mTouchPoint->Pos;
  long long ix = static_cast<long long>(std::trunc(c.x)) - static_cast<long long>(std::trunc(p.x));
  long long iy = static_cast<long long>(std::trunc(c.y)) - static_cast<long long>(std::trunc(p.y));
  long long d2 = ix * ix + iy * iy;
  // Less than 15 pixels from the centre is a dead zone, and from 1000 pixels on the touch no
  // longer counts.
  if (d2 < 225 || d2 > 999999) return Button::None;
  const float dx = p.x - c.x, dy = p.y - c.y;
  // The diagonals through the centre make four quarters, and only the two along the track answer.
  // On a vertical slider dx = 10, dy = -40 is PLUS, but dx = 40, dy = -10 is None.
  if (mIsVertical) {
    if (dx > dy && dy < -dx) return Button::PLUS;   // above the centre
    if (dx < dy && dy > -dx) return Button::MINUS;  // below
  } else {
    if (dx < dy && dx < -dy) return Button::MINUS;  // left
    if (dx > dy && dx > -dy) return Button::PLUS;   // right
  }
  return Button::None;
}

void SliderGadget::update() {
  ButtonGadget::update();
  VantorMath::Vector2 track = ResourceManager::Image::getSize(mParts);
  VantorMath::Vector2 knob = ResourceManager::Image::getSize(mPartsCenter);
  mPosCenter = mAnimNow.Pos;
  mPosCenter.z -= 2;
  // rest centres the knob on the track: a track 200 long and a 40 by 30 knob give rest 80 and push
  // 85.
  const float rest = track.x / 2 - knob.x / 2;
  const float push = track.x / 2 - knob.y / 2;
  Button b = getTouchButton();
  if (mIsVertical) {
    mPosCenter.y += rest;
    if (b == Button::PLUS) mPosCenter.y -= push;
    if (b == Button::MINUS) mPosCenter.y += push;
  } else {
    mPosCenter.x += rest;
    if (b == Button::PLUS) mPosCenter.x += push;
    if (b == Button::MINUS) mPosCenter.x -= push;
  }
}

void SliderGadget::draw() {
  if (!mIsVertical) {
    ResourceManager::Image::draw(mParts, mAnimNow.Pos, 0, std::nullopt);
    ResourceManager::Image::draw(mPartsCenter, mPosCenter, 0, std::nullopt);
    return;
  }
  // Turned by 90 degrees about their centres, each picture covers the rectangle that starts
  // at its unturned position.
  VantorMath::Vector2 track = ResourceManager::Image::getSize(mParts);
  VantorMath::Vector2 knob = ResourceManager::Image::getSize(mPartsCenter);
  // For a 200 by 40 track a is 80: drawn at x - 80, y + 80 and turned, it covers x to x + 40 and y
  // to y + 200.
  const float a = track.x / 2 - track.y / 2, b = knob.x / 2 - knob.y / 2;
  ResourceManager::Image::draw(mParts, {mAnimNow.Pos.x - a, mAnimNow.Pos.y + a, mAnimNow.Pos.z}, 90, std::nullopt);
  ResourceManager::Image::draw(mPartsCenter, {mPosCenter.x - b, mPosCenter.y + b, mPosCenter.z}, 90, std::nullopt);
}
