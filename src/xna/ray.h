#pragma once
// Half-line of the game side: Position + t * Direction for t >= 0. Intersection distances are
// that t (in units of Direction's length); a ray starting inside a volume meets it at 0.
#include <optional>

#include "xna/vector3.h"

namespace xna {

struct BoundingBox;
struct BoundingFrustum;
struct BoundingSphere;
struct Plane;

struct Ray {
  Vector3 Position;
  Vector3 Direction;

  constexpr Ray() = default;
  constexpr Ray(Vector3 position, Vector3 direction) : Position(position), Direction(direction) {}

  std::optional<float> Intersects(const BoundingBox& box) const;
  std::optional<float> Intersects(const BoundingSphere& sphere) const;
  std::optional<float> Intersects(const BoundingFrustum& frustum) const;
  // Nothing for a ray parallel to the plane or pointing away from it.
  std::optional<float> Intersects(const Plane& plane) const;

  friend constexpr bool operator==(const Ray& a, const Ray& b) {
    return a.Position == b.Position && a.Direction == b.Direction;
  }
};

}  // namespace xna
