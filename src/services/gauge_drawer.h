#pragma once
// A bar gauge from three window frames: the background, the fill, and the fill used when
// the gauge is full. The fill is drawn at the gauge's own position whatever the
// orientation, so every gauge grows from its top-left corner; the fraction is not clamped.
#include "services/window_drawer.h"
#include "xna/color.h"
#include "xna/vector2.h"

namespace Orvel::Engine {

class GaugeDrawer {
 public:
  enum class GaugeOrientetion {
    HorizonalLeftToRight = 0,
    HorizonalRightToLeft = 1,
    VerticalUpToDown = 2,
    VerticalDownToUp = 3
  };

  // The three frames are owned by the caller and outlive the gauge; a missing one is not drawn.
  GaugeDrawer(WindowDrawer* b, WindowDrawer* gauge, WindowDrawer* max)
      : baseWindowDrawer(b), gaugeWindowDrawer(gauge), gaugeMaxWindowDrawer(max) {}

  // The full-gauge frame fills from parcent 1.0 on.
  void Draw(xna::Vector2 position, xna::Vector2 gaugeSize, float parcent, GaugeOrientetion gaugeOrientetion);
  // Always the normal fill frame, tinted.
  void Draw(xna::Vector2 position, xna::Vector2 gaugeSize, float parcent, GaugeOrientetion gaugeOrientetion,
            xna::Color gaugeColor);

  WindowDrawer* baseWindowDrawer = nullptr;
  WindowDrawer* gaugeWindowDrawer = nullptr;
  WindowDrawer* gaugeMaxWindowDrawer = nullptr;

 private:
  static xna::Vector2 GetDrawSize(xna::Vector2 gaugeSize, float parcent, GaugeOrientetion gaugeOrientetion);
};

}  // namespace Orvel::Engine
