/*
 * Converts axis-angle, Euler angles and matrices to quaternions and blends between them. Blends
 * rely on q and -q being the same rotation, and flip one input when the dot product is negative.
 */
#include "xna/quaternion.h"

#include <cmath>

#include "xna/matrix.h"

namespace xna {

Quaternion Quaternion::Normalize(const Quaternion& q) { return q * (1.0f / q.Length()); }

// For a unit quaternion this equals the conjugate.
Quaternion Quaternion::Inverse(const Quaternion& q) { return Conjugate(q) * (1.0f / q.LengthSquared()); }

Quaternion Quaternion::CreateFromAxisAngle(Vector3 axis, float angle) {
  float half = angle * 0.5f;
  float s = std::sin(half);
  return {axis.X * s, axis.Y * s, axis.Z * s, std::cos(half)};
}

Quaternion Quaternion::CreateFromYawPitchRoll(float yaw, float pitch, float roll) {
  // yaw(Y) * pitch(X) * roll(Z) in Hamilton order, so roll is applied first.
  float sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
  float sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
  float sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
  return {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
          cy * cp * cr + sy * sp * sr};
}

Quaternion Quaternion::CreateFromRotationMatrix(const Matrix& m) {
  // Branch on the largest of the trace and the diagonal, so the square root is never of a
  // small number.
  float trace = m.M11 + m.M22 + m.M33;
  if (trace > 0.0f) {
    // For a rotation matrix, trace + 1 is 4W², so s is 2W and inv is 1/(4W); M23 - M32 is 4WX,
    // which yields X. The other branches do the same with X, Y or Z as the divisor.
    float s = std::sqrt(trace + 1.0f);
    float inv = 0.5f / s;
    return {(m.M23 - m.M32) * inv, (m.M31 - m.M13) * inv, (m.M12 - m.M21) * inv, s * 0.5f};
  }
  if (m.M11 >= m.M22 && m.M11 >= m.M33) {
    float s = std::sqrt(1.0f + m.M11 - m.M22 - m.M33);
    float inv = 0.5f / s;
    return {s * 0.5f, (m.M12 + m.M21) * inv, (m.M13 + m.M31) * inv, (m.M23 - m.M32) * inv};
  }
  if (m.M22 > m.M33) {
    float s = std::sqrt(1.0f + m.M22 - m.M11 - m.M33);
    float inv = 0.5f / s;
    return {(m.M21 + m.M12) * inv, s * 0.5f, (m.M32 + m.M23) * inv, (m.M31 - m.M13) * inv};
  }
  float s = std::sqrt(1.0f + m.M33 - m.M11 - m.M22);
  float inv = 0.5f / s;
  return {(m.M31 + m.M13) * inv, (m.M32 + m.M23) * inv, s * 0.5f, (m.M12 - m.M21) * inv};
}

Quaternion Quaternion::Slerp(const Quaternion& q1, const Quaternion& q2, float amount) {
  float cosAngle = Dot(q1, q2);
  float sign = 1.0f;
  if (cosAngle < 0.0f) {
    sign = -1.0f;
    cosAngle = -cosAngle;
  }
  float w1, w2;
  // Near zero angle the sine divisor vanishes, and rounding can push the cosine above 1, where
  // acos gives NaN.
  if (cosAngle > 0.999999f) {
    w1 = 1.0f - amount;
    w2 = amount * sign;
  } else {
    float angle = std::acos(cosAngle);
    float invSin = 1.0f / std::sin(angle);
    // From the identity to 90 degrees about Z at 0.5, angle is 45 degrees and both weights are
    // 0.5412, giving Z = 0.3827 and W = 0.9239, a 45 degree turn.
    w1 = std::sin((1.0f - amount) * angle) * invSin;
    w2 = std::sin(amount * angle) * invSin * sign;
  }
  return q1 * w1 + q2 * w2;
}

Quaternion Quaternion::Lerp(const Quaternion& q1, const Quaternion& q2, float amount) {
  float w2 = Dot(q1, q2) >= 0.0f ? amount : -amount;
  // The straight blend cuts inside the unit sphere, so its length must be restored.
  return Normalize(q1 * (1.0f - amount) + q2 * w2);
}

Quaternion Quaternion::Concatenate(const Quaternion& value1, const Quaternion& value2) { return value2 * value1; }

}  // namespace xna
