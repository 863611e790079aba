/*
 * Connects the scene to the frame loop through two hooks. After the update, behaviours, animators
 * and particles advance, and each active camera then draws the shared item list through a
 * Renderer3D. At the end of the frame, queued objects are destroyed and a requested asset unload
 * runs, so callers can ask for either in mid-frame without pulling objects from under running
 * code. Picture capture takes the same camera path with a renderer of its own.
 */
#include "host/scene3d.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "host/behaviour.h"
#include "host/gl.h"
#include "host/log.h"
#include "host/model_store.h"
#include "host/particle_system.h"
#include "host/scene_render.h"

namespace host {

namespace {
std::vector<SceneObject*>& pendingDestroys() {
  static std::vector<SceneObject*> list;
  return list;
}
bool& unloadAsked() {
  static bool asked = false;
  return asked;
}
}  // namespace

Environment& sceneEnvironment() {
  static Environment env;
  return env;
}

DirectionalLight& sceneLightSettings() {
  static DirectionalLight light;
  return light;
}

// Null is ignored and a repeated request is dropped, so an object is queued at most once per
// batch.
void destroyAtEndOfFrame(SceneObject* object) {
  if (!object) return;
  auto& list = pendingDestroys();
  if (std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

void flushEndOfFrameDestroys(SceneManager& scenes) {
  auto& list = pendingDestroys();
  // Destroying objects may queue more. Swapping the list out lets it grow meanwhile, and the loop
  // repeats until nothing new arrives.
  while (!list.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(list);
    // Only objects still in a scene are destroyed; the rest died with a parent or a scene
    // already (their pointers are only compared, never followed).
    std::unordered_set<SceneObject*> live;
    scenes.forEachObject([&](SceneObject& o) { live.insert(&o); }, true);
    for (SceneObject* o : batch) {
      // If the batch holds A and its child B, handling A removes both from live, so B's pointer,
      // dangling by then, is skipped here.
      if (!live.count(o)) continue;
      // Everything below o goes with it.
      std::vector<SceneObject*> stack{o};
      // The subtree must be walked before the destroy call, while its child links can still be
      // followed.
      while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        live.erase(s);
        for (size_t i = 0; i < s->childCount(); ++i) stack.push_back(s->child(i));
      }
      if (SceneObject* p = o->parent())
        p->destroyChild(o);
      else if (Scene* sc = o->scene())
        sc->destroyRoot(o);
    }
  }
  if (unloadAsked()) {
    // Several requests in a frame lead to one unload. It follows the destroys, so it sees the
    // scenes without the objects that just went.
    unloadAsked() = false;
    ModelStore::instance().unloadUnused();
  }
}

void unloadUnusedAssets() { unloadAsked() = true; }

void renderCameras(SceneManager& scenes, Renderer3D& renderer, int width, int height) {
  std::vector<CameraComponent*> cameras;
  const LightComponent* light = nullptr;
  scenes.forEachObject(
      [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<CameraComponent>(); c && o.layer() != kLayerUi) cameras.push_back(c);
        // The first active light found is used and later ones are ignored; with none, the renderer
        // gets null.
        if (!light)
          if (auto* l = o.getComponent<LightComponent>()) light = l;
      },
      false);
  if (cameras.empty()) return;
  std::vector<DrawItem> items;
  // Draw items point to these bone matrices. A deque does not move its elements when it grows at
  // the end, so the pointers hold, and it must outlive the render calls below.
  std::deque<std::vector<Mat4>> skins;
  collectDrawItems(scenes, items, skins);
  Environment env = sceneEnvironment();
  env.ambient = scenes.renderSettings().ambient;
  DirectionalLight dl;
  if (light) {
    // Works on a copy: the scene's light supplies the five values below, and the remaining
    // settings keep the host's values.
    dl = sceneLightSettings();
    DirectionalLight fromScene = lightFrom(*light);
    dl.rotation = fromScene.rotation;
    dl.position = fromScene.position;
    dl.color = fromScene.color;
    dl.intensity = fromScene.intensity;
    dl.range = fromScene.range;
  }
  GlFunctions& g = gl();
  for (CameraComponent* c : cameras) {
    // Viewports are fractions of the target: 0.5 of a 960-pixel width gives 480. Results are cut
    // to whole pixels, and a camera left without area is skipped.
    int x = static_cast<int>(c->viewportX * static_cast<float>(width));
    int y = static_cast<int>(c->viewportY * static_cast<float>(height));
    int w = static_cast<int>(c->viewportWidth * static_cast<float>(width));
    int h = static_cast<int>(c->viewportHeight * static_cast<float>(height));
    if (w <= 0 || h <= 0) continue;
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // A clear ignores the viewport but obeys the scissor box and depth mask, hence both are set.
    // Colour is kept, so a later camera draws over earlier ones.
    g.Enable(GL_SCISSOR_TEST);
    g.Scissor(x, y, w, h);
    g.DepthMask(GL_TRUE);
    g.Clear(GL_DEPTH_BUFFER_BIT);
    g.Disable(GL_SCISSOR_TEST);
    static bool reported = false;
    if (!renderer.render(cameraFrom(*c), light ? &dl : nullptr, env, items, w, h, 0, x, y) && !reported) {
      log("host: 3D drawing is off: " + renderer.error());
      reported = true;
    }
  }
}

namespace {
// The renderers of a window: one for the frame's 3D pass, one for pictures captured in the
// middle of a frame. Their GL objects go with the window.
struct WindowRenderers {
  Renderer3D frame;
  // Rendering a capture through this one leaves the light matrix of the frame's renderer
  // untouched.
  Renderer3D capture;
};
}  // namespace

// A second call for the same runtime adds nothing and returns false, since doubled hooks would
// step everything twice per frame.
bool installScene3D(Runtime& runtime) {
  static Runtime* installed = nullptr;
  if (installed == &runtime) return false;
  installed = &runtime;
  runtime.addFrameHook(Runtime::FramePhase::AfterUpdate, [&runtime](float dt) {
    SceneManager& sm = SceneManager::instance();
    // Stepping comes before drawing, so the picture shows this frame's state.
    stepBehaviours(sm, dt);
    stepAnimators(sm, dt);
    stepParticleSystems(sm, dt);
    // The null backend draws nothing.
    if (!runtime.isNull())
      renderCameras(sm, runtime.windowState<WindowRenderers>().frame, runtime.windowWidth(), runtime.windowHeight());
  });
  runtime.addFrameHook(Runtime::FramePhase::EndOfFrame,
                       [](float) { flushEndOfFrameDestroys(SceneManager::instance()); });
  return true;
}

// Returns top-down RGBA rows, or nothing with a 0 by 0 size when the runtime is closed. The back
// buffer is cleared before and after, so the captured picture does not show through in the frame
// drawn next.
std::vector<uint8_t> captureCameras(Runtime& runtime, SceneManager& scenes, int& width, int& height) {
  width = height = 0;
  if (!runtime.isOpen()) return {};
  GlFunctions& g = gl();
  g.BindFramebuffer(GL_FRAMEBUFFER, 0);
  g.ClearColor(0, 0, 0, 1);
  g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  renderCameras(scenes, runtime.windowState<WindowRenderers>().capture, runtime.windowWidth(), runtime.windowHeight());
  std::vector<uint8_t> rgba = runtime.readPixels(width, height);
  g.BindFramebuffer(GL_FRAMEBUFFER, 0);
  g.Viewport(0, 0, runtime.windowWidth(), runtime.windowHeight());
  g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return rgba;
}

}  // namespace host
