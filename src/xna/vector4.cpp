/*
 * Multiplies four-component row vectors by a full 4 x 4 matrix, widening shorter vectors first,
 * and rotates by a quaternion through Vector3.
 */
#include "xna/vector4.h"

#include "xna/matrix.h"
#include "xna/quaternion.h"

namespace xna {

Vector4 Vector4::Transform(Vector4 v, const Matrix& m) {
  // The result is not divided by W; after a perspective matrix the caller does that to get a
  // position.
  return {v.X * m.M11 + v.Y * m.M21 + v.Z * m.M31 + v.W * m.M41, v.X * m.M12 + v.Y * m.M22 + v.Z * m.M32 + v.W * m.M42,
          v.X * m.M13 + v.Y * m.M23 + v.Z * m.M33 + v.W * m.M43, v.X * m.M14 + v.Y * m.M24 + v.Z * m.M34 + v.W * m.M44};
}

Vector4 Vector4::Transform(Vector3 v, const Matrix& m) { return Transform(Vector4(v, 1.0f), m); }

Vector4 Vector4::Transform(Vector2 v, const Matrix& m) { return Transform(Vector4(v, 0.0f, 1.0f), m); }

Vector4 Vector4::Transform(Vector4 v, const Quaternion& rotation) {
  // Only X, Y and Z turn; W passes through unchanged.
  return {Vector3::Transform(Vector3(v.X, v.Y, v.Z), rotation), v.W};
}

}  // namespace xna
