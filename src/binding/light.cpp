/*
 * Drives one scene light and the ambient colour through state shared by all Light instances.
 * initLight looks the light up and caches it, and the setters then check isEnable and, for the
 * light itself, fetch it through component(). Without a found light those setters do nothing.
 */
#include "binding/light.h"

#include <cmath>

#include "binding/app_link.h"
#include "binding/scene_util.h"
#include "host/scene_manager.h"

namespace VantorGfx {

bool Light::isEnable() {
  if (!SceneUtil::sDivideMapScene) return true;
  // Whether the program runs as the importer of map scenes (false in the player).
  const Vantor::AppLink* app = Vantor::AppLink::installed();
  // With divided map scenes on, only the importer may change the lighting; no installed link
  // counts as the player.
  return app ? app->isImportMapScene() : false;
}

std::unique_ptr<Light> Light::createDirection(const Color&, int, const VantorMath::Matrix4&, int, int, int, int) {
  initLight();
  return std::make_unique<Light>();
}

void Light::initLight() {
  refind();
  if (isEnable()) host::SceneManager::instance().renderSettings().flatAmbient = true;
}

void Light::refind() {
  lightObject = host::SceneManager::instance().find("Directional Light");
  host::SceneObject* o = lightObject.get();
  lightComponent = o ? o->getComponent<host::LightComponent>() : nullptr;
}

void Light::reset() {
  lightObject = host::SceneRef();
  lightComponent = nullptr;
}

host::LightComponent* Light::component() {
  host::SceneObject* o = lightObject.get();
  // The cached pointer is only compared with the object's present component and is not
  // dereferenced, so a stale one gives null.
  if (!o || !lightComponent) return nullptr;
  // The component may have been removed from its live object.
  return o->getComponent<host::LightComponent>() == lightComponent ? lightComponent : nullptr;
}

void Light::setDirLightColor(const Color& c) {
  if (!isEnable()) return;
  if (host::LightComponent* l = component()) l->color = {c.r, c.g, c.b, c.a};
}

void Light::setAmbLightColor(const Color& c) {
  if (!isEnable()) return;
  host::RenderSettings& rs = host::SceneManager::instance().renderSettings();
  rs.ambient = {c.r, c.g, c.b, c.a};
  // The ambient colour is stored at 1.33 times the given one, alpha included: 0.5 becomes 0.665.
  rs.ambient = {c.r * 1.33f, c.g * 1.33f, c.b * 1.33f, c.a * 1.33f};
}

void Light::setRadius(float radius) {
  if (!isEnable()) return;
  if (host::LightComponent* l = component()) l->range = radius;
}

void Light::setPosture(const VantorMath::Matrix4& m) {
  if (!isEnable()) return;
  host::LightComponent* l = component();
  if (!l) return;
  host::SceneObject* o = l->object();
  host::Vec3 p = SceneUtil::ExtractPosition(m);
  // A position whose x is not finite is skipped, while the rotation is still applied.
  if (std::isfinite(p.x)) o->setPosition(p);
  host::Vec3 e = SceneUtil::ExtractRotation(m).eulerAngles();
  // Half turns are added about y and z, so angles (30, 0, 0) become (30, 180, 180).
  o->setRotation(host::Quat::euler(e.x, e.y + 180.0f, e.z + 180.0f));
}

}  // namespace VantorGfx
