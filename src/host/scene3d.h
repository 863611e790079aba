#pragma once
// The host's 3D frame over the scene graph, hooked into the runtime's frame loop: scene
// behaviours, animators and particle systems step after the game's update, every active camera then draws the
// scene (lit by the first active light, with the scene's ambient colour and fog), and
// objects handed to destroyAtEndOfFrame go after the GUI pass.
#include "host/lighting.h"
#include "host/render3d.h"
#include "host/runtime.h"
#include "host/scene_manager.h"

namespace host {

// The fog of the 3D scene (the ambient colour is the scene manager's render setting, the
// directional light the scene's first active light).
Environment& sceneEnvironment();
// Whether the scene's light casts shadows, and how far.
DirectionalLight& sceneLightSettings();

// Installs the hooks on the runtime; returns false when they already are.
bool installScene3D(Runtime& runtime);

// Draws the scene once through every active camera not on the UI layer, into the default
// framebuffer of the given size.
void renderCameras(SceneManager& scenes, Renderer3D& renderer, int width, int height);

// The scene drawn once through every active camera into the back buffer and read back as
// RGBA rows, top row first; the back buffer is cleared again, so that the frame's own drawing
// comes after on a black buffer. Empty (width and height 0) when no window is open. It draws
// with a renderer of the runtime's window, released with it.
std::vector<uint8_t> captureCameras(Runtime& runtime, SceneManager& scenes, int& width, int& height);

// Destroys the object (and what is below it) after this frame's GUI pass; an object already
// gone by then, or held by no scene, is skipped.
void destroyAtEndOfFrame(SceneObject* object);
// Runs the pending destroys, then, when asked for since the last time, unloads the packaged
// models that nothing uses any more.
void flushEndOfFrameDestroys(SceneManager& scenes);
// Asks for the unload of unused packaged models at the end of this frame, after the objects
// handed to destroyAtEndOfFrame have gone (so that what they held counts as unused).
void unloadUnusedAssets();

}  // namespace host
