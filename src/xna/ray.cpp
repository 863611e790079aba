/*
 * Finds where a ray first meets a box, sphere, frustum or plane, giving the distance as a multiple
 * of Direction, or nothing on a miss. The box and frustum tests narrow a span of t from tMin to
 * tMax and give up once it is empty. The sphere test solves a quadratic, and the plane test a
 * single division.
 */
#include "xna/ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "xna/bounding_box.h"
#include "xna/bounding_frustum.h"
#include "xna/bounding_sphere.h"
#include "xna/plane.h"

namespace xna {

std::optional<float> Ray::Intersects(const BoundingBox& box) const {
  // Slabs: the ray's span inside each pair of parallel faces, intersected.
  float tMin = 0.0f, tMax = std::numeric_limits<float>::infinity();
  const float pos[3] = {Position.X, Position.Y, Position.Z};
  const float dir[3] = {Direction.X, Direction.Y, Direction.Z};
  const float lo[3] = {box.Min.X, box.Min.Y, box.Min.Z};
  const float hi[3] = {box.Max.X, box.Max.Y, box.Max.Z};
  for (int i = 0; i < 3; ++i) {
    if (dir[i] == 0.0f) {
      // Parallel to this pair of faces, so no t can bring the ray between them; a start exactly on
      // a face counts as inside.
      if (pos[i] < lo[i] || pos[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - pos[i]) / dir[i], t2 = (hi[i] - pos[i]) / dir[i];
    // A negative direction reaches the high face first: from 5 with direction -1, faces 0 and 2
    // give t 5 and 3, swapped to 3 and 5.
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    // A box behind the start ends here too: its tMax is negative while tMin began at 0.
    if (tMin > tMax) return std::nullopt;
  }
  return tMin;
}

std::optional<float> Ray::Intersects(const BoundingSphere& sphere) const {
  Vector3 offset = Position - sphere.Center;
  float c = offset.LengthSquared() - sphere.Radius * sphere.Radius;
  if (c <= 0.0f) return 0.0f;
  float a = Direction.LengthSquared();
  float b = Vector3::Dot(offset, Direction);
  // Outside and moving away (or not moving): no meeting.
  if (a == 0.0f || b >= 0.0f) return std::nullopt;
  // Quarter discriminant of a*t*t + 2*b*t + c = 0. With offset (-5, 0, 0), radius 2 and direction
  // (1, 0, 0), c is 21, b is -5 and disc is 4, so the nearer root is (5 - 2) / 1 = 3.
  float disc = b * b - a * c;
  if (disc < 0.0f) return std::nullopt;
  return (-b - std::sqrt(disc)) / a;
}

std::optional<float> Ray::Intersects(const BoundingFrustum& frustum) const {
  // Clip the ray by the six outward-facing planes.
  float tMin = 0.0f, tMax = std::numeric_limits<float>::infinity();
  const Plane* planes[] = {&frustum.Near(),  &frustum.Far(), &frustum.Left(),
                           &frustum.Right(), &frustum.Top(), &frustum.Bottom()};
  for (const Plane* p : planes) {
    float dist = p->DotCoordinate(Position);
    float denom = p->DotNormal(Direction);
    if (denom == 0.0f) {
      // Parallel to the plane: a start on its outer side can never get in.
      if (dist > 0.0f) return std::nullopt;
      continue;
    }
    float t = -dist / denom;
    // Moving against the outward normal enters the half-space, so t raises the near end; otherwise
    // the ray leaves there and t lowers the far end.
    if (denom < 0.0f)
      tMin = std::max(tMin, t);
    else
      tMax = std::min(tMax, t);
    if (tMin > tMax) return std::nullopt;
  }
  return tMin;
}

std::optional<float> Ray::Intersects(const Plane& plane) const {
  float denom = plane.DotNormal(Direction);
  if (std::fabs(denom) < 1e-5f) return std::nullopt;
  float t = -plane.DotCoordinate(Position) / denom;
  if (t < 0.0f) {
    // A start a rounding error behind the plane still counts as on it.
    if (t < -1e-5f) return std::nullopt;
    return 0.0f;
  }
  return t;
}

}  // namespace xna
