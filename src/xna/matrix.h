#pragma once
// 4x4 float matrix of the 2D and game side (XNA Framework definitions): right-handed, row
// vectors (v' = v * M), translation in M41, M42, M43. A * B applies A first, then B.
#include "xna/vector3.h"
#include "xna/vector4.h"

namespace xna {

struct Quaternion;

struct Matrix {
  float M11 = 0, M12 = 0, M13 = 0, M14 = 0;
  float M21 = 0, M22 = 0, M23 = 0, M24 = 0;
  float M31 = 0, M32 = 0, M33 = 0, M34 = 0;
  float M41 = 0, M42 = 0, M43 = 0, M44 = 0;

  constexpr Matrix() = default;
  constexpr Matrix(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
                   float m32, float m33, float m34, float m41, float m42, float m43, float m44)
      : M11(m11),
        M12(m12),
        M13(m13),
        M14(m14),
        M21(m21),
        M22(m22),
        M23(m23),
        M24(m24),
        M31(m31),
        M32(m32),
        M33(m33),
        M34(m34),
        M41(m41),
        M42(m42),
        M43(m43),
        M44(m44) {}

  static const Matrix Identity;

  // Rows of the basis. Forward is -Z in this right-handed space.
  constexpr Vector3 Right() const { return {M11, M12, M13}; }
  constexpr Vector3 Left() const { return {-M11, -M12, -M13}; }
  constexpr Vector3 Up() const { return {M21, M22, M23}; }
  constexpr Vector3 Down() const { return {-M21, -M22, -M23}; }
  constexpr Vector3 Backward() const { return {M31, M32, M33}; }
  constexpr Vector3 Forward() const { return {-M31, -M32, -M33}; }
  constexpr Vector3 Translation() const { return {M41, M42, M43}; }
  constexpr void SetTranslation(Vector3 t) {
    M41 = t.X;
    M42 = t.Y;
    M43 = t.Z;
  }

  float Determinant() const;

  static Matrix CreateTranslation(float x, float y, float z);
  static Matrix CreateTranslation(Vector3 position) { return CreateTranslation(position.X, position.Y, position.Z); }
  static Matrix CreateScale(float scale) { return CreateScale(scale, scale, scale); }
  static Matrix CreateScale(float x, float y, float z);
  static Matrix CreateScale(Vector3 scales) { return CreateScale(scales.X, scales.Y, scales.Z); }
  // Counter-clockwise (right-hand rule) rotations about the axes, angles in radians.
  static Matrix CreateRotationX(float radians);
  static Matrix CreateRotationY(float radians);
  static Matrix CreateRotationZ(float radians);
  // Rotation about a unit axis.
  static Matrix CreateFromAxisAngle(Vector3 axis, float angle);
  static Matrix CreateFromQuaternion(const Quaternion& q);
  // Roll about Z, then pitch about X, then yaw about Y.
  static Matrix CreateFromYawPitchRoll(float yaw, float pitch, float roll);
  // A view matrix: the camera at cameraPosition looks toward cameraTarget along its -Z.
  static Matrix CreateLookAt(Vector3 cameraPosition, Vector3 cameraTarget, Vector3 cameraUpVector);
  // A world matrix placing an object at position, its -Z along forward.
  static Matrix CreateWorld(Vector3 position, Vector3 forward, Vector3 up);
  // Projections into clip space with depth 0 (near) to 1 (far). The perspective forms throw
  // std::out_of_range for a field of view outside (0, pi), a non-positive distance or near >= far.
  static Matrix CreatePerspectiveFieldOfView(float fieldOfView, float aspectRatio, float nearPlaneDistance,
                                             float farPlaneDistance);
  static Matrix CreatePerspective(float width, float height, float nearPlaneDistance, float farPlaneDistance);
  static Matrix CreateOrthographic(float width, float height, float zNearPlane, float zFarPlane);
  static Matrix CreateOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane);

  static Matrix Transpose(const Matrix& m);
  // General inverse; a singular matrix gives infinities or NaN, as floating point does.
  static Matrix Invert(const Matrix& m);
  // Splits an affine matrix into scale, rotation and translation (applied in that order).
  // False when a scale is zero; the rotation is then the identity. A mirroring matrix gives
  // a negative X scale.
  bool Decompose(Vector3& scale, Quaternion& rotation, Vector3& translation) const;

  static Matrix Lerp(const Matrix& a, const Matrix& b, float amount);

  friend Matrix operator*(const Matrix& a, const Matrix& b);
  friend Matrix operator*(const Matrix& a, float s);
  friend Matrix operator+(const Matrix& a, const Matrix& b);
  friend Matrix operator-(const Matrix& a, const Matrix& b);
  friend Matrix operator-(const Matrix& a);
  friend bool operator==(const Matrix& a, const Matrix& b) = default;
};

inline constexpr Matrix Matrix::Identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace xna
