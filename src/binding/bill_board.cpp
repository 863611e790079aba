/*
 * Derives one yaw from the main camera's reversed, flattened view direction and combines it with
 * each object's starting rotation; without a camera, or with a vertical view, only the starting
 * rotation is applied.
 */
#include "binding/bill_board.h"

#include <cmath>

#include "binding/render.h"

namespace {
constexpr float kZeroSquared = 9.99999944e-11f;
bool isIdentity(const host::Quat& q) { return q.x == 0 && q.y == 0 && q.z == 0 && std::fabs(q.w) == 1; }
}  // namespace

void BillBoard::start() {
  if (object()) origRotation = object()->localRotation();
}

void BillBoard::update(float) {
  if (!object()) return;
  if (isIdentity(sRotation)) {
    if (host::SceneObject* cam = VantorGfx::Render::mainCamera.get()) {
      host::Vec3 v = -cam->rotation().rotate({0, 0, 1});
      v.y = 0;
      // Zero within the host's vector tolerance: a camera looking straight down or up.
      if (v.x * v.x + v.z * v.z >= kZeroSquared) sRotation = host::Quat::lookRotation(v, {0, 1, 0});
    }
  }
  // Built from origRotation, not the current rotation, so turns do not add up over frames.
  object()->setRotation(sRotation * origRotation);
}

void BillBoard::lateUpdate(float) { sRotation = host::Quat::identity(); }
