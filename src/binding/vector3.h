#pragma once
// The binding's 3-float vector: positions, directions and sizes of every 3D call.
#include <cmath>
#include <limits>

namespace host {
struct Vec3;
}

namespace VantorMath {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Write access through the indexer; an index other than 0, 1 or 2 writes nothing.
  class Element {
   public:
    Element(Vector3& v, int index) : v_(v), index_(index) {}
    operator float() const { return static_cast<const Vector3&>(v_)[index_]; }
    Element& operator=(float value) {
      v_.set(index_, value);
      return *this;
    }
    Element& operator=(const Element& other) { return *this = static_cast<float>(other); }

   private:
    Vector3& v_;
    int index_;
  };

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vector3(float init) : x(init), y(init), z(init) {}

  // 0, 1, 2 give x, y, z; any other index gives NaN rather than an error.
  constexpr float operator[](int index) const {
    switch (index) {
      case 0:
        return x;
      case 1:
        return y;
      case 2:
        return z;
      default:
        return std::numeric_limits<float>::quiet_NaN();
    }
  }
  Element operator[](int index) { return Element(*this, index); }
  constexpr void set(int inIndex, float inValue) {
    switch (inIndex) {
      case 0:
        x = inValue;
        break;
      case 1:
        y = inValue;
        break;
      case 2:
        z = inValue;
        break;
      default:
        break;
    }
  }

  static constexpr Vector3 crossProduct(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr float dotProduct(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  // No guard: a zero vector gives NaN in every component.
  static Vector3 normalize(Vector3 v) { return v / v.length(); }

  // The host engine's vector with the same x, y, z (no mirroring). Only the binding, which
  // sees the host's headers, can use the result.
  host::Vec3 getHostVector3() const;

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator*(Vector3 v, float scale) { return {v.x * scale, v.y * scale, v.z * scale}; }
  friend constexpr Vector3 operator/(Vector3 v, float scale) { return {v.x / scale, v.y / scale, v.z / scale}; }
};

}  // namespace VantorMath
