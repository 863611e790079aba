// The sky's pass: its models around the player's ground position under the sky's own
// projection.
#include "binding/model_data.h"
#include "binding/vr_func.h"
#include "map/sky_drawer.h"

namespace Orvel::Engine {

void SkyDrawer::Draw(VantorGfx::Render* scn) {
  if (!scn) return;
  VantorMath::Matrix4 saveP, saveV;
  scn->getViewMatrix(saveP, saveV);
  VantorMath::Matrix4 p = proj;
  if (VantorVr::Func::IsReady()) {
    if (scn == VantorGfx::Render::getRenderL())
      p = VantorVr::Func::GetProjectionMatrix(0);
    else if (scn == VantorGfx::Render::getRenderR())
      p = VantorVr::Func::GetProjectionMatrix(1);
  }
  scn->setViewMatrix(p, saveV);
  for (auto& m : skyModelList) {
    host::SceneObject* o = m->inst->instance.get();
    host::SceneObject* t = m->inst->template_ ? m->inst->template_->obj.get() : nullptr;
    if (o && t) o->setLocalScale(t->localScale() * VantorGfx::ModelData::SCALE_FOR_HOST);
  }
  // offset already holds the host's mirrored x: the sky stands at the player's (x, 0, z).
  for (auto& m : skyModelList)
    if (host::SceneObject* o = m->inst->instance.get()) o->setLocalPosition({offset.X, offset.Y, offset.Z});
  for (auto& m : skyModelList) m->inst->draw(scn);
  scn->setViewMatrix(saveP, saveV);
}

}  // namespace Orvel::Engine
