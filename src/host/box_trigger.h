#pragma once
// Box-shaped hit volumes on scene objects and the ray through a screen point of a camera that
// finds the nearest of them (what a tap on a 3D object hits).
#include <optional>

#include "host/math3d.h"
#include "host/scene_object.h"

namespace host {

class SceneManager;

// A box in its object's local space: centre and full size. It is hit through the object's
// world placement, so it turns, moves and scales with the object.
class BoxTrigger : public SceneComponent {
 public:
  BoxTrigger(const Vec3& center, const Vec3& size) : center(center), size(size) {}
  Vec3 center;
  Vec3 size;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // not normalised: points along the ray are origin + t * direction
};

// The ray from the camera through the point (x, y) of a screen of width x height, in the
// same units with the origin at the bottom left; none when the camera has no object, the
// screen is empty or the point lies outside the camera's viewport.
std::optional<Ray> screenRay(const CameraComponent& camera, float x, float y, float width, float height);

// The distance parameter t >= 0 at which the ray enters the box (0 when it starts inside);
// none when it misses.
std::optional<float> hitDistance(const Ray& ray, const BoxTrigger& box);

// The active object with a box trigger whose box the ray meets first, over the loaded scenes;
// null when it meets none.
SceneObject* nearestTrigger(const SceneManager& scenes, const Ray& ray);

}  // namespace host
