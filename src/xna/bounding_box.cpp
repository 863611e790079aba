/*
 * Box tests and constructions worked axis by axis on Min and Max. The Contains overloads for
 * volumes first ask the matching Intersects, so what remains is only a choice between full and
 * partial containment. Tests against a frustum, plane or ray are handed to that type, which keeps
 * one implementation for both directions.
 */
#include "xna/bounding_box.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "xna/bounding_frustum.h"
#include "xna/bounding_sphere.h"
#include "xna/convex_hull.h"
#include "xna/plane.h"
#include "xna/ray.h"

namespace xna {

namespace {

// Squared distance from a point to the box (0 inside).
float distanceSquared(const BoundingBox& b, Vector3 p) {
  // Clamping p gives the nearest point of the box: for a box from 0 to 1, (3, 0.5, 0.5) clamps to
  // (1, 0.5, 0.5), squared distance 4.
  return Vector3::DistanceSquared(p, Vector3::Clamp(p, b.Min, b.Max));
}

}  // namespace

std::array<Vector3, 8> BoundingBox::GetCorners() const {
  return {Vector3(Min.X, Max.Y, Max.Z), Vector3(Max.X, Max.Y, Max.Z), Vector3(Max.X, Min.Y, Max.Z),
          Vector3(Min.X, Min.Y, Max.Z), Vector3(Min.X, Max.Y, Min.Z), Vector3(Max.X, Max.Y, Min.Z),
          Vector3(Max.X, Min.Y, Min.Z), Vector3(Min.X, Min.Y, Min.Z)};
}

ContainmentType BoundingBox::Contains(Vector3 p) const {
  bool inside = Min.X <= p.X && p.X <= Max.X && Min.Y <= p.Y && p.Y <= Max.Y && Min.Z <= p.Z && p.Z <= Max.Z;
  return inside ? ContainmentType::Contains : ContainmentType::Disjoint;
}

ContainmentType BoundingBox::Contains(const BoundingBox& b) const {
  if (!Intersects(b)) return ContainmentType::Disjoint;
  // Inclusive comparisons, so a box contains an equal box.
  bool inside = Min.X <= b.Min.X && b.Max.X <= Max.X && Min.Y <= b.Min.Y && b.Max.Y <= Max.Y && Min.Z <= b.Min.Z &&
                b.Max.Z <= Max.Z;
  return inside ? ContainmentType::Contains : ContainmentType::Intersects;
}

ContainmentType BoundingBox::Contains(const BoundingSphere& s) const {
  if (!Intersects(s)) return ContainmentType::Disjoint;
  Vector3 r(s.Radius);
  // The two opposite corners of the sphere's own bounding box are enough, since the faces here are
  // axis-aligned.
  bool inside = Contains(s.Center - r) == ContainmentType::Contains &&
                Contains(s.Center + r) == ContainmentType::Contains;
  return inside ? ContainmentType::Contains : ContainmentType::Intersects;
}

ContainmentType BoundingBox::Contains(const BoundingFrustum& f) const {
  if (!Intersects(f)) return ContainmentType::Disjoint;
  // The box is convex, so holding all the corners means holding the whole frustum.
  for (const Vector3& c : f.GetCorners())
    if (Contains(c) == ContainmentType::Disjoint) return ContainmentType::Intersects;
  return ContainmentType::Contains;
}

bool BoundingBox::Intersects(const BoundingBox& b) const {
  // A gap on one axis is enough to separate the boxes. The strict comparison lets Max.X = 1 meet
  // b.Min.X = 1.
  return !(Max.X < b.Min.X || b.Max.X < Min.X || Max.Y < b.Min.Y || b.Max.Y < Min.Y || Max.Z < b.Min.Z ||
           b.Max.Z < Min.Z);
}

bool BoundingBox::Intersects(const BoundingSphere& s) const {
  return distanceSquared(*this, s.Center) <= s.Radius * s.Radius;
}

bool BoundingBox::Intersects(const BoundingFrustum& f) const { return f.Intersects(*this); }

PlaneIntersectionType BoundingBox::Intersects(const Plane& plane) const { return plane.Intersects(*this); }

std::optional<float> BoundingBox::Intersects(const Ray& ray) const { return ray.Intersects(*this); }

BoundingBox BoundingBox::CreateFromPoints(std::span<const Vector3> points) {
  if (points.empty()) throw std::invalid_argument("BoundingBox::CreateFromPoints: no points");
  // Seeded from a real point; a default box would wrongly pull the origin into the result.
  BoundingBox b(points[0], points[0]);
  for (const Vector3& p : points) {
    b.Min = Vector3::Min(b.Min, p);
    b.Max = Vector3::Max(b.Max, p);
  }
  return b;
}

BoundingBox BoundingBox::CreateFromSphere(const BoundingSphere& s) {
  Vector3 r(s.Radius);
  return {s.Center - r, s.Center + r};
}

BoundingBox BoundingBox::CreateMerged(const BoundingBox& a, const BoundingBox& b) {
  return {Vector3::Min(a.Min, b.Min), Vector3::Max(a.Max, b.Max)};
}

}  // namespace xna
