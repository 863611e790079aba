#pragma once
// The 3D scene's lighting: one directional light with a shadow map, a flat ambient colour,
// and linear fog.
#include "host/math3d.h"

namespace host {

struct DirectionalLight {
  bool enabled = true;
  // The light shines along rotation * (0, 0, 1).
  Quat rotation = Quat::euler(50, -30, 0);
  Vec3 position;  // kept for the binding; a directional light does not use it
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;  // kept for the binding; a directional light does not use it
  bool shadows = true;
  float shadowStrength = 1.0f;
  // Casters farther than this from the camera cast no shadow; keeps the map's resolution
  // on what is seen.
  float shadowDistance = 80.0f;
  int shadowMapSize = 2048;

  Vec3 direction() const { return normalize(rotation.rotate({0, 0, 1})); }
};

struct Environment {
  Color ambient{0.35f, 0.35f, 0.35f, 1};
  // Linear fog over view depth; its amount is scaled by the fog colour's alpha, so a colour
  // of (0, 0, 0, 0) shows none.
  bool fog = false;
  Color fogColor{0, 0, 0, 0};
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
};

}  // namespace host
