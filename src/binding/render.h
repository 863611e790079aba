#pragma once
// The binding's render targets. There are two, made once at start-up: the default render,
// which every 3D drawable draws into at the moment it is handed over, and the 2D render.
// Their one piece of state is the camera: setViewMatrix places the host's main camera from
// the game's projection and view matrices.
#include "binding/matrix4.h"
#include "binding/vector3.h"
#include "host/scene_object.h"

namespace VantorGfx {

class DrawInfo;
class Light;
class Render;
class Texture;

// Everything a render draws.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void draw(Render* render) { (void)render; }
  void Release() {}
};

class Render : public host::SceneComponent {
 public:
  static inline host::SceneRef defaultRenderObj;
  static inline host::SceneRef guiRenderObj;
  static inline Render* defaultRender = nullptr;  // components of the two objects
  static inline Render* guiRender = nullptr;
  static inline host::SceneRef mainCamera;

  VantorMath::Matrix4 viewMatrix;
  VantorMath::Matrix4 ProjMatrix;
  Light* velkLight = nullptr;

  // Creates the root objects "defaultRender" and "guiRender" with a render on each.
  static void InitializeRender();
  static Render* getRenderL() { return getDefaultRender(); }
  static Render* getDefaultRender();
  static Render* getRenderR() { return nullptr; }
  static Render* getRender2D();
  static bool isSameScene(const Render* a, const Render* b) { return a == b; }

  // mainCamera = the first active object tagged "MainCamera".
  static void InitializeCamera();
  // Takes the "Main Camera" directly under the active "qel_static" as the main camera.
  static void refind();

  void setViewMatrix(const VantorMath::Matrix4& proj, const VantorMath::Matrix4& view);
  void getViewMatrix(VantorMath::Matrix4& proj, VantorMath::Matrix4& view) const {
    proj = ProjMatrix;
    view = viewMatrix;
  }
  void addDrawable(Drawable* drawable) {
    if (drawable) drawable->draw(this);
  }
  // Calls the draw state's owning drawable, if it has one.
  void draw(DrawInfo* di);
  bool viewVolumeCheck(VantorMath::Vector3 p, float size) const {
    (void)p, (void)size;
    return true;  // the host culls
  }
  void setAmbientColor(VantorMath::Vector3 c);
  void setLight(Light* light) { velkLight = light; }
  // Gives the camera back the projection built from its field of view.
  static void resetCameraMatrix();
  // Moves the camera's picture by (x, y) in clip space (a translation after its projection).
  static void setCameraClipOffset(float x, float y);
  // The object whose box trigger the ray from the main camera through the primary pointer
  // (the first finger, else the mouse) meets first; null when it meets none or there is no
  // main camera.
  static host::SceneObject* hitFromMainCamera();
  void setViewport(int, int, int, int) {}
  void setClearColor(float, float, float, float) {}
  // The render's picture as a texture. Only the VR layer asks for it, and no render keeps
  // its picture as a texture here: none.
  Texture* getColorTexture() { return nullptr; }

  // Back to the state before InitializeRender (objects are left to their scene).
  static void reset();
};

}  // namespace VantorGfx
