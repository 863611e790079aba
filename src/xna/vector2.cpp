/*
 * Carries 2D points and directions through a matrix as row vectors, using only its X and Y
 * columns, and rotates by a quaternion through Vector3 with Z set to 0 and dropped afterwards.
 */
#include "xna/vector2.h"

#include "xna/matrix.h"
#include "xna/quaternion.h"

namespace xna {

Vector2 Vector2::Transform(Vector2 p, const Matrix& m) {
  return {p.X * m.M11 + p.Y * m.M21 + m.M41, p.X * m.M12 + p.Y * m.M22 + m.M42};
}

Vector2 Vector2::TransformNormal(Vector2 n, const Matrix& m) {
  return {n.X * m.M11 + n.Y * m.M21, n.X * m.M12 + n.Y * m.M22};
}

Vector2 Vector2::Transform(Vector2 value, const Quaternion& rotation) {
  Vector3 r = Vector3::Transform(Vector3(value.X, value.Y, 0.0f), rotation);
  return {r.X, r.Y};
}

}  // namespace xna
