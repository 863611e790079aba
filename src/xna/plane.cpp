/*
 * Builds and rescales planes, and classifies boxes and spheres by their signed distances from the
 * plane.
 */
#include "xna/plane.h"

#include "xna/bounding_box.h"
#include "xna/bounding_sphere.h"

namespace xna {

Plane::Plane(Vector3 point1, Vector3 point2, Vector3 point3)
    : Normal(Vector3::Normalize(Vector3::Cross(point2 - point1, point3 - point1))) {
  // Makes DotCoordinate(point1) zero; the points must not lie on one line.
  D = -Vector3::Dot(Normal, point1);
}

Plane Plane::Normalize(const Plane& p) {
  float inv = 1.0f / p.Normal.Length();
  // D shrinks with the normal so the plane stays put: (0, 2, 0) with D = -6 becomes (0, 1, 0) with
  // -3, still y = 3.
  return {p.Normal * inv, p.D * inv};
}

PlaneIntersectionType Plane::Intersects(const BoundingBox& box) const {
  // The corners furthest along and against the normal decide.
  Vector3 hi(Normal.X >= 0 ? box.Max.X : box.Min.X, Normal.Y >= 0 ? box.Max.Y : box.Min.Y,
             Normal.Z >= 0 ? box.Max.Z : box.Min.Z);
  Vector3 lo(Normal.X >= 0 ? box.Min.X : box.Max.X, Normal.Y >= 0 ? box.Min.Y : box.Max.Y,
             Normal.Z >= 0 ? box.Min.Z : box.Max.Z);
  if (DotCoordinate(lo) > 0.0f) return PlaneIntersectionType::Front;
  if (DotCoordinate(hi) < 0.0f) return PlaneIntersectionType::Back;
  return PlaneIntersectionType::Intersecting;
}

PlaneIntersectionType Plane::Intersects(const BoundingSphere& sphere) const {
  // Compared with a true length, so the normal must be unit length; the box test needs only signs.
  float d = DotCoordinate(sphere.Center);
  if (d > sphere.Radius) return PlaneIntersectionType::Front;
  if (d < -sphere.Radius) return PlaneIntersectionType::Back;
  return PlaneIntersectionType::Intersecting;
}

}  // namespace xna
