/*
 * Sphere tests by distance from the centre, and constructions of spheres around points, boxes,
 * frustums or other spheres. Comparisons use squared distances where a single radius or sum is
 * enough, and real distances where radii must be added to them. Tests against other shapes are
 * handed to those shapes, and a frustum's sphere is built by passing its corners to
 * CreateFromPoints.
 */
#include "xna/bounding_sphere.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "xna/bounding_box.h"
#include "xna/bounding_frustum.h"
#include "xna/matrix.h"
#include "xna/plane.h"
#include "xna/ray.h"

namespace xna {

ContainmentType BoundingSphere::Contains(Vector3 point) const {
  return Vector3::DistanceSquared(point, Center) <= Radius * Radius ? ContainmentType::Contains
                                                                    : ContainmentType::Disjoint;
}

ContainmentType BoundingSphere::Contains(const BoundingSphere& s) const {
  // With radii 5 and 2, a distance up to 3 is Contains, up to 7 Intersects, and beyond that
  // Disjoint.
  float d = Vector3::Distance(Center, s.Center);
  if (d > Radius + s.Radius) return ContainmentType::Disjoint;
  if (d + s.Radius <= Radius) return ContainmentType::Contains;
  return ContainmentType::Intersects;
}

ContainmentType BoundingSphere::Contains(const BoundingBox& box) const {
  if (!box.Intersects(*this)) return ContainmentType::Disjoint;
  // A sphere is convex, so a box whose corners are all inside is inside entirely.
  for (const Vector3& c : box.GetCorners())
    if (Contains(c) == ContainmentType::Disjoint) return ContainmentType::Intersects;
  return ContainmentType::Contains;
}

ContainmentType BoundingSphere::Contains(const BoundingFrustum& frustum) const {
  if (!frustum.Intersects(*this)) return ContainmentType::Disjoint;
  for (const Vector3& c : frustum.GetCorners())
    if (Contains(c) == ContainmentType::Disjoint) return ContainmentType::Intersects;
  return ContainmentType::Contains;
}

bool BoundingSphere::Intersects(const BoundingSphere& s) const {
  float r = Radius + s.Radius;
  // Touching counts: radii 2 and 3 at distance 5 compare 25 with 25.
  return Vector3::DistanceSquared(Center, s.Center) <= r * r;
}

bool BoundingSphere::Intersects(const BoundingBox& box) const { return box.Intersects(*this); }

bool BoundingSphere::Intersects(const BoundingFrustum& frustum) const { return frustum.Intersects(*this); }

PlaneIntersectionType BoundingSphere::Intersects(const Plane& plane) const { return plane.Intersects(*this); }

std::optional<float> BoundingSphere::Intersects(const Ray& ray) const { return ray.Intersects(*this); }

BoundingSphere BoundingSphere::Transform(const Matrix& m) const {
  // Each sum is the squared length of a transformed axis; the translation row is left out as it
  // can't change size. A scale of (1, 2, 3) gives 1, 4 and 9, so the radius grows by 3.
  float sx = m.M11 * m.M11 + m.M12 * m.M12 + m.M13 * m.M13;
  float sy = m.M21 * m.M21 + m.M22 * m.M22 + m.M23 * m.M23;
  float sz = m.M31 * m.M31 + m.M32 * m.M32 + m.M33 * m.M33;
  return {Vector3::Transform(Center, m), Radius * std::sqrt(std::max({sx, sy, sz}))};
}

BoundingSphere BoundingSphere::CreateFromPoints(std::span<const Vector3> points) {
  if (points.empty()) throw std::invalid_argument("BoundingSphere::CreateFromPoints: no points");
  // Ritter's method: start from the widest pair of axis extremes, then grow to take in
  // every point left outside.
  const Vector3* lo[3] = {&points[0], &points[0], &points[0]};
  // These point into the caller's span. With a single point both ends stay on it and the radius is
  // 0.
  const Vector3* hi[3] = {&points[0], &points[0], &points[0]};
  for (const Vector3& p : points) {
    if (p.X < lo[0]->X) lo[0] = &p;
    if (p.X > hi[0]->X) hi[0] = &p;
    if (p.Y < lo[1]->Y) lo[1] = &p;
    if (p.Y > hi[1]->Y) hi[1] = &p;
    if (p.Z < lo[2]->Z) lo[2] = &p;
    if (p.Z > hi[2]->Z) hi[2] = &p;
  }
  int widest = 0;
  for (int i = 1; i < 3; ++i)
    if (Vector3::DistanceSquared(*lo[i], *hi[i]) > Vector3::DistanceSquared(*lo[widest], *hi[widest])) widest = i;
  Vector3 center = (*lo[widest] + *hi[widest]) * 0.5f;
  float radius = Vector3::Distance(*lo[widest], *hi[widest]) * 0.5f;
  for (const Vector3& p : points) {
    float d = Vector3::Distance(p, center);
    if (d > radius) {
      // The grown sphere touches the old one's far side and the point. Centre 0, radius 2 and a
      // point at 4 give radius 3 and a shift of 4 * 1/4 = 1, covering -2 to 4. Here d exceeds a
      // radius of at least 0, so the division is defined.
      float grown = (radius + d) * 0.5f;
      center += (p - center) * ((grown - radius) / d);
      radius = grown;
    }
  }
  // Rounding in the moves may leave a point a hair outside.
  float worst = 0.0f;
  for (const Vector3& p : points) worst = std::max(worst, Vector3::DistanceSquared(p, center));
  // Taking the maximum means this last pass can only enlarge the sphere.
  return {center, std::max(radius, std::sqrt(worst))};
}

BoundingSphere BoundingSphere::CreateFromBoundingBox(const BoundingBox& box) {
  Vector3 center = (box.Min + box.Max) * 0.5f;
  // Half the diagonal: a box from (0, 0, 0) to (2, 2, 1) gets radius 1.5.
  return {center, Vector3::Distance(center, box.Max)};
}

BoundingSphere BoundingSphere::CreateFromFrustum(const BoundingFrustum& frustum) {
  const auto& corners = frustum.GetCorners();
  return CreateFromPoints(std::span<const Vector3>(corners.data(), corners.size()));
}

BoundingSphere BoundingSphere::CreateMerged(const BoundingSphere& a, const BoundingSphere& b) {
  Vector3 between = b.Center - a.Center;
  float d = between.Length();
  // One sphere inside the other returns the larger. Concentric spheres always end in one of these
  // two returns, so d is not zero in the division below.
  if (d + b.Radius <= a.Radius) return a;
  if (d + a.Radius <= b.Radius) return b;
  float radius = (d + a.Radius + b.Radius) * 0.5f;
  // Two unit spheres 4 apart give radius 3, with the centre moved by 2, halfway between them.
  return {a.Center + between * ((radius - a.Radius) / d), radius};
}

}  // namespace xna
