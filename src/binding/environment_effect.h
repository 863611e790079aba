#pragma once
// The weather particles of a pre-built map: held still for two frames, then kept at the
// live map's environment-effect position and playing.
#include <vector>

#include "host/behaviour.h"
#include "host/particle_system.h"

class EnvironmentEffect : public host::Behaviour {
 public:
  int mPrewarmWaitCounter = 2;
  std::vector<host::ParticleSystem*> mParticleList;  // of this object and below

  void start() override;
  void update(float dt) override;

 private:
  std::vector<host::SceneRef> owners_;  // the object of each system, to see it still lives
};
