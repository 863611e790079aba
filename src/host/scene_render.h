#pragma once
// The per-frame 3D work over the scene graph: stepping animators, and drawing every enabled
// mesh renderer of the active objects through the 3D renderer.
#include <deque>
#include <vector>

#include "host/lighting.h"
#include "host/render3d.h"
#include "host/scene_manager.h"

namespace host {

// Advances every enabled animator on an active object.
void stepAnimators(SceneManager& scenes, float dt);

// The draw items of the enabled renderers on active objects, in scene order. Skin matrices
// are kept in skins, which must outlive the items.
void collectDrawItems(const SceneManager& scenes, std::vector<DrawItem>& items, std::deque<std::vector<Mat4>>& skins);

// The light a light component gives (its object's world rotation, colour and intensity).
DirectionalLight lightFrom(const LightComponent& light);
Camera3D cameraFrom(const CameraComponent& camera);

}  // namespace host
