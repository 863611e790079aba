/*
 * Reads a held touch as a direction and moves the knob to match. getTouchButton returns the
 * direction and also stores the unit vector axis, which it clears whenever it returns None. With
 * IsFourWay set, update asks getTouchButton itself; otherwise it moves the knob by the axis that
 * the last call left.
 */
#include "binding/stick_gadget.h"

#include <cmath>

#include "binding/chip_graphics.h"
#include "binding/controller_virtual.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;
}  // namespace

bool StickGadget::isRange(VantorMath::Vector2 p) {
  // Once grabbed, the stick keeps its touch wherever the finger goes.
  if (holdsLiveTouch()) return true;
  return ButtonGadget::isRange(p);
}

bool StickGadget::isTouch() {
  if (!IsForceTouchDown) return ButtonGadget::isTouch();
  return findTouch();
}

// The result has length 1 with y pointing up: a touch 30 right of and 40 below the centre gives
// (0.6, -0.8). A touch on the centre gives zero instead of a division by zero.
void StickGadget::calculateAxix(VantorMath::Vector2 center, VantorMath::Vector2 touchPos) {
  VantorMath::Vector2 d = touchPos - center;
  float len = std::hypot(d.x, d.y);
  axis = len > 0 ? VantorMath::Vector2(d.x / len, -d.y / len) : VantorMath::Vector2();
}

bool StickGadget::checkIncideCircle(int centerX, int centerY, int rad, int posX, int posY) {
  long long dx = centerX - posX, dy = centerY - posY;
  return dx * dx + dy * dy < static_cast<long long>(rad) * rad;
}

StickGadget::Button StickGadget::getTouchButton() {
  if (!isTouch()) {
    axis = {};
    return Button::None;
  }
  switch (mState) {
    case State::ShowMove:
    case State::Show:
      break;
    // A disabled stick still answers, except while the field shows a message or choices.
    case State::Disable:
      if (mController->fieldShowsMessageOrChoices()) {
        axis = {};
        return Button::None;
      }
      break;
    default:
      axis = {};
      return Button::None;
  }
  VantorMath::Vector2 size = ResourceManager::Image::getSize(mParts);
  VantorMath::Vector2 c(mAnimShow.Pos.x + size.x / 2, mAnimShow.Pos.y + size.y / 2);
  VantorMath::Vector2 p = mTouchPoint->Pos;
  long long dx = static_cast<long long>(std::trunc(c.x)) - static_cast<long long>(std::trunc(p.x));
  long long dy = static_cast<long long>(std::trunc(c.y)) - static_cast<long long>(std::trunc(p.y));
  long long d2 = dx * dx + dy * dy;
  const long long outer = ResourceManager::ChipGraphics::ScreenHeight;
  if (d2 < 225 || d2 >= outer * outer) {  // the dead zone, and beyond the screen's height
    axis = {};
    return Button::None;
  }
  calculateAxix(c, p);
  const float m = IsFourWay ? kPi / 2 : kPi / 4;
  // The angle runs counterclockwise from the right and is brought into 0 to 2 pi. Adding half a
  // sector centres each sector on its direction, so straight up (90 degrees) becomes 135 in
  // four-way mode: sector 1, value 3.
  float theta = std::atan2(c.y - p.y, p.x - c.x) + kTwoPi;
  if (theta >= kTwoPi) theta -= kTwoPi;
  theta += m / 2;
  if (theta >= kTwoPi) theta -= kTwoPi;
  if (IsFourWay) return static_cast<Button>(2 * static_cast<int>(theta / m) + 1);
  const int a = static_cast<int>(theta / m);
  // b and cc look a quarter sector back and ahead, and an even sector, a main direction, wins over
  // a diagonal. At 30 degrees theta is 52.5, so a is 1 but b is 0 and the result is 1; at 45
  // degrees all three are 1 and the diagonal 2 stands.
  const int b = static_cast<int>((theta - m / 4) / m);
  const int cc = static_cast<int>((theta + m / 4) / m);
  for (int v : {a, b, cc})
    if (v == 0 || v == 2 || v == 4 || v == 6) return static_cast<Button>(v + 1);
  return static_cast<Button>(a + 1);
}

void StickGadget::update() {
  ButtonGadget::update();
  // Holding the dash button doubles the knob's throw; the controller may have no such button.
  ButtonGadget* dashButton = mController->getButton(ControllerVirtual::Button::DASH);
  const bool dash = dashButton && dashButton->isTouch();
  if (mState != State::DisableMove) mPosCenter = mAnimNow.Pos;
  if (mController->fieldShowsMessageOrChoices()) {
    mPosCenter = mAnimNow.Pos;
    return;
  }
  mPosCenter.z -= 1;  // the knob lies one step in front of the ring
  const float s = dash ? 40.0f : 20.0f;
  if (!IsFourWay) {
    // axis.y points up while screen y grows downward, hence the minus below.
    mPosCenter.x += s * axis.x;
    mPosCenter.y -= s * axis.y;
    return;
  }
  // These are 40 and 20 divided by the square root of 2, so a diagonal throw is as long as a
  // straight one.
  const float d = dash ? 28.284271f : 14.142136f;
  switch (getTouchButton()) {
    case Button::RIGHT:
      mPosCenter.x += s;
      break;
    case Button::UP:
      mPosCenter.y -= s;
      break;
    case Button::LEFT:
      mPosCenter.x -= s;
      break;
    case Button::DOWN:
      mPosCenter.y += s;
      break;
    case Button::RIGHT_UP:
      mPosCenter.x += d;
      mPosCenter.y -= d;
      break;
    case Button::LEFT_UP:
      mPosCenter.x -= d;
      mPosCenter.y -= d;
      break;
    case Button::LEFT_DOWN:
      mPosCenter.x -= d;
      mPosCenter.y += d;
      break;
    case Button::RIGHT_DOWN:
      mPosCenter.x += d;
      mPosCenter.y += d;
      break;
    case Button::None:
      break;
  }
}

// The knob is drawn after the base picture and shares its current colour.
void StickGadget::draw() {
  ButtonGadget::draw();
  ResourceManager::Image::draw(mPartsCenter, mPosCenter, 0, mAnimNow.Color);
}
