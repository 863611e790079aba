#pragma once
// Axis-aligned box of the game side. Points on its faces are inside; boxes that share a face
// intersect.
#include <array>
#include <optional>
#include <span>

#include "xna/containment_type.h"
#include "xna/vector3.h"

namespace xna {

struct BoundingFrustum;
struct BoundingSphere;
struct Plane;
struct Ray;

struct BoundingBox {
  Vector3 Min;
  Vector3 Max;

  static constexpr int CornerCount = 8;

  constexpr BoundingBox() = default;
  constexpr BoundingBox(Vector3 min, Vector3 max) : Min(min), Max(max) {}

  // The max-Z face first, then the min-Z face; each top-left, top-right, bottom-right,
  // bottom-left (X right, Y up).
  std::array<Vector3, 8> GetCorners() const;

  ContainmentType Contains(Vector3 point) const;
  ContainmentType Contains(const BoundingBox& box) const;
  ContainmentType Contains(const BoundingSphere& sphere) const;
  ContainmentType Contains(const BoundingFrustum& frustum) const;

  bool Intersects(const BoundingBox& box) const;
  bool Intersects(const BoundingSphere& sphere) const;
  bool Intersects(const BoundingFrustum& frustum) const;
  PlaneIntersectionType Intersects(const Plane& plane) const;
  std::optional<float> Intersects(const Ray& ray) const;

  // Throws std::invalid_argument for no points.
  static BoundingBox CreateFromPoints(std::span<const Vector3> points);
  static BoundingBox CreateFromSphere(const BoundingSphere& sphere);
  static BoundingBox CreateMerged(const BoundingBox& a, const BoundingBox& b);

  friend constexpr bool operator==(const BoundingBox& a, const BoundingBox& b) {
    return a.Min == b.Min && a.Max == b.Max;
  }
};

}  // namespace xna
