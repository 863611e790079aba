/*
 * Draws a bar gauge in two layers: the background at full size, then a fill whose length along the
 * orientation's axis is the gauge size times the fraction.
 */
#include "services/gauge_drawer.h"

namespace Orvel::Engine {

xna::Vector2 GaugeDrawer::GetDrawSize(xna::Vector2 gaugeSize, float parcent, GaugeOrientetion gaugeOrientetion) {
  switch (gaugeOrientetion) {
    case GaugeOrientetion::HorizonalLeftToRight:
    case GaugeOrientetion::HorizonalRightToLeft:
      // The fraction scales the width alone: a 200 x 20 gauge at 0.25 gets a 50 x 20 fill, and at
      // 1.5 a 300 x 20 one, which reaches past the background.
      return {gaugeSize.X * parcent, gaugeSize.Y};
    case GaugeOrientetion::VerticalUpToDown:
    case GaugeOrientetion::VerticalDownToUp:
      return {gaugeSize.X, gaugeSize.Y * parcent};
    default:
      return gaugeSize;
  }
}

void GaugeDrawer::Draw(xna::Vector2 position, xna::Vector2 gaugeSize, float parcent,
                       GaugeOrientetion gaugeOrientetion) {
  if (baseWindowDrawer) baseWindowDrawer->Draw(position, gaugeSize, xna::Color::White);
  // The tinted overload has no such switch.
  WindowDrawer* fill = parcent >= 1.0f ? gaugeMaxWindowDrawer : gaugeWindowDrawer;
  if (fill) fill->Draw(position, GetDrawSize(gaugeSize, parcent, gaugeOrientetion), xna::Color::White);
}

void GaugeDrawer::Draw(xna::Vector2 position, xna::Vector2 gaugeSize, float parcent, GaugeOrientetion gaugeOrientetion,
                       xna::Color gaugeColor) {
  if (baseWindowDrawer) baseWindowDrawer->Draw(position, gaugeSize, xna::Color::White);
  if (gaugeWindowDrawer)
    gaugeWindowDrawer->Draw(position, GetDrawSize(gaugeSize, parcent, gaugeOrientetion), gaugeColor);
}

}  // namespace Orvel::Engine
