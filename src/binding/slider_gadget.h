#pragma once
// A camera slider of the pad: a track and a knob, read as PLUS or MINUS by the side of its
// centre the held touch is on.
#include "binding/button_gadget.h"

class SliderGadget : public ButtonGadget {
 public:
  enum class Button { None = 0, MINUS = 1, PLUS = 2 };

  using ButtonGadget::ButtonGadget;
  void update() override;
  void draw() override;
  bool isRange(VantorMath::Vector2 p) override;
  Button getTouchButton();
  static int checkIncideCircle(int centerX, int centerY, int rad, int posX, int posY);

  ResourceManager::Image::Parts PartsCenter() const { return mPartsCenter; }
  void setPartsCenter(ResourceManager::Image::Parts p) { mPartsCenter = p; }
  bool IsVertical() const { return mIsVertical; }
  void setVertical(bool v) { mIsVertical = v; }
  VantorMath::Vector3 posCenter() const { return mPosCenter; }

 private:
  ResourceManager::Image::Parts mPartsCenter = ResourceManager::Image::Parts::None;
  VantorMath::Vector3 mPosCenter;
  bool mIsVertical = false;
};
