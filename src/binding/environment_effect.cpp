/*
 * Collects the particle systems below its object at start and stops those already playing. Once
 * the wait counter has run out, each update moves the object to the game's effect position, if
 * there is one, and restarts systems that are not playing.
 */
#include "binding/environment_effect.h"

#include "binding/matrix4.h"
#include "binding/scene_game.h"
#include "binding/scene_util.h"

void EnvironmentEffect::start() {
  mParticleList.clear();
  owners_.clear();
  if (!object()) return;
  host::collectParticleSystems(*object(), mParticleList, true);
  for (host::ParticleSystem* p : mParticleList) {
    owners_.emplace_back(p->object());
    if (p->isPlaying()) {
      p->stop();
      p->clear();
    }
  }
}

void EnvironmentEffect::update(float) {
  if (mPrewarmWaitCounter > 0) {
    --mPrewarmWaitCounter;
    return;
  }
  if (!SceneGame::sGame || !object()) return;
  if (std::optional<VantorMath::Vector3> p = SceneGame::sGame->environmentEffectPos()) {
    SceneUtil::calcTransformFromMatrix(object(), VantorMath::Matrix4::translate(p->x, p->y, p->z));
    host::Vec3 local = object()->localPosition();
    object()->setLocalPosition({local.x, -local.y, local.z});
  }
  // owners_ runs parallel to mParticleList; its reference is checked first, since the raw pointer
  // may outlive its system.
  for (size_t i = 0; i < mParticleList.size(); ++i)
    if (owners_[i].get() && !mParticleList[i]->isPlaying()) mParticleList[i]->play();
}
