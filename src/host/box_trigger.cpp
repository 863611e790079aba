/*
 * Finds what a screen point hits in 3D. screenRay turns the point into a world-space ray, and
 * nearestTrigger walks the loaded scenes with it, asking hitDistance about the boxes it reaches
 * and keeping the smallest t. The t values of different boxes can be compared because hitDistance
 * leaves the direction unnormalised in each box's local space.
 */
#include "host/box_trigger.h"

#include <algorithm>
#include <cmath>

#include "host/render3d.h"
#include "host/scene_manager.h"
#include "host/scene_render.h"

namespace host {

std::optional<Ray> screenRay(const CameraComponent& camera, float x, float y, float width, float height) {
  const SceneObject* o = camera.object();
  if (!o || width <= 0 || height <= 0) return std::nullopt;
  const float vx = camera.viewportX * width, vy = camera.viewportY * height;
  const float vw = camera.viewportWidth * width, vh = camera.viewportHeight * height;
  if (vw <= 0 || vh <= 0 || x < vx || y < vy || x > vx + vw || y > vy + vh) return std::nullopt;
  const Camera3D c = cameraFrom(camera);
  const Mat4 toWorld = (c.projection(vw / vh) * c.view()).inverse();
  // Maps the viewport to -1..1 on both axes: with vx 0 and vw 800, x 200 gives 200 / 800 * 2 - 1 =
  // -0.5.
  const float nx = (x - vx) / vw * 2 - 1, ny = (y - vy) / vh * 2 - 1;
  auto unproject = [&](float z) {
    const Mat4& m = toWorld;
    const float px = m.at(0, 0) * nx + m.at(0, 1) * ny + m.at(0, 2) * z + m.at(0, 3);
    const float py = m.at(1, 0) * nx + m.at(1, 1) * ny + m.at(1, 2) * z + m.at(1, 3);
    const float pz = m.at(2, 0) * nx + m.at(2, 1) * ny + m.at(2, 2) * z + m.at(2, 3);
    const float pw = m.at(3, 0) * nx + m.at(3, 1) * ny + m.at(3, 2) * z + m.at(3, 3);
    return Vec3{px / pw, py / pw, pz / pw};
  };
  // The direction is the whole span between the two points, so t is 0 at depth -1 and 1 at depth
  // 1.
  const Vec3 nearPoint = unproject(-1), farPoint = unproject(1);
  return Ray{nearPoint, farPoint - nearPoint};
}

std::optional<float> hitDistance(const Ray& ray, const BoxTrigger& box) {
  const SceneObject* o = box.object();
  if (!o) return std::nullopt;
  // In the box's local space the box is axis-aligned; t is the same along both forms.
  const Mat4 toLocal = o->localToWorld().inverse();
  const Vec3 origin = toLocal.transformPoint(ray.origin);
  const Vec3 direction = toLocal.transformVector(ray.direction);
  const float lo[3] = {box.center.x - std::abs(box.size.x) / 2, box.center.y - std::abs(box.size.y) / 2,
                       box.center.z - std::abs(box.size.z) / 2};
  const float hi[3] = {box.center.x + std::abs(box.size.x) / 2, box.center.y + std::abs(box.size.y) / 2,
                       box.center.z + std::abs(box.size.z) / 2};
  const float p[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  // [enter, leave] is the stretch of the ray inside the slabs seen so far. A slab from 2 to 4 with
  // origin 0 and direction 2 narrows it to [1, 2]. Starting enter at 0 rejects boxes behind the
  // origin and gives 0 from inside.
  float enter = 0, leave = INFINITY;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to the slab would divide by zero; it can hit only if it already lies between
    // the two faces.
    if (d[i] == 0) {
      if (p[i] < lo[i] || p[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t0 = (lo[i] - p[i]) / d[i], t1 = (hi[i] - p[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  if (!std::isfinite(enter)) return std::nullopt;
  return enter;
}

namespace {

// An inactive object hides its whole subtree. The strict comparison keeps the first found of
// equally near boxes.
void search(SceneObject* o, const Ray& ray, SceneObject*& best, float& bestT) {
  if (!o || !o->activeSelf()) return;
  for (size_t i = 0; i < o->componentCount(); ++i)
    if (const auto* box = dynamic_cast<const BoxTrigger*>(o->component(i)))
      if (const std::optional<float> t = hitDistance(ray, *box); t && *t < bestT) {
        bestT = *t;
        best = o;
      }
  for (size_t i = 0; i < o->childCount(); ++i) search(o->child(i), ray, best, bestT);
}

}  // namespace

SceneObject* nearestTrigger(const SceneManager& scenes, const Ray& ray) {
  SceneObject* best = nullptr;
  float bestT = INFINITY;
  for (size_t s = 0; s < scenes.loadedCount(); ++s)
    if (const Scene* scene = scenes.loaded(s))
      for (size_t r = 0; r < scene->rootCount(); ++r) search(scene->root(r), ray, best, bestT);
  return best;
}

}  // namespace host
