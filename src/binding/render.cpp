#include "binding/render.h"

#include <cmath>

#include "binding/color.h"
#include "binding/light.h"
#include "binding/host_input.h"
#include "binding/scene_util.h"
#include "host/box_trigger.h"
#include "host/input_state.h"
#include "host/scene_manager.h"

namespace VantorGfx {

namespace {
host::SceneManager& scenes() { return host::SceneManager::instance(); }
}  // namespace

void Render::InitializeRender() {
  host::SceneObject* d = SceneUtil::createObject(SceneUtil::ParentType::ROOT, "defaultRender");
  host::SceneObject* g = SceneUtil::createObject(SceneUtil::ParentType::ROOT, "guiRender");
  defaultRender = &d->addComponent<Render>();
  guiRender = &g->addComponent<Render>();
  defaultRenderObj = d;
  guiRenderObj = g;
}

Render* Render::getDefaultRender() { return defaultRenderObj ? defaultRender : nullptr; }
Render* Render::getRender2D() { return guiRenderObj ? guiRender : nullptr; }

void Render::reset() {
  defaultRenderObj = guiRenderObj = mainCamera = host::SceneRef();
  defaultRender = guiRender = nullptr;
}

void Render::InitializeCamera() { mainCamera = scenes().findWithTag("MainCamera"); }

void Render::refind() {
  host::SceneObject* root = scenes().find("qel_static");
  if (!root) return;
  host::SceneObject* camera = nullptr;
  for (size_t i = 0; i < root->childCount() && !camera; ++i)
    if (root->child(i)->name() == "Main Camera") camera = root->child(i);
  if (!camera) return;
  if (host::SceneObject* previous = mainCamera.get()) previous->setActive(false);
  mainCamera = camera;
  camera->setActive(true);
}

void Render::setViewMatrix(const VantorMath::Matrix4& proj, const VantorMath::Matrix4& view) {
  // The 2D pass hands an identity view with its orthographic projection: never the camera.
  if (view.elements() == VantorMath::Matrix4::identity().elements()) return;
  viewMatrix = view;
  ProjMatrix = proj;
  VantorMath::Matrix4 inv = VantorMath::Matrix4::inverse(view);
  if (!mainCamera) InitializeCamera();
  host::SceneObject* camera = mainCamera.get();
  if (!camera) return;  // an entry scene without a camera: nothing to place
  // The camera goes to the host as every placed object does: mirrored in x, at (-x, y, z),
  // its forward and up axes mirrored with it. The game's y stays y, so a camera above the
  // terrain stays above it in the host.
  auto mirror = [](float x, float y, float z) { return host::Vec3{-x, y, z}; };
  camera->setLocalPosition(mirror(inv.m30(), inv.m31(), inv.m32()));
  camera->setLocalRotation(
      host::Quat::lookRotation(mirror(inv.m20(), inv.m21(), inv.m22()), mirror(inv.m10(), inv.m11(), inv.m12())));
  // 4, not 2: a projection made with angle a gives the camera 2a.
  float fov = 4.0f * std::atan(1.0f / proj.m11()) * 180.0f / static_cast<float>(M_PI);
  if (auto* cam = camera->getComponent<host::CameraComponent>()) cam->fieldOfView = fov;
}

void Render::setAmbientColor(VantorMath::Vector3 c) { Light::setAmbLightColor(Color(c.x, c.y, c.z, 1)); }

void Render::resetCameraMatrix() {
  if (!mainCamera) InitializeCamera();
  if (host::SceneObject* camera = mainCamera.get())
    if (auto* cam = camera->getComponent<host::CameraComponent>()) cam->resetProjection();
}

void Render::setCameraClipOffset(float x, float y) {
  if (!mainCamera) InitializeCamera();
  if (host::SceneObject* camera = mainCamera.get())
    if (auto* cam = camera->getComponent<host::CameraComponent>()) {
      cam->clipOffsetX = x;
      cam->clipOffsetY = y;
    }
}

host::SceneObject* Render::hitFromMainCamera() {
  host::SceneObject* cameraObj = mainCamera.get();
  if (!cameraObj) cameraObj = scenes().findWithTag("MainCamera");
  const host::CameraComponent* camera = cameraObj ? cameraObj->getComponent<host::CameraComponent>() : nullptr;
  if (!camera) return nullptr;
  const host::InputState& in = VantorIO::hostInput();
  float x = in.mouseX(), y = in.mouseY();
  if (in.touchCount() > 0) {
    const host::HostTouch t = in.touch(0);
    x = t.x;
    y = t.y;
  }
  const std::optional<host::Ray> ray = host::screenRay(*camera, x, y, static_cast<float>(in.screenWidth()),
                                                       static_cast<float>(in.screenHeight()));
  return ray ? host::nearestTrigger(scenes(), *ray) : nullptr;
}

}  // namespace VantorGfx
