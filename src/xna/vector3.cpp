#include "xna/vector3.h"

#include "xna/matrix.h"
#include "xna/quaternion.h"

namespace xna {

Vector3 Vector3::Transform(Vector3 p, const Matrix& m) {
  return {p.X * m.M11 + p.Y * m.M21 + p.Z * m.M31 + m.M41, p.X * m.M12 + p.Y * m.M22 + p.Z * m.M32 + m.M42,
          p.X * m.M13 + p.Y * m.M23 + p.Z * m.M33 + m.M43};
}

Vector3 Vector3::TransformNormal(Vector3 n, const Matrix& m) {
  return {n.X * m.M11 + n.Y * m.M21 + n.Z * m.M31, n.X * m.M12 + n.Y * m.M22 + n.Z * m.M32,
          n.X * m.M13 + n.Y * m.M23 + n.Z * m.M33};
}

Vector3 Vector3::Transform(Vector3 value, const Quaternion& rotation) {
  // q v q* written out: the same as the row-vector rotation matrix of the quaternion.
  return TransformNormal(value, Matrix::CreateFromQuaternion(rotation));
}

}  // namespace xna
