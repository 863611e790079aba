#pragma once
// Sphere of the game side. Points on its surface are inside.
#include <optional>
#include <span>

#include "xna/containment_type.h"
#include "xna/vector3.h"

namespace xna {

struct BoundingBox;
struct BoundingFrustum;
struct Matrix;
struct Plane;
struct Ray;

struct BoundingSphere {
  Vector3 Center;
  float Radius = 0.0f;

  constexpr BoundingSphere() = default;
  constexpr BoundingSphere(Vector3 center, float radius) : Center(center), Radius(radius) {}

  ContainmentType Contains(Vector3 point) const;
  ContainmentType Contains(const BoundingSphere& sphere) const;
  ContainmentType Contains(const BoundingBox& box) const;
  ContainmentType Contains(const BoundingFrustum& frustum) const;

  bool Intersects(const BoundingSphere& sphere) const;
  bool Intersects(const BoundingBox& box) const;
  bool Intersects(const BoundingFrustum& frustum) const;
  PlaneIntersectionType Intersects(const Plane& plane) const;
  std::optional<float> Intersects(const Ray& ray) const;

  // The centre transformed; the radius scaled by the largest axis scale of the matrix.
  BoundingSphere Transform(const Matrix& m) const;

  // A sphere holding every point (not always the smallest). Throws std::invalid_argument
  // for no points.
  static BoundingSphere CreateFromPoints(std::span<const Vector3> points);
  static BoundingSphere CreateFromBoundingBox(const BoundingBox& box);
  static BoundingSphere CreateFromFrustum(const BoundingFrustum& frustum);
  // The smallest sphere holding both.
  static BoundingSphere CreateMerged(const BoundingSphere& a, const BoundingSphere& b);

  friend constexpr bool operator==(const BoundingSphere& a, const BoundingSphere& b) {
    return a.Center == b.Center && a.Radius == b.Radius;
  }
};

}  // namespace xna
