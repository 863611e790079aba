#pragma once
// Fog distances by the live map's camera mode: first-person maps see less far.
#include "host/behaviour.h"

class Fog : public host::Behaviour {
 public:
  bool isEnableFog = true;
  float firstParsonFogNear = 20;
  float firstParsonFogFar = 70;
  float threadParsonFogNear = 75;
  float threadParsonFogFar = 135;

  void update(float dt) override;
};
