#pragma once
// The binding's 4-float vector: homogeneous points and colour factors. Callers that need
// "no vector" hold a std::optional of it; every operator yields a new value.
#include "binding/vector3.h"

namespace VantorMath {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr explicit Vector4(float init) : x(init), y(init), z(init), w(init) {}

  constexpr Vector3 getXYZ() const { return {x, y, z}; }

  friend constexpr Vector4 operator*(const Vector4& v, float scale) {
    return {v.x * scale, v.y * scale, v.z * scale, v.w * scale};
  }
  friend constexpr Vector4 operator/(const Vector4& v, float scale) {
    return {v.x / scale, v.y / scale, v.z / scale, v.w / scale};
  }
  friend constexpr Vector4 operator*(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
};

}  // namespace VantorMath
