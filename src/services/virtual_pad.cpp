#include "services/virtual_pad.h"

#include "services/graphics.h"
#include "services/input.h"

namespace Orvel::Engine {

void VirtualPad::Draw(xna::Vector2 drawPosition, float padImageScale) {
  if (!Input::IsVirtualPadEnable()) return;
  // An id that names no image reads its size as 2147483647: scaled, that would not fit an
  // int, and such an image draws nothing anyway.
  if (!Graphics::sInstance || !Graphics::sInstance->find(virtualPadArrowImageId)) return;
  const int w = Graphics::GetImageWidth(virtualPadArrowImageId);
  const int h = Graphics::GetImageHeight(virtualPadArrowImageId);
  const int dw = static_cast<int>(static_cast<float>(w) * padImageScale);
  const int dh = static_cast<int>(static_cast<float>(h) * padImageScale);
  Graphics::DrawImage(
      virtualPadArrowImageId,
      xna::Rectangle(static_cast<int>(drawPosition.X) - dw / 2, static_cast<int>(drawPosition.Y) - dh / 2, dw, dh),
      xna::Rectangle(0, 0, w, h), 1);
}

}  // namespace Orvel::Engine
