#pragma once
// The viewing volume of a view * projection matrix (clip depth 0 to 1, as the framework's
// projections give). Its six planes face outward: a point inside is behind every plane.
#include <array>
#include <optional>

#include "xna/containment_type.h"
#include "xna/matrix.h"
#include "xna/plane.h"
#include "xna/vector3.h"

namespace xna {

struct BoundingBox;
struct BoundingSphere;
struct Ray;

struct BoundingFrustum {
  static constexpr int CornerCount = 8;

  BoundingFrustum() : BoundingFrustum(Matrix::Identity) {}
  explicit BoundingFrustum(const Matrix& viewProjection);

  const Matrix& GetMatrix() const { return matrix_; }
  void SetMatrix(const Matrix& viewProjection);

  const Plane& Near() const { return planes_[0]; }
  const Plane& Far() const { return planes_[1]; }
  const Plane& Left() const { return planes_[2]; }
  const Plane& Right() const { return planes_[3]; }
  const Plane& Top() const { return planes_[4]; }
  const Plane& Bottom() const { return planes_[5]; }

  // The near face first, then the far face; each top-left, top-right, bottom-right, bottom-left.
  const std::array<Vector3, 8>& GetCorners() const { return corners_; }

  ContainmentType Contains(Vector3 point) const;
  ContainmentType Contains(const BoundingBox& box) const;
  ContainmentType Contains(const BoundingSphere& sphere) const;
  ContainmentType Contains(const BoundingFrustum& frustum) const;

  // Exact tests (separating axes for the box and the frustum, the distance to the faces for
  // the sphere), not the plane-by-plane estimate that reports some nearby volumes as meeting.
  bool Intersects(const BoundingBox& box) const;
  bool Intersects(const BoundingSphere& sphere) const;
  bool Intersects(const BoundingFrustum& frustum) const;
  PlaneIntersectionType Intersects(const Plane& plane) const;
  std::optional<float> Intersects(const Ray& ray) const;

  friend bool operator==(const BoundingFrustum& a, const BoundingFrustum& b) { return a.matrix_ == b.matrix_; }

 private:
  Matrix matrix_;
  std::array<Plane, 6> planes_;
  std::array<Vector3, 8> corners_;
};

}  // namespace xna
