/*
 * Shifts the main texture's offset, either by speed times elapsed time or by picking a cell of a
 * sheet; update() applies the offset before adding dt, so the first one shows time zero.
 */
#include "binding/animation_uv.h"

#include <cmath>

void AnimationUV::start() { mMesh = object() ? object()->getComponent<host::Renderer>() : nullptr; }

bool AnimationUV::offsetAt(float t, host::Vec2& offset) const {
  if (!IsStopAnimation) {
    offset = {SpeedUV.x * t, SpeedUV.y * t};
    return true;
  }
  // Zero columns, rows, frames or interval give no frame.
  if (StopAnimationU <= 0 || StopAnimationV <= 0 || StopAnimationFrames <= 0 || !(StopAnimationInterval > 0))
    return false;
  double steps = std::floor(static_cast<double>(t) / StopAnimationInterval);
  if (!std::isfinite(steps)) return false;
  // Wrapped as a double first, so a large step count cannot overflow the int.
  int f = static_cast<int>(std::fmod(steps, static_cast<double>(StopAnimationFrames)));
  int column = f % StopAnimationU;
  int row = (f / StopAnimationU) % StopAnimationV;
  // Rows count from the top: with 4 columns and 2 rows, frame 5 gives offset (0.25, 0.5).
  offset = {static_cast<float>(column) / static_cast<float>(StopAnimationU),
            1.0f - static_cast<float>(row) / static_cast<float>(StopAnimationV)};
  return true;
}

void AnimationUV::update(float dt) {
  host::Vec2 offset;
  if (mMesh && offsetAt(mAnimationTime, offset))
    if (host::Material* m = mMesh->material()) m->setTextureOffset("_MainTex", offset);
  mAnimationTime += dt;
}
