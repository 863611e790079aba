#pragma once
// The binding's directional light over the scene object "Directional Light". While maps use
// pre-built scenes it leaves their lighting alone; on the built route it is the map's light.
#include <functional>
#include <memory>

#include "binding/color.h"
#include "binding/matrix4.h"
#include "host/scene_object.h"

namespace VantorGfx {

class Drawable;
class Render;

class Light {
 public:
  static inline host::SceneRef lightObject;
  static inline host::LightComponent* lightComponent = nullptr;

  static bool isEnable();
  static std::unique_ptr<Light> createDirection(const Color& color, int, const VantorMath::Matrix4&, int, int, int,
                                                int);
  static void initLight();
  static void refind();

  void setColor(const Color& c) { setDirLightColor(c); }
  void setDirLightColor(const Color& c);
  static void setAmbLightColor(const Color& c);
  void setRadius(float radius);
  void setPosture(const VantorMath::Matrix4& m);

  Render* getShadowMapRender() const { return nullptr; }
  void addShadowMapDrawable(Drawable*) {}
  void Release() {}

  static void reset();

 private:
  // The light component, or null when its object is gone.
  static host::LightComponent* component();
};

}  // namespace VantorGfx
