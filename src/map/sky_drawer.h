#pragma once
// The sky of a map built by the player: the map's sky model, drawn around the player's ground
// position with a projection of its own. The drawing pass comes with the map's drawing.
#include <memory>
#include <vector>

#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/vector3.h"
#include "services/modified_model_instance.h"
#include "xna/vector3.h"

namespace Orvel::Engine {

class MapData;

class SkyDrawer {
 public:
  // Loads the model of the record's sky (a MapBackground resource) when its background is a
  // model; a model that does not load is left out.
  explicit SkyDrawer(MapData& owner);
  SkyDrawer(const SkyDrawer&) = delete;
  SkyDrawer& operator=(const SkyDrawer&) = delete;

  // Unloads the sky models.
  void Reset();
  // Draws the sky models at the offset with the sky's own projection and the render's view;
  // the render's camera is put back afterwards (sky_drawer_draw.cpp).
  void Draw(VantorGfx::Render* scn);
  void setPlayerOffset(VantorMath::Vector3 po) { offset = {-po.x, 0, po.z}; }
  void setProj(const VantorMath::Matrix4& m) { proj = m; }

  std::vector<std::unique_ptr<ModifiedModelInstance>> skyModelList;
  VantorMath::Matrix4 proj;
  xna::Vector3 offset;
};

}  // namespace Orvel::Engine
