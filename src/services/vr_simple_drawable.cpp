/*
 * Draws the 2D screen quad from the origin on either eye render and ignores a null or different
 * render.
 */
#include "services/vr_simple_drawable.h"

#include "services/vr_drawer.h"

namespace Orvel::Engine {

void VrSimpleDrawable::draw(VantorGfx::Render* scn) {
  using VantorGfx::Render;
  if (!scn || (scn != Render::getRenderL() && scn != Render::getRenderR())) return;
  VrDrawer::DrawVr2dPolygon(scn, VantorMath::Vector3(0, 0, 0), nullptr);
}

}  // namespace Orvel::Engine
