/*
 * Derives six outward planes and eight corners from one matrix, then answers every query from
 * them. SetMatrix writes all three members together, so they can't disagree. Point tests read the
 * planes, while overlap tests pass the corners to the hull helpers.
 */
#include "xna/bounding_frustum.h"

#include <cmath>

#include "xna/bounding_box.h"
#include "xna/bounding_sphere.h"
#include "xna/convex_hull.h"
#include "xna/ray.h"

namespace xna {

namespace {

// The point common to three planes.
Vector3 meet(const Plane& a, const Plane& b, const Plane& c) {
  // Cramer's rule: the normals must be linearly independent, or det is zero. Planes x = 1, y = 2,
  // z = 3 have D of -1, -2, -3 and det 1, which gives (1, 2, 3).
  Vector3 bc = Vector3::Cross(b.Normal, c.Normal);
  float det = Vector3::Dot(a.Normal, bc);
  return (bc * -a.D - Vector3::Cross(c.Normal, a.Normal) * b.D - Vector3::Cross(a.Normal, b.Normal) * c.D) / det;
}

}  // namespace

BoundingFrustum::BoundingFrustum(const Matrix& viewProjection) { SetMatrix(viewProjection); }

void BoundingFrustum::SetMatrix(const Matrix& m) {
  matrix_ = m;
  // Clip space keeps -w <= x, y <= w and 0 <= z <= w; each bound read as a plane of the
  // row-vector product, its normal pointing out.
  planes_[0] = Plane(-m.M13, -m.M23, -m.M33, -m.M43);
  // z <= w becomes z - w <= 0, column 3 minus column 4. With the identity this is (0, 0, 1, -1),
  // so z = 2 yields 1, outside.
  planes_[1] = Plane(m.M13 - m.M14, m.M23 - m.M24, m.M33 - m.M34, m.M43 - m.M44);
  planes_[2] = Plane(-m.M14 - m.M11, -m.M24 - m.M21, -m.M34 - m.M31, -m.M44 - m.M41);
  planes_[3] = Plane(m.M11 - m.M14, m.M21 - m.M24, m.M31 - m.M34, m.M41 - m.M44);
  planes_[4] = Plane(m.M12 - m.M14, m.M22 - m.M24, m.M32 - m.M34, m.M42 - m.M44);
  planes_[5] = Plane(-m.M14 - m.M12, -m.M24 - m.M22, -m.M34 - m.M32, -m.M44 - m.M42);
  // Unit normals turn plane values into true distances, which a sphere's radius can be compared
  // with.
  for (Plane& p : planes_) p.Normalize();
  const Plane &n = Near(), &f = Far(), &l = Left(), &r = Right(), &t = Top(), &b = Bottom();
  corners_ = {meet(n, l, t), meet(n, r, t), meet(n, r, b), meet(n, l, b),
              meet(f, l, t), meet(f, r, t), meet(f, r, b), meet(f, l, b)};
}

ContainmentType BoundingFrustum::Contains(Vector3 point) const {
  // A point exactly on a plane yields 0 and counts as inside.
  for (const Plane& p : planes_)
    if (p.DotCoordinate(point) > 0.0f) return ContainmentType::Disjoint;
  return ContainmentType::Contains;
}

ContainmentType BoundingFrustum::Contains(const BoundingBox& box) const {
  bool inside = true;
  for (const Plane& p : planes_) {
    PlaneIntersectionType side = p.Intersects(box);
    // Lying wholly outside one plane proves separation. Straddling a plane proves nothing either
    // way: near an edge a box can cross two planes and still miss the volume, so the exact test
    // below decides.
    if (side == PlaneIntersectionType::Front) return ContainmentType::Disjoint;
    if (side == PlaneIntersectionType::Intersecting) inside = false;
  }
  if (inside) return ContainmentType::Contains;
  return Intersects(box) ? ContainmentType::Intersects : ContainmentType::Disjoint;
}

ContainmentType BoundingFrustum::Contains(const BoundingSphere& sphere) const {
  bool inside = true;
  for (const Plane& p : planes_) {
    PlaneIntersectionType side = p.Intersects(sphere);
    if (side == PlaneIntersectionType::Front) return ContainmentType::Disjoint;
    if (side == PlaneIntersectionType::Intersecting) inside = false;
  }
  if (inside) return ContainmentType::Contains;
  return Intersects(sphere) ? ContainmentType::Intersects : ContainmentType::Disjoint;
}

ContainmentType BoundingFrustum::Contains(const BoundingFrustum& frustum) const {
  if (!Intersects(frustum)) return ContainmentType::Disjoint;
  for (const Vector3& c : frustum.GetCorners())
    if (Contains(c) == ContainmentType::Disjoint) return ContainmentType::Intersects;
  return ContainmentType::Contains;
}

bool BoundingFrustum::Intersects(const BoundingBox& box) const {
  return detail::hullsOverlap(corners_, box.GetCorners());
}

bool BoundingFrustum::Intersects(const BoundingSphere& sphere) const {
  // Settled first because the hull distance is measured to the faces; a small sphere deep inside
  // would otherwise be missed.
  if (Contains(sphere.Center) == ContainmentType::Contains) return true;
  return detail::hullDistanceSquared(corners_, sphere.Center) <= sphere.Radius * sphere.Radius;
}

bool BoundingFrustum::Intersects(const BoundingFrustum& frustum) const {
  return detail::hullsOverlap(corners_, frustum.corners_);
}

PlaneIntersectionType BoundingFrustum::Intersects(const Plane& plane) const {
  bool front = false, back = false;
  for (const Vector3& c : corners_) {
    // Corners on the plane set neither flag, so a frustum that merely touches it reports its own
    // side: the identity frustum against z = 0 is Front.
    float d = plane.DotCoordinate(c);
    front = front || d > 0.0f;
    back = back || d < 0.0f;
  }
  if (front && back) return PlaneIntersectionType::Intersecting;
  if (front) return PlaneIntersectionType::Front;
  if (back) return PlaneIntersectionType::Back;
  return PlaneIntersectionType::Intersecting;
}

std::optional<float> BoundingFrustum::Intersects(const Ray& ray) const { return ray.Intersects(*this); }

}  // namespace xna
