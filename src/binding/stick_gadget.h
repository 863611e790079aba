#pragma once
// The pad's stick: a ring and a knob; the touch it holds gives a direction (four or eight
// ways) and a unit axis.
#include "binding/button_gadget.h"

class StickGadget : public ButtonGadget {
 public:
  enum class Button {
    None = 0,
    RIGHT = 1,
    RIGHT_UP = 2,
    UP = 3,
    LEFT_UP = 4,
    LEFT = 5,
    LEFT_DOWN = 6,
    DOWN = 7,
    RIGHT_DOWN = 8
  };

  using ButtonGadget::ButtonGadget;
  void update() override;
  void draw() override;
  bool isRange(VantorMath::Vector2 p) override;
  bool isTouch() override;
  virtual Button getTouchButton();

  VantorMath::Vector2 getAxis() const { return axis; }
  void calculateAxix(VantorMath::Vector2 center, VantorMath::Vector2 touchPos);
  static bool checkIncideCircle(int centerX, int centerY, int rad, int posX, int posY);

  ResourceManager::Image::Parts PartsCenter() const { return mPartsCenter; }
  void setPartsCenter(ResourceManager::Image::Parts p) { mPartsCenter = p; }
  VantorMath::Vector3 posCenter() const { return mPosCenter; }

  bool IsFourWay = false;
  bool IsForceTouchDown = false;

 private:
  ResourceManager::Image::Parts mPartsCenter = ResourceManager::Image::Parts::None;
  VantorMath::Vector3 mPosCenter;
  VantorMath::Vector2 axis;  // x right, y up
};
