#pragma once
// Plane of the game side: the points p with Dot(Normal, p) + D = 0. The normal points to
// the front side.
#include "xna/containment_type.h"
#include "xna/vector3.h"
#include "xna/vector4.h"

namespace xna {

struct BoundingBox;
struct BoundingSphere;
struct Matrix;

struct Plane {
  Vector3 Normal;
  float D = 0.0f;

  constexpr Plane() = default;
  constexpr Plane(Vector3 normal, float d) : Normal(normal), D(d) {}
  constexpr Plane(float a, float b, float c, float d) : Normal(a, b, c), D(d) {}
  constexpr explicit Plane(Vector4 v) : Normal(v.X, v.Y, v.Z), D(v.W) {}
  // Through three points; counter-clockwise seen from the front.
  Plane(Vector3 point1, Vector3 point2, Vector3 point3);

  constexpr float Dot(Vector4 v) const { return Normal.X * v.X + Normal.Y * v.Y + Normal.Z * v.Z + D * v.W; }
  // Signed distance (for a unit normal) of a point: positive in front.
  constexpr float DotCoordinate(Vector3 p) const { return Vector3::Dot(Normal, p) + D; }
  constexpr float DotNormal(Vector3 v) const { return Vector3::Dot(Normal, v); }

  // Scales normal and D so the normal has unit length.
  void Normalize() { *this = Normalize(*this); }
  static Plane Normalize(const Plane& p);

  PlaneIntersectionType Intersects(const BoundingBox& box) const;
  PlaneIntersectionType Intersects(const BoundingSphere& sphere) const;

  friend constexpr bool operator==(const Plane& a, const Plane& b) { return a.Normal == b.Normal && a.D == b.D; }
};

}  // namespace xna
