#pragma once
// The drawable the VR drawer hands the eye renders when it shows only the 2D screen.
#include "binding/render.h"

namespace Orvel::Engine {

class VrSimpleDrawable : public VantorGfx::Drawable {
 public:
  // On the left or right eye render: the 2D screen as a quad in front of that eye.
  void draw(VantorGfx::Render* scn) override;
};

}  // namespace Orvel::Engine
