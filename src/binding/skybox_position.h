#pragma once
// Keeps the skybox with the hero: its position follows the hero's map position on the
// ground plane, x mirrored into host space.
#include "host/behaviour.h"

class SkyboxPosition : public host::Behaviour {
 public:
  void update(float dt) override;
};
